#include "behaviours/serpent/procedural_serpent.h"

#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/checked.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {

constexpr float kCurlDegreesPerSecond = 45;  // one step of the bend, at turnSpeed 1
constexpr float kLookedAtAlready = 5;        // degrees: a target this near the head's axis needs no curl
constexpr float kTooClose = 0.00001f;        // world units: a point this near the head has no direction

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

}  // namespace

Object& ProceduralSerpent::Bone(size_t k) const { return *At(bones, static_cast<long long>(k)); }

glm::quat ProceduralSerpent::RotationTowards(glm::vec3 from, glm::vec3 to, const glm::quat& existing,
                                             bool& moved) {
  glm::vec3 d = to - from;
  if (!(glm::dot(d, d) > 0)) {
    moved = false;
    return existing;
  }
  moved = true;
  return AboutZ(glm::degrees(std::atan2(d.y, d.x)));
}

void ProceduralSerpent::OnEnable() {
  isTurning = false;
  if (!hasInitialisedDistance) {
    distances.clear();
    for (size_t k = 0; k + 1 < bones.size(); ++k)
      distances.push_back(glm::distance(Bone(k + 1).transform().position(), Bone(k).transform().position()));
    hasInitialisedDistance = true;
  }
  if (Object* parent = parentTransform.get()) {
    for (size_t k = 0; k < bones.size(); ++k) Bone(k).SetParent(parent, true);
  }
  if (Object* h = head.get()) prevHeadPosition = h->transform().position();
}

// After the animators and tweens of the frame, so that the body follows where the leading bone went in
// this same frame.
void ProceduralSerpent::LateUpdate() {
  if (isTurning) return;
  if (Object* h = head.get()) {
    Transform& t = h->transform();
    bool moved = false;
    glm::vec3 now = t.position();
    glm::quat turned = RotationTowards(prevHeadPosition, now, t.rotation(), moved);
    if (moved) t.SetRotation(turned);
    prevHeadPosition = now;
    if (Animator* a = animator.get()) a->SetBool("IsMoving", moved);
  }
  if (bones.size() < 2) return;
  // From the front to the tail, so that a pull at the front runs down the whole body in one frame.
  for (size_t k = bones.size() - 1; k-- > 0;) {
    Transform& bone = Bone(k).transform();
    glm::vec3 ahead = Bone(k + 1).transform().position();
    glm::vec3 at = bone.position();
    float rest = At(distances, static_cast<long long>(k));
    float gap = glm::distance(at, ahead);
    if (gap > rest) {
      at = ahead + (at - ahead) * (rest / gap);
      bone.SetPosition(at);
    }
    bool moved = false;
    glm::quat facing = RotationTowards(at, ahead, bone.rotation(), moved);
    if (moved) bone.SetRotation(facing);
  }
}

float ProceduralSerpent::SignedHeadAngle(glm::vec3 point) const {
  const Transform& h = head->transform();
  glm::vec3 d = point - h.position();
  float len = glm::length(d);
  d = len < kTooClose ? glm::vec3(0) : d / len;
  glm::vec3 r = h.right();
  float angle = 0;
  float rl = glm::length(r);
  if (rl > 0 && glm::dot(d, d) > 0)
    angle = glm::degrees(std::acos(std::clamp(glm::dot(r / rl, d), -1.f, 1.f)));
  float cross = r.x * d.y - r.y * d.x;
  return cross <= 0 ? angle : -angle;
}

// The side of the head's "up" the curl should swing to: the target's side, or, when the head faces back
// along the body (towards the tail), the tail's side, so that the curl swings away from the body rather
// than through it.
float ProceduralSerpent::CalculateLookAtSpeed(const Object& bone, const Object& target) const {
  const Transform& b = bone.transform();
  glm::vec3 normal = b.up();
  glm::vec3 tail = Bone(0).transform().position();
  glm::vec3 body = head->transform().position() - tail;
  float bl = glm::length(body);
  body = bl > 0 ? body / bl : glm::vec3(0);
  glm::vec3 test = glm::dot(body, head->transform().right()) >= 0 ? target.transform().position() : tail;
  return glm::dot(normal, test - b.position()) > 0 ? 1.f : -1.f;
}

bool ProceduralSerpent::IsLookingAt(const Object& target, float turnDirection, float& startAngle) const {
  float a = startAngle;
  float angle = SignedHeadAngle(target.transform().position());
  bool crossed = (a > 0 && angle <= 0) || (a <= 0 && angle >= 0);
  if (!crossed) return false;
  if (turnDirection > 0 ? angle > a : angle < a) return true;
  // Swinging past the back of the head flips the sign the other way: that is no arrival.
  log::Info("Serpent isLooking ignored change from {} to {} at speed {}", a, angle, turnDirection);
  startAngle = angle;
  return false;
}

void ProceduralSerpent::LookAt(Ref<Object> target) {
  StartRoutine(Curl(target, static_cast<int>(bones.size() / 2)));
}

Routine ProceduralSerpent::Curl(Ref<Object> target, int startBone) {
  Object* h = head.get();
  const size_t n = bones.size();
  const size_t s = static_cast<size_t>(startBone);
  // A curl bends bones about the one behind them: with fewer than two there is nothing to bend, and a
  // missing head or target has nowhere to look.
  if (!h || !target || n < 2) {
    log::Warning("Serpent {} cannot look: it needs a head, a target and two bones or more", Name());
    co_return;
  }
  isTurning = true;
  float turnDirection = CalculateLookAtSpeed(*h, *target);
  log::Info("Serpent look at with speed {}, start bone {}", turnDirection, Bone(s).Name());
  std::vector<float> length;
  for (size_t k = s; k < n; ++k)
    length.push_back(glm::distance(Bone(k).transform().position(), Bone(k - 1).transform().position()));
  float startAngle = SignedHeadAngle(target->transform().position());
  log::Info("Serpent: startAngle is {}", startAngle);
  if (std::abs(startAngle) > kLookedAtAlready) {
    while (true) {
      Object* t = target.get();
      if (!t || IsLookingAt(*t, turnDirection, startAngle)) break;
      float step = clock::DeltaTime() * turnSpeed * turnDirection * kCurlDegreesPerSecond;
      float z = 0;
      for (size_t k = s; k < n; ++k) {
        z += step;
        Transform& bone = Bone(k).transform();
        const Transform& behind = Bone(k - 1).transform();
        bone.RotateZ(z);
        bone.SetPosition(behind.position() + behind.right() * length[k - s]);
      }
      co_await NextFrame();
    }
  }
  log::Info("Serpent look at has completed");
  isTurning = false;
  if (Object* still = head.get()) prevHeadPosition = still->transform().position();
}

KAVEL_COMPONENT(ProceduralSerpent) {
  FIELD(bones);
  FIELD(head).Required();
  FIELD(parentTransform);
  FIELD(turnSpeed);
  FIELD(animator);
  FIELD(distances);
  FIELD(prevHeadPosition);
  FIELD(hasInitialisedDistance);
  FIELD(isTurning);
  OPERATION(LookAt);
}

}  // namespace kavel
