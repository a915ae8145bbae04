#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
struct Registry {
  std::vector<VirtualCamera*> cameras;  ///< enabled, in the order they were enabled
  uint64_t nextOrder = 1;
  CameraBlendHook blendHook;
  bool blending = false;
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

void VirtualCamera::SetBlendHook(CameraBlendHook hook) { g_registry->blendHook = std::move(hook); }
bool VirtualCamera::HasBlendHook() { return static_cast<bool>(g_registry->blendHook); }
bool VirtualCamera::IsBlending() { return g_registry->blending; }

float CameraBlend::Weight(float elapsed) const {
  if (IsCut()) return 1;
  float t = std::clamp(elapsed / time, 0.f, 1.f);
  switch (style) {
    case CameraBlendStyle::EaseInOut:
      return t * t * (3 - 2 * t);
    case CameraBlendStyle::EaseIn:
      return t * t;
    case CameraBlendStyle::EaseOut:
      return 1 - (1 - t) * (1 - t);
    default:
      return t;
  }
}

namespace {
/// The lens the main camera has now (the state's orthographic flag and aspect come from it).
void TakeLens(CameraView& s) {
  if (Camera* main = Camera::Main()) {
    s.orthographic = main->orthographic;
    s.aspect = main->aspect();
  } else {
    glm::vec2 screen(platform::ScreenSize());
    s.aspect = screen.y > 0 ? screen.x / screen.y : 1.f;
  }
}
}  // namespace

CameraView VirtualCamera::State() const {
  if (hasState_) return state_;
  CameraView s;
  s.position = transform().position();
  s.rotation = transform().rotation();
  s.orthographicSize = orthographicSize;
  TakeLens(s);
  return s;
}

void VirtualCamera::RunPipeline(float dt) {
  CameraView s;
  s.position = transform().position();
  s.rotation = transform().rotation();
  s.orthographicSize = orthographicSize;
  TakeLens(s);
  // Extensions are looked up each frame: they come and go with stage data and event lists.
  std::vector<Ref<CameraExtension>> extensions;
  for (CameraExtension* e : object().GetComponents<CameraExtension>()) extensions.emplace_back(e);
  for (CameraStage stage : {CameraStage::Body, CameraStage::Aim, CameraStage::Shake, CameraStage::Final}) {
    for (Ref<CameraExtension>& ref : extensions) {
      CameraExtension* e = ref.get();
      if (!e || !e->IsActiveAndEnabled()) continue;
      try {
        e->AfterStage(*this, stage, s, dt);
      } catch (const std::exception& ex) {
        log::Error("{}: {}", e->Path(), ex.what());
      }
    }
  }
  state_ = s;
  hasState_ = true;
}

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

namespace detail {
void UpdateFollowGroups();  // follow_group.cpp: groups move to their centres before the cameras follow
}

/// Moves the virtual cameras, runs their pipelines and hands the live one's state, blended on a change of
/// camera, to the main camera.
class VirtualCameraSystem final : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Cameras}; }
  void Run(Phase) override {
    float dt = app().clock().deltaTime;
    detail::UpdateFollowGroups();
    std::vector<Ref<VirtualCamera>> all(g_registry->cameras.begin(), g_registry->cameras.end());
    for (Ref<VirtualCamera>& ref : all) {
      VirtualCamera* c = ref.get();
      if (!c || !c->IsActiveAndEnabled()) continue;
      try {
        c->Follow(dt);
        c->RunPipeline(dt);
      } catch (const std::exception& e) {
        log::Error("{}: {}", c->Path(), e.what());
      }
    }
    VirtualCamera* live = VirtualCamera::Live();
    Camera* main = Camera::Main();
    if (!live || !main || &main->object() == &live->object()) {
      g_registry->blending = blending_ = false;
      return;
    }
    if (live != lastLive_.get() || !hadLive_) Change(live, *main);
    CameraView to = live->State();
    if (blending_) {
      elapsed_ += dt;
      float w = blend_.Weight(elapsed_);
      to.position = glm::mix(from_.position, to.position, w);
      to.rotation = glm::slerp(from_.rotation, to.rotation, w);
      to.orthographicSize = from_.orthographicSize + (to.orthographicSize - from_.orthographicSize) * w;
      if (elapsed_ >= blend_.time) blending_ = false;
    }
    g_registry->blending = blending_;
    Transform& t = main->transform();
    if (t.position() != to.position) t.SetPosition(to.position);
    if (t.rotation() != to.rotation) t.SetRotation(to.rotation);
    main->orthographicSize = to.orthographicSize;
  }

 private:
  /// A new live camera: ask the hook how to get there, and start from where the main camera stands (so
  /// that a change during a blend goes on from the blended view).
  void Change(VirtualCamera* live, Camera& main) {
    log::Info("Live virtual camera: {}", live->Path());
    VirtualCamera* outgoing = lastLive_.get();
    CameraBlend blend = CameraBlend::Cut();
    if (CameraBlendSettings* settings = main.object().GetComponent<CameraBlendSettings>())
      blend = settings->defaultBlend;
    if (g_registry->blendHook) {
      try {
        blend = g_registry->blendHook(outgoing, live, blend);
      } catch (const std::exception& e) {
        log::Error("camera blend hook: {}", e.what());
      }
    }
    // The first camera of the run has no view to come from.
    blending_ = hadLive_ && !blend.IsCut();
    if (blending_) {
      from_.position = main.transform().position();
      from_.rotation = main.transform().rotation();
      from_.orthographicSize = main.orthographicSize;
      blend_ = blend;
      elapsed_ = 0;
    }
    lastLive_ = live;
    hadLive_ = true;
  }

  Ref<VirtualCamera> lastLive_;
  bool hadLive_ = false;
  bool blending_ = false;
  CameraBlend blend_;
  CameraView from_;
  float elapsed_ = 0;  ///< seconds into the blend
};
KAVEL_SYSTEM(VirtualCameraSystem, 0);

KAVEL_RECORD(CameraBlend) {
  FIELD(style);
  FIELD(time);
}

KAVEL_COMPONENT(CameraBlendSettings) { FIELD(defaultBlend); }

KAVEL_COMPONENT(VirtualCamera) {
  FIELD(priority);
  FIELD(follow);
  FIELD(followOffset);
  FIELD(damping);
  FIELD(deadZone);
  FIELD(orthographicSize);
  OPERATION(SnapToTarget);
  OPERATION(SetPriority);
}

}  // namespace kavel
