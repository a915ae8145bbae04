/*
 * Turns physics contacts into event list calls or destruction. ColliderTrigger asks for overlaps
 * in Update and remembers the ids it has reported; the other three are called as contacts begin or
 * end and keep no record between calls. What passes is decided by a contact filter, by the layer
 * of the object hit, by one chosen collider on entry, or by the component's own enabled flag.
 */
#include "behaviours/relays/contact_relays.h"

#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void ColliderTrigger::Update() {
  Collider2D* own = myCollider.get();
  if (!own) return;
  for (const Ref<Collider2D>& r : own->Overlapping(filter)) {
    Collider2D* other = r.get();
    if (!other || reported_.contains(other->Id())) continue;
    // Recorded before the callback: one that disables and re-enables this clears the set, and an
    // insert made afterwards would put the id back and keep the collider from being reported
    // again.
    reported_.insert(other->Id());
    log::Info("ColliderTrigger: {}", other->Name());
    onCollision();
    // The callback may have switched this off or destroyed it; what is left of the list waits.
    if (!IsActiveAndEnabled()) return;
  }
}

void CollissionHandler::OnCollisionEnter2D(const Collision2D& collision) {
  Collider2D* otherCollider = collision.collider.get();
  Collider2D* ownCollider = collision.ownCollider.get();
  const std::string& ownName = ownCollider ? ownCollider->Name() : Name();
  std::string otherName = otherCollider ? otherCollider->Name() : std::string("(gone)");
  Object* other = collision.object.get();
  // Taken before `other` is replaced below, so the log tells which object the collision itself
  // named.
  bool isOwn = other == &object();
  log::Info("CollissionHandler: {} collided with {} (collision object is its own: {})", ownName, otherName,
            isOwn);
  // A contact heard through a body's object may name that object itself: the other side is then the
  // object of the other collider.
  if (isOwn && otherCollider) other = &otherCollider->object();
  if (!other) return;
  if (layerMask.Contains(other->Layer())) {
    log::Info("{} {} matched layers", Name(), other->Name());
    onCollide(collision);
    onCollideVoid();
  } else {
    log::Info("{} {} did not match layers: mask {} layer {}", Name(), other->Name(), layerMask.bits,
              other->Layer());
  }
}

void SpriteTriggers::OnTriggerEnter2D(Collider2D& other) {
  // Compared by address, so while no collider is set nothing matches and entries are ignored.
  if (OtherCollider2D.get() != &other) return;
  log::Info("Overlapped");
  OnTrigger();
}

void SpriteTriggers::OnTriggerExit2D(Collider2D*) {
  log::Info("Exit Overlapped");
  OnExitTrigger();
}

void SpriteTriggers::ForceLoLight() { OnExitTrigger(); }

void Gobbler::OnCollisionEnter2D(const Collision2D& collision) {
  if (!enabled()) return;
  if (Object* other = collision.object.get()) Object::Destroy(other);
}

KAVEL_COMPONENT(ColliderTrigger) {
  FIELD(myCollider).Required();
  FIELD(filter);
  FIELD(onCollision);
}

KAVEL_COMPONENT(CollissionHandler) {
  FIELD(layerMask);
  FIELD(onCollide);
  FIELD(onCollideVoid);
}

KAVEL_COMPONENT(SpriteTriggers) {
  FIELD(OtherCollider2D);
  FIELD(OnTrigger);
  FIELD(OnExitTrigger);
  OPERATION(ForceLoLight);
}

KAVEL_COMPONENT(Gobbler) {}

}  // namespace kavel
