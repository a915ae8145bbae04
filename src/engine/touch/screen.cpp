/*
 * Turns screen points into world points, rays and picks by way of the app's hooks, with a plain
 * substitute for each hook that is unset.
 */
#include "engine/touch/screen.h"

#include "engine/physics/physics.h"
#include "engine/scene/app_static.h"

namespace kavel {

namespace {
AppStatic<ScreenHooks> g_hooks;
}

ScreenHooks& GetScreenHooks() { return *g_hooks; }

namespace screen {

glm::vec3 ToWorld(glm::vec2 s, float worldZ) {
  auto& h = GetScreenHooks();
  return h.toWorld ? h.toWorld(s, worldZ) : glm::vec3(s, worldZ);
}

ScreenRay RayThrough(glm::vec2 s) {
  auto& h = GetScreenHooks();
  if (h.ray) return h.ray(s);
  ScreenRay r;
  // The start still goes through ToWorld, so a toWorld hook is honoured when only the ray hook is
  // unset.
  r.origin = glm::vec3(glm::vec2(ToWorld(s, 0)), -kDefaultRayStart);
  return r;
}

Ref<Object> CanvasHit(glm::vec2 s) {
  auto& h = GetScreenHooks();
  return h.canvasHit ? h.canvasHit(s) : Ref<Object>();
}

std::vector<Hit> PickAll(glm::vec2 s, LayerMask mask) {
  std::vector<Hit> out;
  // The interface element must come first: gesture::IsOver and Find stop at it to hide the
  // colliders behind, which are listed all the same.
  if (Ref<Object> ui = CanvasHit(s)) out.push_back({ui, {}, true});
  ScreenRay ray = RayThrough(s);
  for (const RaycastHit2D& h :
       physics::GetRayIntersectionAll(ray.origin, ray.direction, physics::kInfinity, mask))
    out.push_back({Ref<Object>(&h.collider->object()), h.collider, false});
  return out;
}

Hit Pick(glm::vec2 s, LayerMask mask) {
  auto all = PickAll(s, mask);
  return all.empty() ? Hit{} : all.front();
}

}  // namespace screen
}  // namespace kavel
