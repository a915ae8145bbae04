/*
 * Each frame moves `radius` towards `targetRadius`, turns the object about the target, then draws
 * it along the line from the target towards that radius. The order matters, since the last step
 * measures from the position after the turn. FadeOut runs beside this, and the circling goes on
 * until its routine deactivates the object.
 */
#include "behaviours/motion/orbiter.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/app.h"

namespace kavel {
namespace {
constexpr float kRadiusChangeRate = 1;  ///< world units per second that `radius` moves
constexpr float kFadeSeconds = 1;
}  // namespace

void Orbiter::Start() {
  // Radii of 2 and 4 start at 3, whatever `radius` held before.
  radius = (minRadius + maxRadius) / 2;
  targetRadius = random().Range(minRadius, maxRadius);
}

void Orbiter::Update() {
  Object* centre = target.get();
  if (!centre) return;
  float dt = clock::DeltaTime();
  float step = kRadiusChangeRate * dt;
  if (radius < targetRadius) {
    radius += step;
    // Overshoot is cut to the exact target value, which lets the equality test below succeed and
    // draw the next target.
    if (radius >= targetRadius) radius = targetRadius;
  } else {
    radius -= step;
    if (radius <= targetRadius) radius = targetRadius;
  }
  if (radius == targetRadius) targetRadius = random().Range(minRadius, maxRadius);

  Transform& t = transform();
  glm::vec3 pivot = centre->transform().position();
  // A zero axis cannot be normalised, so the turn is skipped and just the distance is adjusted.
  float length = glm::length(axis);
  if (length > 0) {
    glm::quat turn = glm::angleAxis(glm::radians(rotationSpeed * dt), axis / length);
    t.SetPosition(pivot + turn * (t.position() - pivot));
    t.SetRotation(glm::normalize(turn * t.rotation()));
  }

  glm::vec3 away = t.position() - pivot;
  float distance = glm::length(away);
  desiredPosition = pivot + (distance > 0 ? away / distance : glm::vec3(0)) * radius;
  glm::vec3 toGo = desiredPosition - t.position();
  float gap = glm::length(toGo), most = radiusSpeed * dt;
  // At a `radiusSpeed` of 0.5 and a frame of 0.02 s the step is at most 0.01; a smaller gap snaps
  // to the point, so a gap of 0 is not divided by.
  t.SetPosition(gap <= most ? desiredPosition : t.position() + toGo * (most / gap));
}

void Orbiter::FadeOut() {
  if (auto* sprite = GetComponent<SpriteRenderer>()) {
    // Ends an earlier fade so that two do not write the colour at once.
    fade_.Kill();
    Ref<SpriteRenderer> s = sprite;
    fade_ = tween::Fade(
                sprite, [s] { return s ? s->color : Color(0); },
                [s](Color c) {
                  if (s) s->color = c;
                },
                0, kFadeSeconds)
                .SetOwner(this);
  }
  if (auto* trail = GetComponent<TrailRenderer>()) trail->emitting = false;
  StartRoutine(DeactivateSoon());
}

Routine Orbiter::DeactivateSoon() {
  co_await Seconds(kFadeSeconds);
  object().SetActive(false);
}

KAVEL_COMPONENT(Orbiter) {
  FIELD(target);
  FIELD(axis);
  FIELD(minRadius);
  FIELD(maxRadius);
  FIELD(radius);
  FIELD(targetRadius);
  FIELD(radiusSpeed);
  FIELD(rotationSpeed);
  FIELD(desiredPosition);
  OPERATION(FadeOut);
}

}  // namespace kavel
