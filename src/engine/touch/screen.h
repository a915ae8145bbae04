#pragma once
// Where the screen meets the world. Screen positions are pixels with the origin at the bottom left (y up).
// The camera sets the conversions and the canvas sets its hit test through these hooks, so that neither
// touch nor physics needs to know them; until they are set the screen is the world (one pixel, one unit)
// and nothing is interface.
#include <glm/glm.hpp>

#include <functional>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/scene/object.h"

namespace kavel {

class Collider2D;

struct ScreenRay {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};  ///< unit, into the scene
};

struct ScreenHooks {
  /// The world point under a screen point on the plane z = worldZ.
  std::function<glm::vec3(glm::vec2 screen, float worldZ)> toWorld;
  /// The ray into the scene through a screen point (the main camera's).
  std::function<ScreenRay(glm::vec2 screen)> ray;
  /// The topmost interface element under a screen point, or an empty Ref. It has first refusal of every
  /// pointer: a finger that starts on it is marked, and screen picks return it before any collider.
  std::function<Ref<Object>(glm::vec2 screen)> canvasHit;
};

/// The running App's hooks (a new App starts with none set).
ScreenHooks& GetScreenHooks();

namespace screen {

/// Where the identity ray starts when no camera is set: this far in front of the picture plane.
inline constexpr float kDefaultRayStart = 1.0e4f;

glm::vec3 ToWorld(glm::vec2 screen, float worldZ = 0);
ScreenRay RayThrough(glm::vec2 screen);
Ref<Object> CanvasHit(glm::vec2 screen);

struct Hit {
  Ref<Object> object;
  Ref<Collider2D> collider;  ///< empty for an interface element
  bool canvas = false;
  explicit operator bool() const { return static_cast<bool>(object); }
};

/// What lies under a screen point, topmost first: the interface element, then the colliders along the
/// camera's ray (nearest first) whose layers are in `mask`.
std::vector<Hit> PickAll(glm::vec2 screen, LayerMask mask = LayerMask::DefaultRaycastLayers());
Hit Pick(glm::vec2 screen, LayerMask mask = LayerMask::DefaultRaycastLayers());

/// The first component of type T under a screen point, on a picked object or above it. An interface
/// element hides the world under it: when the canvas is hit, only its element is looked at.
template <class T>
T* Find(glm::vec2 screen, LayerMask mask = LayerMask::DefaultRaycastLayers()) {
  for (const Hit& h : PickAll(screen, mask)) {
    Object* o = h.object.get();
    T* t = o ? o->GetComponentInParent<T>() : nullptr;
    if (t || h.canvas) return t;
  }
  return nullptr;
}

}  // namespace screen
}  // namespace kavel
