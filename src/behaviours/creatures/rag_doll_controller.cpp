/*
 * Moves a character between two forms by switching the same set of parts in opposite directions:
 * animator, drag component, limb bodies, colliders, hinges and the two display objects. It starts
 * in the animated form; arming it puts a listener on the finger-down component, and that listener
 * switches the rag doll on. Switching it off also disarms it, so it must be armed again before a
 * touch has any effect. Missing references are skipped one by one, and the rest still switch.
 */
#include "behaviours/creatures/rag_doll_controller.h"

#include "engine/physics/physics.h"
#include "engine/scene/log.h"

namespace kavel {

// Brings the parts into the animated form whatever state they were saved in. It also drops the
// listeners, so arming has to come after this.
void RagDollController::Start() { RagDollOff(); }

void RagDollController::PrepareForRagDoll() {
  FingerDown* f = _fingerDown.get();
  if (!f) return;
  // Clears all listeners, those of other components included, so that arming twice still leaves a
  // single one.
  f->onFinger.RemoveAllListeners();
  f->onFinger.AddListener(this, &RagDollController::ArmedFingerDown);
}

void RagDollController::ArmedFingerDown(const Finger&) { RagDollOn(); }

void RagDollController::RagDollOn() {
  log::Info("Rag doll on: {}", Name());
  // The animator stops before the limbs turn dynamic, so that it does not go on placing limbs that
  // physics now moves.
  if (Animator* a = _myAnimator.get()) a->SetEnabled(false);
  _isRagDoll = true;
  if (_switchDragWithRagDoll) {
    if (DragRigidbody2D* d = _dragRigidbody.get()) d->SetEnabled(true);
  }
  for (const Ref<Object>& part : _allRagDollParts) {
    Object* limb = part.get();
    if (!limb) continue;
    if (auto* rb = limb->GetComponent<Rigidbody2D>()) {
      rb->bodyType = BodyType::Dynamic;
      // Needed because limbs may come in unsimulated, and switching off does not touch this flag.
      rb->simulated = true;
    }
    if (auto* c = limb->GetComponent<Collider2D>()) c->SetEnabled(true);
    if (auto* h = limb->GetComponent<HingeJoint2D>()) h->SetEnabled(true);
  }
  if (Object* o = NonRagGameObject.get()) o->SetActive(false);
  if (Object* o = RagGameObject.get()) o->SetActive(true);
}

void RagDollController::RagDollOff() {
  log::Info("Rag doll off: {}", Name());
  if (FingerDown* f = _fingerDown.get()) f->onFinger.RemoveAllListeners();
  if (Animator* a = _myAnimator.get()) a->SetEnabled(true);
  _isRagDoll = false;
  if (_switchDragWithRagDoll) {
    if (DragRigidbody2D* d = _dragRigidbody.get()) d->SetEnabled(false);
  }
  for (const Ref<Object>& part : _allRagDollParts) {
    Object* limb = part.get();
    if (!limb) continue;
    // Kinematic, so that the animator places the limbs again; whether they are simulated is left as is.
    if (auto* rb = limb->GetComponent<Rigidbody2D>()) rb->bodyType = BodyType::Kinematic;
    if (auto* c = limb->GetComponent<Collider2D>()) c->SetEnabled(false);
    if (auto* h = limb->GetComponent<HingeJoint2D>()) h->SetEnabled(false);
  }
  if (Object* o = NonRagGameObject.get()) o->SetActive(true);
  if (Object* o = RagGameObject.get()) o->SetActive(false);
}

KAVEL_COMPONENT(RagDollController) {
  FIELD(_isRagDoll);
  FIELD(_myAnimator);
  FIELD(_allRagDollParts);
  FIELD(_switchDragWithRagDoll);
  FIELD(_dragRigidbody);
  FIELD(_fingerDown);
  FIELD(NonRagGameObject);
  FIELD(RagGameObject);
  OPERATION(PrepareForRagDoll);
  OPERATION(RagDollOn);
  OPERATION(RagDollOff);
}

}  // namespace kavel
