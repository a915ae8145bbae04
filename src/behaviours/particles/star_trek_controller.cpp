/*
 * Two routines make short-lived sprites while the component is enabled: Sky, begun on enabling,
 * grows rings from the middle, and Wisps, begun by StartWisps, sends wisps outwards. Each copy
 * gets a scale tween that destroys it on completion and a fade timed to end at the same moment. No
 * list of copies is kept, so the tweens alone end their lives here.
 */
#include "behaviours/particles/star_trek_controller.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
/// The simulation speed the stars slow to.
constexpr float kSlowSpeed = 0.1f;
/// The uniform scale a ring grows to.
constexpr float kRingScale = 2;
/// World units: the nearest and furthest a wisp starts from the middle.
constexpr float kWispNear = 1.5f, kWispFar = 5;
}  // namespace

void StarTrekController::OnEnable() { StartRoutine(Sky()); }

void StarTrekController::StartWisps() { StartRoutine(Wisps()); }

// Works on a copy without a sprite too, by doing nothing. The fade waits `fadeDelay` first, so
// `duration` is the time left after that wait.
void StarTrekController::Fade(Object& copy, float duration) {
  auto* sr = copy.GetComponent<SpriteRenderer>();
  if (!sr) return;
  Ref<SpriteRenderer> ref(sr);
  tween::Fade(
      sr, [ref] { return ref ? ref->color : Color(1); },
      [ref](Color c) {
        if (ref) ref->color = c;
      },
      0, duration)
      .SetDelay(fadeDelay)
      .SetEase(Ease::InCubic);
}

Routine StarTrekController::Sky() {
  while (enabled()) {
    std::shared_ptr<Template> stored = skyPrefab.LoadNow();
    if (stored && stored->Root()) {
      Object* ring = Object::Copy(*stored->Root(), skyParent ? skyParent.get() : &object());
      // Counting down gives each ring a lower sorting order than the one made before it.
      if (auto* sr = ring->GetComponent<SpriteRenderer>()) sr->sortingOrder = skyOrder_--;
      ring->transform().SetLocalPosition(glm::vec3(0));
      ring->transform().SetLocalScale(glm::vec3(0));
      Ref<Object> gone(ring);
      // The callback tests a Ref instead of using the raw pointer, since the ring may already have
      // been destroyed by then.
      tween::Scale(*ring, kRingScale, skyPeriod).SetEase(Ease::Linear).OnComplete(ring, [gone] {
        if (gone) Object::Destroy(gone.get());
      });
      // With a `skyPeriod` of 10 and a `fadeDelay` of 4, the fade runs for 6 s after its wait and
      // ends at 10 s, together with the scaling.
      Fade(*ring, skyPeriod - fadeDelay);
    }
    // The wait stands outside the template test, so the loop still pauses when nothing could be
    // made.
    co_await Seconds(skyDelay);
  }
}

Routine StarTrekController::Wisps() {
  while (enabled()) {
    if (wispPrefab) {
      // The distance first, as x86-64 builds have always drawn these two arguments; ARM builds would
      // draw the angle first, and one seed must give one game everywhere.
      float distance = random().Range(kWispNear, kWispFar);
      MakeWisp(random().Range(-180.f, 180.f), distance);
    }
    co_await Seconds(wispDelay);
  }
}

Object* StarTrekController::MakeWisp(float degrees, float distance) {
  std::shared_ptr<Template> stored = wispPrefab.LoadNow();
  if (!stored || !stored->Root()) return nullptr;
  Object* wisp = Object::Copy(*stored->Root(), &object());
  if (auto* sr = wisp->GetComponent<SpriteRenderer>()) sr->sortingOrder = wispOrder_--;
  // Read before the scale is set to 0 below, because the final size is worked out from it.
  glm::vec3 s = wisp->transform().localScale();
  float a = glm::radians(degrees);
  glm::vec3 out(std::cos(a), std::sin(a), 0);
  // Start and end lie on one ray from the middle: at 90 degrees, a distance of 2 and a
  // `wispTargetMove` of 3 go from (0, 2) to (0, 5).
  wisp->transform().SetLocalPosition(out * distance);
  tween::MoveLocal(*wisp, out * (distance + wispTargetMove), wispPeriod).SetEase(Ease::Linear);
  wisp->transform().SetLocalScale(glm::vec3(0));
  wisp->transform().SetLocalEulerAngles({0, 0, degrees});
  // Wisps on the right half face back towards the middle.
  glm::vec3 end = glm::vec3(degrees > -90 && degrees < 90 ? -s.x : s.x, s.y, s.z) * objectTargetScale;
  Ref<Object> gone(wisp);
  tween::Scale(*wisp, end, wispPeriod).SetEase(Ease::Linear).OnComplete(wisp, [gone] {
    if (gone) Object::Destroy(gone.get());
  });
  Fade(*wisp, wispPeriod - fadeDelay);
  return wisp;
}

void StarTrekController::SlowDownParticleSystem(Ref<ParticleSystem> system) {
  ParticleSystem* ps = system.get();
  if (!ps) return;
  // Nothing here raises the speed again, so the system stays at `kSlowSpeed` afterwards.
  tween::To(
      ps, [system] { return system ? system->simulationSpeed : kSlowSpeed; },
      [system](float v) {
        if (system) system->simulationSpeed = v;
      },
      kSlowSpeed, starsSlowDuration);
}

KAVEL_COMPONENT(StarTrekController) {
  FIELD(skyPrefab);
  FIELD(wispPrefab);
  FIELD(skyParent);
  FIELD(skyPeriod);
  FIELD(skyDelay);
  FIELD(fadeDelay);
  FIELD(wispDelay);
  FIELD(wispPeriod);
  FIELD(objectTargetScale);
  FIELD(wispTargetMove);
  FIELD(starsSlowDuration);
  OPERATION(StartWisps);
  OPERATION(SlowDownParticleSystem);
}

}  // namespace kavel
