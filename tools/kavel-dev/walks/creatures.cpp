// The creatures scene: a serpent winds along the orchard grass towards a hummingbird that darts among
// the fig tree's branches, then curls round to look up at it. The walk only looks: it sees that the body
// trails its head at even spacing while it winds, that the bird darts and tilts, and that the serpent's
// head ends up facing the bird, and that the fish swims about its pond, and takes a picture of each.
#include <cmath>

#include "behaviours/serpent/procedural_serpent.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {

namespace {

float ZDegrees(const Object& o) {
  glm::vec3 x = o.transform().right();
  return glm::degrees(std::atan2(x.y, x.x));
}

/// The widest gap between neighbouring bones, in world units.
float WidestGap(const ProceduralSerpent& s) {
  float widest = 0;
  for (size_t k = 0; k + 1 < s.bones.size(); ++k)
    widest = std::max(
        widest, glm::distance(s.bones[k]->transform().position(), s.bones[k + 1]->transform().position()));
  return widest;
}

}  // namespace

KAVEL_WALK_FROM("creatures", creatures, "creatures") {
  if (!player.WaitFor([&] { return player.Find("Serpent") && player.Find("Hummingbird"); }, 1,
                      "the serpent and the hummingbird"))
    return;
  auto* serpent = player.Find("Serpent")->GetComponent<ProceduralSerpent>();
  Object* bird = player.Find("Hummingbird");
  Object* birdBody = bird->Find("Body");
  Object* head = serpent ? serpent->head.get() : nullptr;
  if (!serpent || !head || !birdBody) {
    player.Fail("the serpent has no head, or the bird no body");
    return;
  }

  Object* fish = player.Find("Pond/Fish");
  if (!fish) {
    player.Fail("the pond has no fish");
    return;
  }
  const glm::vec3 fishStart = fish->transform().position();
  float fishTravel = 0, fishStray = 0;

  // Winding: the body trails the head, never stretched beyond its spacing.
  glm::vec3 birdStart = bird->transform().position();
  float lowTilt = 1000, highTilt = -1000;
  float widest = 0;
  for (int i = 0; i < 40; ++i) {
    player.Wait(0.1);
    widest = std::max(widest, WidestGap(*serpent));
    float tilt = ZDegrees(*birdBody);
    lowTilt = std::min(lowTilt, tilt);
    highTilt = std::max(highTilt, tilt);
    glm::vec3 f = fish->transform().position();
    fishTravel = std::max(fishTravel, glm::distance(f, fishStart));
    fishStray = std::max(fishStray, std::abs(f.y - fishStart.y));
  }
  if (widest > 0.37f) {
    player.Fail("the serpent's body came apart: a gap of " + std::to_string(widest));
    return;
  }
  player.Shot("creatures-winding");
  player.Say("the serpent winds through the grass while the hummingbird darts about");

  if (glm::distance(bird->transform().position(), birdStart) < 0.3f || highTilt - lowTilt < 5) {
    player.Fail("the hummingbird neither darts nor tilts");
    return;
  }
  // The swim area is 0.3 high; a fish that strays far above or below it has left the pond.
  if (fishTravel < 0.2f || fishStray > 0.5f) {
    player.Fail("the fish does not swim about its pond");
    return;
  }

  // At the end of its way the serpent curls to look up at the bird.
  if (!player.WaitFor([&] { return serpent->isTurning; }, 15, "the serpent to start its curl")) return;
  if (!player.WaitFor([&] { return !serpent->isTurning; }, 15, "the serpent to finish its curl")) return;
  float off = std::abs(serpent->SignedHeadAngle(bird->transform().position()));
  if (off > 25) {
    player.Fail("the serpent looks " + std::to_string(off) + " degrees away from the bird");
    return;
  }
  player.Wait(0.2);
  player.Shot("creatures-curious");
  player.Say("the serpent curls round to look at the hummingbird");
}

}  // namespace kavel::dev
