/*
 * Enabled components sit in one shared list, and a system walks it each frame so that each can
 * place its object against a camera. Placements convert between viewport or pixel coordinates and
 * the world, through the chosen camera or else the main one, and most write only the axes asked
 * for. The system runs after the virtual cameras have moved, so the view read here is this
 * frame's.
 */
#include "core/camera/screen_pinning.h"

#include <algorithm>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
// Raw pointers, kept valid by OnDisable taking them out. A subclass with its own OnEnable must
// call the base one, or it is never placed.
AppStatic<std::vector<ScreenPinned*>> g_pinned;

Camera* Use(const Ref<Camera>& chosen) { return chosen ? chosen.get() : Camera::Main(); }

glm::vec3 TakeAxes(glm::vec3 at, glm::vec3 to, bool x, bool y) {
  if (x) at.x = to.x;
  if (y) at.y = to.y;
  return at;
}

// The comparison is exact, so an object under a still camera gets no position write.
void MoveIfChanged(Transform& t, glm::vec3 to) {
  if (t.position() != to) t.SetPosition(to);
}

/// Runs after the virtual cameras have moved the main camera (same phase, later order).
class ScreenPinningSystem final : public System {
  std::vector<Phase> Phases() const override { return {Phase::Cameras}; }
  void Run(Phase) override {
    // Copied into Refs first, since a Pin may enable, disable or destroy others and so change the
    // list. The checks below then pass over those that went.
    std::vector<Ref<ScreenPinned>> all(g_pinned->begin(), g_pinned->end());
    for (Ref<ScreenPinned>& ref : all) {
      ScreenPinned* p = ref.get();
      if (!p || !p->IsActiveAndEnabled()) continue;
      try {
        p->Pin();
      } catch (const std::exception& e) {
        // One failing object is logged by its path and the rest are still placed.
        log::Error("{}: {}", p->Path(), e.what());
      }
    }
  }
};
KAVEL_SYSTEM(ScreenPinningSystem, 500);
}  // namespace

void ScreenPinned::OnEnable() { g_pinned->push_back(this); }
void ScreenPinned::OnDisable() { std::erase(*g_pinned, this); }

void FixedPositionOnCamera::Pin() {
  Camera* cam = Use(cameraToUse);
  if (!cam) return;
  // With the camera at x 10 and an offset of 2 the object goes to x 12. TakeAxes drops the z of
  // the sum, so the object keeps its own depth.
  glm::vec3 to = cam->transform().position() + fixedPosition;
  MoveIfChanged(transform(),
                TakeAxes(transform().position(), to, fixHorizontalPosition, fixVerticalPosition));
}

void FixedScreenPosition::OnEnable() {
  ScreenPinned::OnEnable();
  // Measured again at each enabling. Without a camera the former value stays.
  if (Camera* cam = Use(cameraToUse)) screenPosition = cam->WorldToViewportPoint(transform().position());
}

void FixedScreenPosition::Pin() {
  Camera* cam = Use(cameraToUse);
  if (!cam) return;
  glm::vec3 world = cam->ViewportToWorldPoint(screenPosition);
  glm::vec3 to = TakeAxes(transform().position(), world, fixHorizontalPosition, fixVerticalPosition);
  // Depth follows the camera whatever the two axis flags say.
  to.z = world.z;
  MoveIfChanged(transform(), to);
}

void FixedScreenPosition::MoveToViewPointX(float target) {
  // The Ref is tested at each step because the component may be gone by then. Only screenPosition
  // slides; the object follows in Pin, and only if that axis is fixed.
  Ref<FixedScreenPosition> self(this);
  tween::To(
      this, [self] { return self ? self->screenPosition.x : 0.f; },
      [self](float x) {
        if (self) self->screenPosition.x = x;
      },
      target, 1);
}

void FixedScreenPosition::MoveToViewPointY(float target) {
  Ref<FixedScreenPosition> self(this);
  tween::To(
      this, [self] { return self ? self->screenPosition.y : 0.f; },
      [self](float y) {
        if (self) self->screenPosition.y = y;
      },
      target, 1);
}

void PositionByScreenPoint::Pin() {
  Camera* cam = Use(cameraToUse);
  if (!cam) return;
  glm::vec3 world = cam->ViewportToWorldPoint(glm::vec3(screenPosition, 0));
  MoveIfChanged(transform(),
                TakeAxes(transform().position(), world, fixHorizontalPosition, fixVerticalPosition));
}

void StayOnCamera::OnEnable() {
  ScreenPinned::OnEnable();
  camera_ = Camera::Main();
  // An object that starts out of view does not hop until it has been seen once.
  wasVisible_ = false;
}

void StayOnCamera::Pin() {
  Renderer* r = object().GetComponent<Renderer>();
  Camera* cam = camera_.get();
  if (!r || !cam) return;
  bool visible = r->isVisible();
  // Only the change from seen to unseen starts a hop, so staying hidden during it starts no second
  // one.
  if (wasVisible_ && !visible) {
    glm::vec3 centre = cam->ViewportToWorldPoint(glm::vec3(0.5f, 0.5f, 0));
    centre.z = transform().position().z;
    log::Info("{} left the view: hopping back to {}, {}", Path(), centre.x, centre.y);
    tween::Jump(object(), centre, kHopHeight, 1, kHopSeconds);
  }
  wasVisible_ = visible;
}

void ScreenEdgeColliders::Awake() {
  if (!camera) camera = Camera::Main();
  // Returning here leaves `edge` empty, and Place then does nothing.
  if (!camera) {
    log::Error("{}: the main camera was not found: no edge colliders were made", Path());
    return;
  }
  if (!camera->orthographic) log::Error("{}: the camera {} is not orthographic", Path(), camera->Path());
  EdgeCollider2D* e = object().GetComponent<EdgeCollider2D>();
  if (!e) e = object().AddComponent<EdgeCollider2D>();
  edge = e;
  // Placed once here, so the border also stands with updateEachFrame off.
  Place();
}

void ScreenEdgeColliders::Pin() {
  if (updateEachFrame) Place();
}

void ScreenEdgeColliders::Place() {
  Camera* cam = camera.get();
  EdgeCollider2D* e = edge.get();
  if (!cam || !e) return;
  float near = cam->nearClipPlane;
  glm::vec2 at(transform().position());
  // Pixel (0, 0) is the bottom left corner. With the object at x 1 and that corner at world x -4,
  // bl.x is -5.
  glm::vec2 bl = glm::vec2(cam->ScreenToWorldPoint({0, 0, near})) - at;
  glm::vec2 tr = glm::vec2(cam->ScreenToWorldPoint(
                     {static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()), near})) -
                 at;
  std::vector<glm::vec2> points = {bl, {bl.x, tr.y}, tr, {tr.x, bl.y}, bl};
  // Assigned only on a change, so a still view leaves the collider alone.
  if (e->points != points) e->points = std::move(points);
}

KAVEL_COMPONENT(FixedPositionOnCamera) {
  FIELD(cameraToUse);
  FIELD(fixedPosition);
  FIELD(fixHorizontalPosition);
  FIELD(fixVerticalPosition);
}

KAVEL_COMPONENT(FixedScreenPosition) {
  FIELD(cameraToUse);
  FIELD(fixHorizontalPosition);
  FIELD(fixVerticalPosition);
  OPERATION(MoveToViewPointX);
  OPERATION(MoveToViewPointY);
}

KAVEL_COMPONENT(PositionByScreenPoint) {
  FIELD(cameraToUse);
  FIELD(screenPosition);
  FIELD(fixHorizontalPosition);
  FIELD(fixVerticalPosition);
}

KAVEL_COMPONENT(StayOnCamera) {}

KAVEL_COMPONENT(ScreenEdgeColliders) {
  FIELD(updateEachFrame);
  FIELD(camera);
}

}  // namespace kavel
