#include "core/actors/random_walk.h"

#include <algorithm>
#include <limits>

#include "engine/physics/rigidbody2d.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {
constexpr float kDriftSeconds = 2;  ///< how long a push counts as a walk
constexpr float kMinPush = 0.01f;   ///< the push, newtons per unit of direction, is random between these
constexpr float kMaxPush = 0.03f;
constexpr float kNoDirection = 1e-5f;  ///< closer than this (world units), the push has no direction
}  // namespace

void RandomWalk::WorldBounds(const BoxCollider2D& box, glm::vec3& min, glm::vec3& max) {
  const Transform& t = box.transform();
  const glm::vec2 half = box.size * 0.5f;
  min = glm::vec3(std::numeric_limits<float>::max());
  max = glm::vec3(std::numeric_limits<float>::lowest());
  for (glm::vec2 corner : {glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y),
                           glm::vec2(-half.x, half.y), glm::vec2(half.x, half.y)}) {
    const glm::vec3 w = t.TransformPoint(glm::vec3(box.offset + corner, 0));
    min = glm::min(min, w);
    max = glm::max(max, w);
  }
  // A flat box has no depth: its bounds lie at the object's z.
  min.z = max.z = t.position().z;
}

void RandomWalk::OnEnable() { PickDestination(); }

void RandomWalk::OnDisable() { waiting_.Stop(); }

void RandomWalk::PickDestination() {
  BoxCollider2D* area = box.get();
  Actor* a = actor.get();
  if (!area || !a) return;
  glm::vec3 lo, hi;
  WorldBounds(*area, lo, hi);
  Random& r = random();
  // One draw at a time, the last first: a call's arguments have no order of evaluation (x86-64 builds
  // take the last first, ARM builds the first), and one seed must give one game everywhere.
  const float z = r.Range(lo.z, hi.z);
  const float y = r.Range(lo.y, hi.y);
  const glm::vec3 destination(r.Range(lo.x, hi.x), y, z);
  const uint64_t walk = ++walks_;
  Ref<RandomWalk> self(this);
  switch (method) {
    case WalkMethod::MoveToPosition: {
      EventList<> done;
      done.AddListener(this, [self, walk] {
        if (self) self->WalkFinished(walk);
      });
      a->MoveTowards(destination, std::move(done), a->walkSpeed);
      break;
    }
    case WalkMethod::WalkToPosition:
      a->WalkTo(
          destination,
          [self, walk] {
            if (self) self->WalkFinished(walk);
          },
          1);
      break;
    case WalkMethod::RigidBodyForce: {
      auto* body = a->object().GetComponent<Rigidbody2D>();
      if (!body) {
        log::Warning("RandomWalk on {}: {} has no Rigidbody2D to push, so it stays where it is", Name(),
                     a->Name());
        return;
      }
      const glm::vec3 to = destination - a->transform().position();
      const float length = glm::length(to);
      const glm::vec3 direction = length < kNoDirection ? glm::vec3(0) : to / length;
      body->AddForce(glm::vec2(direction) * r.Range(kMinPush, kMaxPush));
      waiting_ = StartRoutine(DriftThenFinish(walk));
      break;
    }
  }
}

Routine RandomWalk::DriftThenFinish(uint64_t walk) {
  co_await Seconds(kDriftSeconds);
  WalkFinished(walk);
}

void RandomWalk::WalkFinished(uint64_t walk) {
  if (walk != walks_ || !IsActiveAndEnabled()) return;
  waiting_ = StartRoutine(RestThenWalk());
}

Routine RandomWalk::RestThenWalk() {
  co_await Seconds(delay);
  if (IsActiveAndEnabled()) PickDestination();
}

KAVEL_COMPONENT(RandomWalk) {
  FIELD(box);
  FIELD(delay);
  FIELD(actor);
  FIELD(method);
}

}  // namespace kavel
