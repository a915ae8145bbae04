// The rain scene: a shower that grows into a downpour over the garden, runoff gathering in the hollow,
// and the jar catching the drip from the tree. The walk only looks: it sees the rain thicken, the water
// in the hollow rise, and drops caught by the jar, and pictures the shower and the downpour.
#include <cmath>

#include "engine/particles/particle_system.h"
#include "engine/particles/water.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {
/// World units either side of the hollow's middle where its water is measured.
constexpr float kHollowHalfWidth = 1.5f;
}  // namespace

KAVEL_WALK_FROM("rain", rain, "rain") {
  if (!player.WaitFor([&] { return player.Find("Storm/Rain") && player.Find("Storm/West Runoff"); }, 1,
                      "the rain and the runoff"))
    return;
  auto* rain = player.Find("Storm/Rain")->GetComponent<ParticleSystem>();
  auto* west = player.Find("Storm/West Runoff")->GetComponent<WaterEffect2D>();
  auto* drip = player.Find("Storm/Drip")->GetComponent<WaterEffect2D>();
  player.Wait(3);
  int shower = rain->particleCount();
  float early = west->SurfaceHeight(-kHollowHalfWidth, kHollowHalfWidth);
  player.Shot("shower");
  player.Say(fmt::format("a shower: {} drops falling, water at {:.2f}", shower, early));

  player.Wait(9);
  int downpour = rain->particleCount();
  float late = west->SurfaceHeight(-kHollowHalfWidth, kHollowHalfWidth);
  if (downpour < shower * 2) {
    player.Fail(fmt::format("the rain did not thicken ({} drops, then {})", shower, downpour));
    return;
  }
  if (!(late > (std::isnan(early) ? -4.3f : early) + 0.3f)) {
    player.Fail(fmt::format("the water in the hollow did not rise ({:.2f}, then {:.2f})", early, late));
    return;
  }
  int caught = drip->caughtCount();
  if (caught == 0) {
    player.Fail("the jar caught nothing");
    return;
  }
  player.Shot("downpour");
  player.Say(fmt::format("a downpour: {} drops falling, the water risen to {:.2f}, {} drops in the jar",
                         downpour, late, caught));
}

}  // namespace kavel::dev
