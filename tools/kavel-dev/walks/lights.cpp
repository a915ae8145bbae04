// The lights scene: the garden at dusk under a cool evening light, with a warm lantern by the robin. The
// walk only looks: it waits a second for the lantern's flicker to run, sees that sprites are drawn lit,
// and takes a picture.
#include "engine/render/render_system.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

KAVEL_WALK_FROM("lights", lights, "lights") {
  if (!player.WaitFor([&] { return player.Find("Lantern") && player.Find("Evening"); }, 1,
                      "the lantern and the evening light"))
    return;
  player.Wait(1);
  if (render::Renderers().stats().litItems == 0) {
    player.Fail("nothing is drawn lit");
    return;
  }
  player.Shot("lights");
  player.Say("the garden at dusk, by lantern light");
}

}  // namespace kavel::dev
