// The materials scene: a dove that dissolves and re-forms, a nebula and two sprite-shape hills. The walk
// only looks: it waits for the dove to be half gone and pictures it, then waits for it to stand whole
// again, and sees that the hills and the nebula were drawn.
#include <cmath>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape_renderer.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {
/// How far the dove is dissolved, as its material says (NaN while there is no dove).
float Dissolved(Player& player) {
  Object* dove = player.Find("Dove");
  SpriteRenderer* r = dove ? dove->GetComponent<SpriteRenderer>() : nullptr;
  if (!r || !r->sharedMaterial) return std::nanf("");
  return r->sharedMaterial->GetFloat("_DissolveAmount");
}
}  // namespace

KAVEL_WALK_FROM("materials", materials, "materials") {
  if (!player.WaitFor(
          [&] { return player.Find("Dove") && player.Find("Nebula") && player.Find("Near Hill"); }, 1,
          "the dove, the nebula and the hills"))
    return;
  player.Wait(0.5);
  player.Shot("materials-whole");
  if (!player.WaitFor([&] { return Dissolved(player) >= 0.45f; }, 5, "the dove half dissolved")) return;
  player.Shot("materials-dissolving");
  if (!player.WaitFor([&] { return Dissolved(player) >= 1; }, 3, "the dove gone")) return;
  if (!player.WaitFor([&] { return Dissolved(player) > 0.4f && Dissolved(player) < 0.6f; }, 5,
                      "the dove re-forming"))
    return;
  player.Shot("materials-reforming");
  if (!player.WaitFor([&] { return Dissolved(player) == 0; }, 3, "the dove whole again")) return;
  for (const char* name : {"Near Hill", "Far Hill", "Nebula"}) {
    auto* r = player.Find(name)->GetComponent<Renderer>();
    if (!r || r->bounds().size().x <= 0) {
      player.Fail(std::string(name) + " draws nothing");
      return;
    }
  }
  player.Say("the dove dissolved and stood whole again under the nebula");
}

}  // namespace kavel::dev
