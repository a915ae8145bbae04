/*
 * Runs a two-state swim in the physics step: Idle waits for a random chance to pick a target,
 * Moving pushes the body towards it until it arrives or the distance grows. The two states share
 * targetPosition and previousDistance, and whatever begins a swim must reset the latter to kFar.
 * SetDestination starts the same swim from outside, without needing a box.
 */
#include "behaviours/creatures/random_swim.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {

constexpr float kArrived = 0.25f;        // squared world units: within half a unit it is there
// Compared with the squared speed, so the limit is about 0.14 units per second.
constexpr float kSlowEnough = 0.02f;     // squared world units per second: slow enough for another push
constexpr float kPush = 1;               // newton-seconds, towards the target
constexpr float kFacingRight = 0.0005f;  // world units per second of x velocity

constexpr float kFar = std::numeric_limits<float>::max();

}  // namespace

void RandomSwim::Start() {
  controllerRigidBody = GetComponent<Rigidbody2D>();
  Rigidbody2D* rb = controllerRigidBody.get();
  if (!rb) {
    log::Warning("RandomWalk on {} has no Rigidbody2D to swim with", Path());
    return;
  }
  if (rb->linearDamping == 0) log::Warning("RandomWalk assumes a linear drag > 0");
  if (rb->gravityScale > 0) log::Warning("RandomWalk assumes 0 gravity scale");
}

void RandomSwim::SetDestination(glm::vec3 target) {
  targetPosition = target;
  // With the largest float as the last distance, the first step cannot be mistaken for drifting
  // past the target.
  previousDistance = kFar;
  state = EnumRandomWalkState::Moving;
  if (Rigidbody2D* rb = controllerRigidBody.get()) rb->SetVelocity({0, 0});
}

glm::vec3 RandomSwim::RandomPointInBox(const BoxCollider2D& area) const {
  // The world bounds of the box: its four corners through its object's transform.
  const Transform& t = area.transform();
  glm::vec2 half = area.size * 0.5f;
  // Inverted bounds, so the first corner replaces both. For a 2 by 2 box turned 45 degrees they
  // end up about 2.83 wide, so a point may fall outside the turned box itself.
  glm::vec3 lo(kFar), hi(-kFar);
  for (float sx : {-1.f, 1.f})
    for (float sy : {-1.f, 1.f}) {
      glm::vec3 p = t.TransformPoint(glm::vec3(area.offset + glm::vec2(sx, sy) * half, 0));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  Random& r = random();
  return {r.Range(lo.x, hi.x), r.Range(lo.y, hi.y), r.Range(lo.z, hi.z)};
}

void RandomSwim::FixedUpdate() {
  Rigidbody2D* rb = controllerRigidBody.get();
  if (!rb) return;
  Random& r = random();
  if (state == EnumRandomWalkState::Moving) {
    glm::vec2 d = glm::vec2(targetPosition) - glm::vec2(transform().position());
    float a = glm::dot(d, d);
    // A distance larger than at the last step means that it is moving away, so it gives up rather
    // than turning back. Leaving here when close also keeps a zero-length d from normalize below.
    if (a < kArrived || a > previousDistance) {
      state = EnumRandomWalkState::Idle;
    } else {
      glm::vec2 v = rb->velocity();
      // The chance is drawn just while the body is slow. At 0.05 and 50 steps a second a push
      // comes after about 0.4 seconds on average.
      if (glm::dot(v, v) < kSlowEnough && r.Value() <= walkProbability)
        rb->AddImpulse(glm::normalize(d) * kPush);
    }
    previousDistance = a;
  } else if (state == EnumRandomWalkState::Idle) {
    if (BoxCollider2D* area = box.get(); area && r.Value() <= walkProbability) {
      targetPosition = RandomPointInBox(*area);
      previousDistance = kFar;
      state = EnumRandomWalkState::Moving;
    }
  }
  // Replaces the whole local scale, so any other scale set on this object is lost while flipping
  // is on.
  if (flipHorizontally)
    transform().SetLocalScale(rb->velocity().x < kFacingRight ? flippedScale : glm::vec3(1));
}

KAVEL_COMPONENT(RandomSwim) {
  FIELD(flippedScale);
  FIELD(state);
  FIELD(targetPosition);
  FIELD(controllerRigidBody);
  FIELD(previousDistance);
  FIELD(walkProbability);
  FIELD(box);
  FIELD(flipHorizontally);
  OPERATION(SetDestination);
}

}  // namespace kavel
