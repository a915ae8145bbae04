#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
struct Registry {
  std::vector<VirtualCamera*> cameras;  ///< enabled, in the order they were enabled
  uint64_t nextOrder = 1;
};
AppStatic<Registry> g_registry;

/// The share of the gap still open after `damping` seconds: damping closes "most" of it, 99 %.
constexpr float kGapLeft = 0.01f;

/// One axis of the follow, over a frame of `dt` seconds: the camera at `x`, the point it aims for going
/// from `from` to `to` during the frame, `half` the dead zone's half-size, `damping` as in the field.
///
/// The camera chases its goal as x' = k (goal - x). The goal is taken to move in a straight line over the
/// frame, and that equation is solved exactly over it, so that the path is the same at any frame rate.
float FollowAxis(float x, float from, float to, float half, float damping, float dt) {
  float raw = to - x;
  if (std::abs(raw) <= half) return x;  // inside the dead zone: the camera rests
  // Outside it, the goal is where the target sits on the zone's near edge.
  float side = raw > 0 ? 1.f : -1.f;
  float g0 = from - side * half, g1 = to - side * half;
  if (damping <= 0 || dt <= 0) return dt > 0 || damping <= 0 ? g1 : x;
  float k = -std::log(kGapLeft) / damping;
  float e0 = g0 - x;
  float v = (g1 - g0) / dt;
  if (e0 * side < 0) {
    // The target was still inside the zone when the frame began: the chase starts when it crossed out.
    dt *= std::clamp(1 - (x - g0) / (g1 - g0), 0.f, 1.f);
    e0 = 0;
  }
  float decay = std::exp(-k * dt);
  float e1 = v / k + (e0 - v / k) * decay;
  return g1 - e1;
}
}  // namespace

void VirtualCamera::OnEnable() {
  enabledOrder_ = g_registry->nextOrder++;
  g_registry->cameras.push_back(this);
  snap_ = true;
}

void VirtualCamera::OnDisable() { std::erase(g_registry->cameras, this); }

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* live = nullptr;
  for (VirtualCamera* c : g_registry->cameras) {
    if (!c->IsActiveAndEnabled()) continue;
    if (!live || c->priority > live->priority ||
        (c->priority == live->priority && c->enabledOrder_ > live->enabledOrder_))
      live = c;
  }
  return live;
}

glm::vec3 VirtualCamera::Desired() const {
  Object* target = follow.get();
  return target ? target->transform().position() + followOffset : transform().position();
}

void VirtualCamera::SnapToTarget() { snap_ = true; }

void VirtualCamera::Follow(float dt) {
  Object* target = follow.get();
  if (!target) {
    lastTarget_ = {};
    return;
  }
  glm::vec3 desired = Desired();
  if (snap_ || target->Id() != lastTarget_) {
    // A new target is not a moving one: start from rest (a snap also jumps there).
    if (snap_) transform().SetPosition(desired);
    snap_ = false;
    lastTarget_ = target->Id();
    lastDesired_ = desired;
    if (transform().position() == desired) return;
  }
  glm::vec3 at = transform().position();
  glm::vec3 half(std::max(deadZone.x, 0.f) * 0.5f, std::max(deadZone.y, 0.f) * 0.5f, 0);
  glm::vec3 next;
  for (int i = 0; i < 3; ++i)
    next[i] = FollowAxis(at[i], lastDesired_[i], desired[i], half[i], damping[i], dt);
  lastDesired_ = desired;
  if (next != at) transform().SetPosition(next);
}

/// Moves the virtual cameras and hands the live one's placement to the main camera.
class VirtualCameraSystem final : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Cameras}; }
  void Run(Phase) override {
    float dt = app().clock().deltaTime;
    std::vector<Ref<VirtualCamera>> all(g_registry->cameras.begin(), g_registry->cameras.end());
    for (Ref<VirtualCamera>& ref : all) {
      VirtualCamera* c = ref.get();
      if (!c || !c->IsActiveAndEnabled()) continue;
      try {
        c->Follow(dt);
      } catch (const std::exception& e) {
        log::Error("{}: {}", c->Path(), e.what());
      }
    }
    VirtualCamera* live = VirtualCamera::Live();
    Camera* main = Camera::Main();
    if (!live || !main || &main->object() == &live->object()) return;
    if (live != lastLive_.get()) log::Info("Live virtual camera: {}", live->Path());
    lastLive_ = live;
    Transform& t = main->transform();
    glm::vec3 position = live->transform().position();
    glm::quat rotation = live->transform().rotation();
    if (t.position() != position) t.SetPosition(position);
    if (t.rotation() != rotation) t.SetRotation(rotation);
    main->orthographicSize = live->orthographicSize;
  }

 private:
  Ref<VirtualCamera> lastLive_;
};
KAVEL_SYSTEM(VirtualCameraSystem, 0);

KAVEL_COMPONENT(VirtualCamera) {
  FIELD(priority);
  FIELD(follow);
  FIELD(followOffset);
  FIELD(damping);
  FIELD(deadZone);
  FIELD(orthographicSize);
  OPERATION(SnapToTarget);
}

}  // namespace kavel
