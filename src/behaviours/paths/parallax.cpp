/*
 * Places a scenery layer at its waking position plus a share of the camera's offset from a
 * reference place. Awake stores the layer's position, Start launches Initialise, and LateUpdate
 * leaves the layer alone until that routine has set hasInitialised. Each placement is worked out
 * from the stored start, not from the previous frame, so rounding does not build up.
 */
#include "behaviours/paths/parallax.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {
constexpr double kSecondsWithoutReference = 1;  ///< the camera has settled on its target by then
std::string Text(const glm::vec3& p) { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }
}  // namespace

void ParallaxLayer::Awake() {
  startPos = transform().position();
  Scene* scene = App::Current().ActiveScene();
  log::Info("Level {} Start camera position is {}", scene ? scene->BuildIndex() : -1, Text(startCameraPos));
}

void ParallaxLayer::Start() {
  StartRoutine(Initialise());
  // Authored as 90, the angle reads back a hair off after the quaternion round trip.
  if (std::abs(transform().eulerAngles().z - 90.f) < 1e-3f) {
    isRotated = true;
    log::Info("Parallax scrolling in rotated mode");
  }
}

Routine ParallaxLayer::Initialise() {
  if (ParallaxReferencePoint* reference = GetComponentInParent<ParallaxReferencePoint>()) {
    // Copied before the wait, so the reference component is not touched once the routine resumes.
    glm::vec3 at = reference->cameraReferencePosition;
    co_await NextFrame();
    Camera* camera = Camera::Main();
    cameraTransform = camera ? &camera->object() : nullptr;
    startCameraPos = at;
  } else {
    co_await Seconds(kSecondsWithoutReference);
    Camera* camera = Camera::Main();
    cameraTransform = camera ? &camera->object() : nullptr;
    if (camera) startCameraPos = camera->transform().position();
  }
  if (!cameraTransform) log::Warning("ParallaxLayer on {} finds no main camera: it stays put", Name());
  // Set even when no camera was found; LateUpdate then stops at its own camera check.
  hasInitialised = true;
}

void ParallaxLayer::LateUpdate() {
  if (!hasInitialised) return;
  Object* camera = cameraTransform.get();
  if (!camera) return;
  glm::vec3 delta = camera->transform().position() - startCameraPos;
  // With multiplier 0.5 and the camera (4, 2, 0) from its start, the shift is (2, 1, 0);
  // horizontalOnly cuts it to (2, 0, 0), or to (0, 1, 0) for a rotated layer.
  glm::vec3 shift = multiplier * delta;
  if (horizontalOnly)
    shift = isRotated ? glm::vec3(0, multiplier * delta.y, 0) : glm::vec3(multiplier * delta.x, 0, 0);
  transform().SetPosition(startPos + shift);
}

KAVEL_COMPONENT(ParallaxLayer) {
  FIELD(multiplier);
  FIELD(horizontalOnly);
  FIELD(cameraTransform);
  FIELD(startCameraPos);
  FIELD(startPos);
  FIELD(isRotated);
  FIELD(hasInitialised);
}

KAVEL_COMPONENT(ParallaxReferencePoint) { FIELD(cameraReferencePosition); }

}  // namespace kavel
