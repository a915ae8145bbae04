#pragma once
// Two-dimensional physics: one world per App, stepped 50 times a second in the fixed step, and the ray and
// overlap queries. Bodies and colliders are components (rigidbody2d.h, colliders.h); contacts reach
// components through ContactListener2D (contacts.h).
//
// Queries see the world as the transforms have it now: colliders moved, enabled or reshaped since the
// last step are brought up to date first. A query never sees disabled colliders, colliders of inactive
// objects or bodies that are not simulated. Results that can be several come nearest first (rays: by
// distance; overlaps: by the depth of their objects, the smallest z first).
#include <glm/glm.hpp>

#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/contacts.h"
#include "engine/physics/joints.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/app.h"

namespace kavel {

/// The App's world. Components and the functions in kavel::physics reach it; nothing else needs to.
class PhysicsWorld final : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  std::vector<Phase> Phases() const override { return {Phase::FixedStep}; }
  void Run(Phase phase) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

struct RaycastHit2D {
  Ref<Collider2D> collider;
  glm::vec2 point{0};   ///< world units
  glm::vec2 normal{0};  ///< unit, the surface's outward normal (against the ray when it starts inside)
  float distance = 0;   ///< world units from the origin; 0 when the ray starts inside the collider
  float fraction = 0;   ///< distance over the ray's length
  explicit operator bool() const { return static_cast<bool>(collider); }
};

namespace physics {

/// A ray with no end is taken to be this long (world units).
inline constexpr float kLongestRay = 1.0e5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// World units per second squared; (0, -9.81) in a new App.
glm::vec2 Gravity();
void SetGravity(glm::vec2 gravity);
/// Whether queries given only a layer mask see trigger colliders (true in a new App). A ContactFilter2D
/// says so for itself.
bool QueriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
/// The filter a layer-mask query uses.
ContactFilter2D FilterFor(LayerMask mask);

/// The nearest hit along the ray, or a hit that tests false. `direction` need not be unit; a zero one
/// finds only a collider around the origin.
RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = kInfinity,
                     LayerMask mask = LayerMask::DefaultRaycastLayers());
RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, const ContactFilter2D& filter);
/// Every collider along the ray, once each, nearest first.
std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance = kInfinity,
                                     LayerMask mask = LayerMask::DefaultRaycastLayers());
std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                     const ContactFilter2D& filter);
/// A ray through depth (a camera's ray through a screen point): each collider lies in the plane z of its
/// object, and is hit where the ray crosses that plane inside its shape. Nearest along the ray first;
/// `distance` is along the ray too.
std::vector<RaycastHit2D> GetRayIntersectionAll(glm::vec3 origin, glm::vec3 direction,
                                                float distance = kInfinity,
                                                LayerMask mask = LayerMask::DefaultRaycastLayers());

std::vector<Ref<Collider2D>> OverlapPointAll(glm::vec2 point, const ContactFilter2D& filter);
std::vector<Ref<Collider2D>> OverlapCircleAll(glm::vec2 centre, float radius, const ContactFilter2D& filter);
/// `angle` in degrees, anticlockwise.
std::vector<Ref<Collider2D>> OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle,
                                           const ContactFilter2D& filter);
std::vector<Ref<Collider2D>> OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter);

// The same with a layer mask, and the first (nearest in depth) of each.
std::vector<Ref<Collider2D>> OverlapPointAll(glm::vec2 point,
                                             LayerMask mask = LayerMask::DefaultRaycastLayers());
std::vector<Ref<Collider2D>> OverlapCircleAll(glm::vec2 centre, float radius,
                                              LayerMask mask = LayerMask::DefaultRaycastLayers());
std::vector<Ref<Collider2D>> OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle = 0,
                                           LayerMask mask = LayerMask::DefaultRaycastLayers());
Ref<Collider2D> OverlapPoint(glm::vec2 point, LayerMask mask = LayerMask::DefaultRaycastLayers());
Ref<Collider2D> OverlapCircle(glm::vec2 centre, float radius,
                              LayerMask mask = LayerMask::DefaultRaycastLayers());

}  // namespace physics
}  // namespace kavel
