/*
 * Actions run on demand: force and torque both go through Body(), which yields the rigid body or
 * null, so a missing body costs a warning and no push.
 */
#include "behaviours/motion/one_shots.h"

#include "engine/scene/log.h"

namespace kavel {

Rigidbody2D* ApplyForce::Body() {
  // An empty reference is looked up again on each call, so a body added later is still found.
  if (!rigidbody) rigidbody = GetComponent<Rigidbody2D>();
  if (!rigidbody) log::Warning("ApplyForce on {} has no Rigidbody2D to push", Name());
  return rigidbody.get();
}

void ApplyForce::ApplyForceNow() {
  if (Rigidbody2D* body = Body()) body->AddForce(force);
}

void ApplyForce::ApplyTorque(float torque) {
  if (Rigidbody2D* body = Body()) body->AddTorque(torque);
}

void CopyTransform::CopyPosition(Ref<Object> source) {
  if (Object* s = source.get()) transform().SetPosition(s->transform().position());
}

KAVEL_COMPONENT(ApplyForce) {
  FIELD(force);
  FIELD(rigidbody);
  OPERATION(ApplyForceNow);
  OPERATION(ApplyTorque);
}

KAVEL_COMPONENT(CopyTransform) { OPERATION(CopyPosition); }

}  // namespace kavel
