/*
 * Turns points between world, viewport and screen for each enabled camera, using its pose, its
 * lens and its share of the screen. World and screen points meet in viewport space: one step
 * applies the pose and lens, the other the pixel rectangle. Enabled cameras stand in one shared
 * list, from which the main camera is picked. At start a system installs hooks that answer
 * screen-to-world questions through whichever camera is main at the time of the call.
 */
#include "engine/camera/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/object.h"
#include "engine/touch/screen.h"

namespace kavel {
namespace {
// Plain pointers in enabling order: OnEnable adds and OnDisable removes, so a disabled camera is
// never found here.
AppStatic<std::vector<Camera*>> g_cameras;
constexpr char kMainTag[] = "MainCamera";

// Eye space looks down -z while our cameras look along +z: flipping z turns one into the other.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
}  // namespace

void Camera::OnEnable() { g_cameras->push_back(this); }
void Camera::OnDisable() { std::erase(*g_cameras, this); }

Camera* Camera::Main() {
  auto& all = *g_cameras;
  for (Camera* c : all)
    if (c->object().CompareTag(kMainTag)) return c;
  return all.empty() ? nullptr : all.front();
}

const std::vector<Camera*>& Camera::AllCameras() { return *g_cameras; }

// Clamps the two corners rather than the size, so a rectangle hanging off the screen is cut, not
// shifted: x -0.25 with width 0.5 on 1000 pixels gives 0 to 250.
glm::vec4 Camera::pixelRect() const {
  glm::vec2 screen(platform::ScreenSize());
  glm::vec2 lo = glm::clamp(glm::vec2(rect.x, rect.y), 0.f, 1.f);
  glm::vec2 hi = glm::clamp(glm::vec2(rect.x + rect.z, rect.y + rect.w), 0.f, 1.f);
  return {lo * screen, (hi - lo) * screen};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }
float Camera::aspect() const {
  glm::vec4 r = pixelRect();
  // An empty rectangle gives 1, which keeps a division by zero out of the projection.
  return r.w > 0 ? r.z / r.w : 1.f;
}

glm::mat4 Camera::worldToCamera() const {
  // Scale is left out: a camera's view does not grow with its object.
  const Transform& t = transform();
  glm::mat4 m = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The inverse brings the world into the camera's space, where ahead is +z; the flip must come
  // after it. A point 10 units ahead ends at eye z -10.
  return kFlipZ * glm::inverse(m);
}

glm::mat4 Camera::projection() const {
  float a = aspect();
  if (orthographic) {
    float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec4 eye = worldToCamera() * glm::vec4(world, 1);
  glm::vec4 clip = projection() * eye;
  // In perspective w is the distance ahead, so a point level with the camera would divide by zero.
  // Behind the camera w is negative and the point comes out mirrored; the returned z is then
  // negative too.
  glm::vec2 ndc = std::abs(clip.w) > 1e-12f ? glm::vec2(clip) / clip.w : glm::vec2(clip);
  return {ndc * 0.5f + 0.5f, -eye.z};
}

// Undoes projection() by hand, because z here is a distance in world units, not a clip depth. A
// change to the lens maths there must be repeated here.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  glm::vec2 ndc = glm::vec2(viewport) * 2.f - 1.f;
  glm::mat4 toWorld = glm::inverse(worldToCamera());
  glm::vec3 eye;
  if (orthographic) {
    float h = orthographicSize;
    eye = {ndc.x * h * aspect(), ndc.y * h, -viewport.z};
  } else {
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // The view's half height grows with distance: at 60 degrees and distance 10 it is about 5.77.
    eye = {ndc.x * t * aspect() * viewport.z, ndc.y * t * viewport.z, -viewport.z};
  }
  return glm::vec3(toWorld * glm::vec4(eye, 1));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  glm::vec4 r = pixelRect();
  return {(screen.x - r.x) / std::max(r.z, 1.f), (screen.y - r.y) / std::max(r.w, 1.f), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  glm::vec4 r = pixelRect();
  return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  Ray ray;
  if (orthographic) {
    // Orthographic rays run parallel and start on the near plane; perspective rays all start at
    // the camera itself.
    ray.origin = ViewportToWorldPoint({viewport, nearClipPlane});
    ray.direction = glm::normalize(transform().rotation() * glm::vec3(0, 0, 1));
  } else {
    ray.origin = transform().position();
    ray.direction = glm::normalize(ViewportToWorldPoint({viewport, 1.f}) - ray.origin);
  }
  return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0})));
}

KAVEL_COMPONENT(Camera) {
  FIELD(orthographic);
  FIELD(orthographicSize);
  FIELD(fieldOfView);
  FIELD(nearClipPlane);
  FIELD(farClipPlane);
  FIELD(backgroundColor);
  FIELD(clearFlags);
  FIELD(depth);
  FIELD(cullingMask);
  FIELD(rect);
}

namespace camera {
std::optional<glm::vec3> ScreenToWorld(const glm::vec2& screen, float planeZ) {
  Camera* cam = Camera::Main();
  if (!cam) return std::nullopt;
  Ray ray = cam->ScreenPointToRay(screen);
  if (std::abs(ray.direction.z) < 1e-6f) return std::nullopt;
  // Solves origin.z + t * direction.z = planeZ; the check above keeps the divisor away from zero.
  float t = (planeZ - ray.origin.z) / ray.direction.z;
  return ray.GetPoint(t);
}
}  // namespace camera

}  // namespace kavel

namespace kavel {
namespace {
/// Gives touch and physics the main camera's view of the screen.
class CameraScreenHooks final : public System {
  void Started() override {
    ScreenHooks& hooks = GetScreenHooks();
    hooks.toWorld = [](glm::vec2 screen, float worldZ) {
      // With no point to give, the screen position itself passes as the world position, at the
      // depth asked for.
      return camera::ScreenToWorld(screen, worldZ).value_or(glm::vec3(screen, worldZ));
    };
    hooks.ray = [](glm::vec2 screen) {
      Camera* main = Camera::Main();
      if (!main)
        return ScreenRay{glm::vec3(glm::vec2(screen::ToWorld(screen, 0)), -screen::kDefaultRayStart),
                         glm::vec3(0, 0, 1)};
      Ray r = main->ScreenPointToRay(screen);
      return ScreenRay{r.origin, r.direction};
    };
  }
};
KAVEL_SYSTEM(CameraScreenHooks, 0);
}  // namespace
}  // namespace kavel
