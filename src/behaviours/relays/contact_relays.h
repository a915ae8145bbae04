#pragma once
// Relays of physics contacts: overlaps polled through a filter, collisions filtered by layer, a trigger
// area that answers one collider, and a collider that swallows what hits it. Contacts reach disabled
// components too; each says below whether it heeds being disabled.
#include <unordered_set>

#include "engine/physics/colliders.h"
#include "engine/physics/contacts.h"
#include "engine/physics/layers.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

/// Every frame, runs onCollision for each collider that overlaps myCollider through the filter, once per
/// collider per enabling, however often it leaves and comes back.
class ColliderTrigger : public Component {
 public:
  Ref<Collider2D> myCollider;
  ContactFilter2D filter;  ///< every layer, triggers included, unless it says otherwise
  EventList<> onCollision;

 protected:
  void OnEnable() override { reported_.clear(); }
  void Update() override;

 private:
  std::unordered_set<ThingId, ThingIdHash> reported_;
};

/// When a collision begins with an object of a layer in layerMask, passes the collision to onCollide and
/// then runs onCollideVoid. Heard while disabled too.
class CollissionHandler : public Component, public ContactListener2D {
 public:
  LayerMask layerMask = LayerMask::Nothing();
  EventList<Collision2D> onCollide;
  EventList<> onCollideVoid;

  void OnCollisionEnter2D(const Collision2D& collision) override;
};

/// A trigger area: OnTrigger runs when OtherCollider2D enters it, OnExitTrigger when any collider leaves
/// it. Heard while disabled too.
class SpriteTriggers : public Component, public ContactListener2D {
 public:
  Ref<Collider2D> OtherCollider2D;
  EventList<> OnTrigger;
  EventList<> OnExitTrigger;

  /// Runs OnExitTrigger as if something had left.
  void ForceLoLight();

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D* other) override;
};

/// Destroys whatever begins a collision with it, while it is enabled.
class Gobbler : public Component, public ContactListener2D {
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace kavel
