/*
 * Advances a path fraction every frame, applies the cycle mode at the ends, then moves the object
 * and optionally tints its sprite. OnEnable resets that state, so enabling again restarts the run.
 * A fade-out routine raises fadeAmount alongside, and Update turns it into alpha when tinting is
 * on.
 */
#include "behaviours/paths/point_path_follower.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {
std::string Text(const glm::vec3& p) { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }
}  // namespace

void PointPathFollower::OnEnable() {
  // In ReverseLoop with a positive speed, a start at 0 already counts as the end of a run, so the
  // first Update with a path jumps to 1.
  position = StartFraction();
  direction = cycleMode == CycleMode::ReverseLoop ? -1.f : 1.f;
  fadeAmount = 0;
  spriteRenderer = GetComponent<SpriteRenderer>();
}

float PointPathFollower::StartFraction() const {
  const PointPath* p = path.get();
  if (!startAtClosestPoint || !p) return 0;
  glm::vec3 here = transform().position();
  glm::vec3 closest;
  int a = 0, b = 0;
  if (!p->TryGetClosest(here, closest, a, b)) return 0;
  glm::vec3 pa = p->GetPoint(a), pb = p->GetPoint(b);
  float length = glm::length(pb - pa);
  // Projects the object onto the segment: from (0, 0, 0) to (4, 0, 0), an object at (1, 3, 0)
  // gives 0.25. Coinciding points give 0 instead of a division by zero.
  float t = length > 0 ? std::clamp(glm::dot(here - pa, (pb - pa) / length) / length, 0.f, 1.f) : 0.f;
  log::Info("Path closest: {} / {} / {}", Text(pa), Text(pb), Text(here));
  log::Info("Path get closest: {} / {} / {}", a, b, t);
  // The closest segment is numbered with the path's smoothing, so its last index is the same numbering's.
  int last = p->PointCount(0) - 1;
  return last > 0 ? (static_cast<float>(a) + t) / static_cast<float>(last) : 0.f;
}

void PointPathFollower::Update() {
  const PointPath* p = path.get();
  if (!p) return;
  position += direction * speed * clock::DeltaTime();
  // Testing the direction too keeps a PingPong that has just turned at 1 from turning again there.
  // Overshoot is dropped: a Loop reaching 1.03 restarts at 0, not 0.03.
  if (direction >= 0 && position >= 1) {
    if (cycleMode == CycleMode::Disable) {
      position = 1;
      // The rest of Update still runs after this, so the object is placed for fraction 1.
      SetEnabled(false);
    } else if (cycleMode == CycleMode::PingPong) {
      position = 1;
      direction = -direction;
    } else if (cycleMode == CycleMode::Loop) {
      position = 0;
    }
  } else if (direction <= 0 && position <= 0) {
    if (cycleMode == CycleMode::PingPong) {
      position = 0;
      direction = -direction;
    } else if (cycleMode == CycleMode::Disable) {
      position = 0;
      SetEnabled(false);
    } else if (cycleMode == CycleMode::ReverseLoop) {
      position = 1;
    }
  }
  transform().SetPosition(p->GetSmoothedPoint(position * static_cast<float>(p->PointCount() - 1)));
  if (fadeSpriteAlongPath) {
    if (SpriteRenderer* s = spriteRenderer.get()) {
      Color c = gradient.Evaluate(position);
      c.w *= 1 - fadeAmount;
      s->color = c;
    }
  }
}

void PointPathFollower::FadeOut(float duration) { StartRoutine(FadeRoutine(duration)); }

Routine PointPathFollower::FadeRoutine(float duration) {
  // A duration of 0 or less skips the loop: nothing is divided by it, and the object is
  // deactivated without a fade.
  for (float elapsed = 0; elapsed < duration; elapsed += clock::DeltaTime()) {
    fadeAmount = std::clamp(elapsed / duration, 0.f, 1.f);
    co_await NextFrame();
  }
  object().SetActive(false);
}

KAVEL_COMPONENT(PointPathFollower) {
  FIELD(path);
  FIELD(speed);
  FIELD(cycleMode);
  FIELD(fadeSpriteAlongPath);
  FIELD(gradient);
  FIELD(startAtClosestPoint);
  FIELD(position);
  FIELD(direction);
  FIELD(fadeAmount);
  FIELD(spriteRenderer);
  OPERATION(FadeOut);
}

}  // namespace kavel
