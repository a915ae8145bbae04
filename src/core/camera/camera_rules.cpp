/*
 * Holds camera behaviours that choose how cameras blend, limit their zoom, fit a width and
 * recentre. One blend rule serves all cameras: it remembers the last zone, cuts when a camera of
 * another zone takes over, and otherwise uses the camera's own blend or the default. The confiner
 * shrinks the view before the base class confines it, and the width fit sets the size on enabling.
 * Recentring replaces a camera with a copy of itself when the space key is released.
 */
#include "core/camera/camera_rules.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

// ---- CameraCutBetweenZones -----------------------------------------------------------------------------

namespace {
AppStatic<bool> g_ruleInstalled{false};

std::string ZoneName(Object* zone) { return zone ? zone->Name() : std::string(); }
}  // namespace

void CameraCutBetweenZones::Awake() {
  // The first instance to wake installs the hook for all; the rule is a static function, so it
  // doesn't depend on that instance staying alive.
  if (*g_ruleInstalled) return;
  *g_ruleInstalled = true;
  log::Info("Initialising CameraCutBetweenZones");
  VirtualCamera::SetBlendHook(&CameraCutBetweenZones::BlendRule);
}

CameraBlend CameraCutBetweenZones::BlendRule(VirtualCamera* from, VirtualCamera* to,
                                             const CameraBlend& defaultBlend) {
  // With no zone remembered yet, the camera being left supplies it, so a first switch within one
  // zone doesn't cut.
  if (!LastCameraZone() && from) {
    CameraCutBetweenZones* zone = from->object().GetComponent<CameraCutBetweenZones>();
    SetLastCameraZone(zone ? zone->cameraZone.get() : nullptr);
  }
  if (to) {
    CameraCutBetweenZones* zone = to->object().GetComponent<CameraCutBetweenZones>();
    Object* z = zone ? zone->cameraZone.get() : nullptr;
    // A camera without a zone leaves the remembered one alone: going from zone A through such a
    // camera back to A blends, while going on to zone B cuts. The cut comes before any blend of
    // the camera's own.
    if (z && z != LastCameraZone()) {
      log::Info("Cutting to new camera {} with zone: {} vs last zone: {}", to->Name(), z->Name(),
                ZoneName(LastCameraZone()));
      SetLastCameraZone(z);
      return CameraBlend::Cut();
    }
    if (CameraOverrideBlend* own = to->object().GetComponent<CameraOverrideBlend>()) {
      log::Info("Blending to new camera {} with duration {}", to->Name(), own->blendDuration);
      return own->GetBlendDefinition();
    }
  }
  log::Info("Switching to new camera with default blend: {}", to ? to->Name() : std::string());
  return defaultBlend;
}

// ---- CameraZoomConfiner2D ------------------------------------------------------------------------------

void CameraZoomConfiner2D::AfterStage(VirtualCamera& camera, CameraStage stage, CameraView& state, float dt) {
  if (stage != CameraStage::Body || !state.orthographic) return;
  if (!hasCachedConfinerBounds && dynamic_cast<PolygonCollider2D*>(shape.get())) {
    std::vector<glm::vec2> outline = WorldOutline();
    // Fewer than three points enclose no area; nothing is cached then, and the next call tries
    // again.
    if (outline.size() >= 3) {
      glm::vec2 lo = outline[0], hi = outline[0];
      for (glm::vec2 p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
      confinerBoundsWidth = hi.x - lo.x;
      confinerBoundsHeight = hi.y - lo.y;
      hasCachedConfinerBounds = true;
    }
  }
  if (hasCachedConfinerBounds) {
    // The size is half the view height, so both height and width must fit. For bounds 16 wide and
    // 10 high at aspect 2 and factor 1, it is 0.5 * min(10, 16 / 2) = 4, a view of 16 by 8.
    float maxSize = zoomFudgeFactor * 0.5f *
                    std::min(confinerBoundsHeight, confinerBoundsWidth / std::max(state.aspect, 1e-3f));
    if (state.orthographicSize > maxSize) state.orthographicSize = maxSize;
  }
  CameraConfiner2D::AfterStage(camera, stage, state, dt);
}

// ---- FixedWidthCamera ----------------------------------------------------------------------------------

void FixedWidthCamera::OnEnable() {
  Camera* main = Camera::Main();
  VirtualCamera* vcam = object().GetComponent<VirtualCamera>();
  // The width is a divisor below, so zero has to be ruled out.
  if (!main || main->pixelWidth() <= 0) {
    log::Warning("{}: no main camera with a width to fit {} units to", Path(), fullWidthUnits);
    return;
  }
  float ratio = static_cast<float>(main->pixelHeight()) / static_cast<float>(main->pixelWidth());
  log::Info("Screen ratio is {}", ratio);
  if (!vcam) {
    log::Warning("{}: no virtual camera to size", Path());
    return;
  }
  // For 10 units on a 1000 by 2000 screen the ratio is 2 and the size 10, a view 20 high and 10
  // wide. It is worked out on enabling, so a later change of screen shape needs another enabling.
  vcam->orthographicSize = fullWidthUnits * ratio * 0.5f;
}

// ---- RecenterVcamToTarget ------------------------------------------------------------------------------

namespace {
/// The frame in which the space key was last released (the frame's keys are gone after the input phase).
AppStatic<uint64_t> g_spaceReleasedFrame{0};

class RecenterKeys final : public System {
  std::vector<Phase> Phases() const override { return {Phase::Input}; }
  void Run(Phase) override {
    for (const platform::KeyEvent& key : platform::Events().keys)
      if (!key.down && key.key == "Space") *g_spaceReleasedFrame = app().clock().frameCount;
  }
};
KAVEL_SYSTEM(RecenterKeys, 900);
}  // namespace

void RecenterVcamToTarget::Awake() { madeInFrame_ = App::Current().clock().frameCount; }

void RecenterVcamToTarget::Update() {
  if (!virtualCamera) virtualCamera = object().GetComponent<VirtualCamera>();
  uint64_t frame = App::Current().clock().frameCount;
  // A copy made in this frame would see the same key release and copy itself again, hence the
  // check of its own first frame.
  if (*g_spaceReleasedFrame != frame || madeInFrame_ == frame) return;
  VirtualCamera* vcam = virtualCamera.get();
  // This also stops a replaced camera, left at -10 until it is destroyed, from making further
  // copies.
  if (!vcam || vcam->priority <= 0) return;
  Object& old = object();
  // Copied before the priority drops, so that the copy keeps the positive priority and takes over.
  Object* copy = Object::Copy(old, old.Parent());
  copy->SetName(old.Name());
  log::Info("Recentring {} on its target", old.Path());
  vcam->priority = -10;
  StartRoutine(DestroyAfter(Ref<Object>(&old), 3));
}

Routine RecenterVcamToTarget::DestroyAfter(Ref<Object> old, float seconds) {
  co_await Seconds(seconds);
  // The object may have been destroyed during the wait, so the reference is looked up again.
  if (Object* o = old.get()) Object::Destroy(o);
}

KAVEL_COMPONENT(CameraCutBetweenZones) { FIELD(cameraZone); }

KAVEL_COMPONENT(CameraOverrideBlend) { FIELD(blendDuration); }

KAVEL_COMPONENT(CameraZoomConfiner2D) {
  BASE(CameraConfiner2D);
  FIELD(zoomFudgeFactor);
}

KAVEL_COMPONENT(FixedWidthCamera) { FIELD(fullWidthUnits); }

KAVEL_COMPONENT(RecenterVcamToTarget) {}

}  // namespace kavel
