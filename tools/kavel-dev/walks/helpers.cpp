// The screen helpers scene: the walk only looks. It sees the bars built from their templates, the
// credits rolling and the light changing with them, and takes pictures a second and a half apart.
#include "engine/render/light.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

KAVEL_WALK_FROM("helpers", helpers, "helpers") {
  if (!player.WaitFor([&] { return player.Find("Canvas/Round Bar") && player.Find("Credits"); }, 1,
                      "the progress bars and the credits"))
    return;
  for (const char* bar : {"Canvas/Round Bar", "Canvas/Straight Bar"}) {
    // The template and its five copies.
    if (player.Find(bar)->Children().size() != 6) return player.Fail(std::string(bar) + " has no segments");
  }
  float creditsAt = player.Find("Credits")->transform().position().y;
  player.Wait(1.5);
  player.Shot("helpers-filling");
  player.Wait(1.5);
  player.Shot("helpers-full");
  if (player.Find("Credits")->transform().position().y < creditsAt + 1.5f)
    return player.Fail("the credits did not roll");
  player.Wait(8);
  player.Shot("helpers-dusk");
  player.Say("the bars fill, the words bob and the credits roll into the evening");
}

}  // namespace kavel::dev
