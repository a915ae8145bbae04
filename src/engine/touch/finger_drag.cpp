/*
 * Reports finger-downs, and pulls physics bodies after a finger. Both components use DownOn to
 * test what lies under the finger. DragRigidbody2D takes hold in TryHold, which sets up and
 * enables a TargetJoint2D; FixedUpdate then only moves the joint's target, and Release switches
 * the joint off. fingerIndex_ says whether a hold exists, and pull_ keeps the joint between holds.
 */
#include "engine/touch/finger_drag.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/touch/screen.h"
#include "engine/touch/touch_input.h"

namespace kavel {

namespace {

/// Whether the finger went down on a collider that `accept` takes, looking past nothing but other
/// colliders (the interface hides what lies under it).
template <class Fn>
bool DownOn(const Finger& f, Fn accept) {
  for (const screen::Hit& h : screen::PickAll(f.screenPosition)) {
    if (h.canvas) return false;
    // A collider that is not accepted is passed over, so the wanted one need not be in front.
    if (Collider2D* c = h.collider.get(); c && accept(*c)) return true;
  }
  return false;
}

}  // namespace

// ---- FingerDown ----

void FingerDown::OnEnable() { TouchInput::OnFingerDown().AddListener(this, &FingerDown::Down); }

void FingerDown::OnDisable() { TouchInput::OnFingerDown().RemoveListeners(this); }

void FingerDown::Down(const Finger& f) {
  if (ignoreStartedOverGui && f.startedOverGui) return;
  if (onlyOverThis) {
    Object& self = object();
    bool over = DownOn(f, [&](Collider2D& c) { return c.object().IsChildOf(self); });
    if (!over) return;
  }
  onFinger(f);
}

KAVEL_COMPONENT(FingerDown) {
  FIELD(ignoreStartedOverGui);
  FIELD(onlyOverThis);
  FIELD(onFinger);
}

// ---- DragRigidbody2D ----

Rigidbody2D* DragRigidbody2D::Body() const { return body ? body.get() : GetComponent<Rigidbody2D>(); }

glm::vec2 DragRigidbody2D::FingerPoint(const Finger& f, const Rigidbody2D& rb) const {
  return glm::vec2(f.GetWorldPosition(rb.transform().position().z));
}

void DragRigidbody2D::OnEnable() {
  fingerIndex_.reset();
  TouchInput::OnFingerDown().AddListener(this, &DragRigidbody2D::Down);
  TouchInput::OnFingerUp().AddListener(this, &DragRigidbody2D::Up);
  // What switched it on may go on to make the body touchable (enable its colliders) in the same call:
  // fingers already down are looked at in the next physics step.
  lookForFinger_ = true;
}

void DragRigidbody2D::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerUp().RemoveListeners(this);
  lookForFinger_ = false;
  Release();
}

void DragRigidbody2D::Release() {
  fingerIndex_.reset();
  // The joint is disabled rather than removed, so the next hold can use it again.
  if (TargetJoint2D* j = pull_.get()) j->SetEnabled(false);
}

void DragRigidbody2D::Down(const Finger& f) {
  if (!fingerIndex_) TryHold(f);
}

void DragRigidbody2D::Up(const Finger& f) {
  if (fingerIndex_ && *fingerIndex_ == f.index) Release();
}

bool DragRigidbody2D::TryHold(const Finger& f) {
  Rigidbody2D* rb = Body();
  // Fingers that started on the interface are refused even without requireHit.
  if (!rb || f.startedOverGui) return false;
  if (requireHit && !DownOn(f, [&](Collider2D& c) { return c.attachedRigidbody() == rb; })) return false;
  TargetJoint2D* j = pull_.get();
  // The remembered joint serves only while it sits on the current body's object. After a change of
  // body, one is found or added there.
  if (!j || &j->object() != &rb->object()) {
    j = rb->object().GetComponent<TargetJoint2D>();
    if (!j) {
      j = rb->object().AddComponent<TargetJoint2D>();
      j->SetEnabled(false);
    }
    pull_ = j;
  }
  glm::vec2 at = FingerPoint(f, *rb);
  j->SetEnabled(false);  // joins the world afresh, holding the point under the finger
  // The anchor is in the body's local space and the target in world space. Both start at the same
  // point, so the spring is unstretched when the hold begins.
  j->anchor = glm::vec2(rb->transform().InverseTransformPoint(glm::vec3(at, rb->transform().position().z)));
  j->target = at;
  j->frequency = frequency;
  j->dampingRatio = dampingRatio;
  // Scaling by mass lets light and heavy bodies be pulled equally hard: 1000 with a mass of 2
  // allows a force of 2000. A negative setting counts as 0.
  j->maxForce = std::max(0.f, maxAcceleration) * rb->mass;
  j->SetEnabled(true);
  fingerIndex_ = f.index;
  return true;
}

void DragRigidbody2D::FixedUpdate() {
  if (lookForFinger_) {
    // The search lasts one step. If no finger takes hold in it, only a new finger-down can.
    lookForFinger_ = false;
    if (!fingerIndex_)
      for (const Finger& f : TouchInput::Fingers())
        if (TryHold(f)) break;
  }
  if (!fingerIndex_) return;
  const Finger* f = TouchInput::FindFinger(*fingerIndex_);
  Rigidbody2D* rb = Body();
  TargetJoint2D* j = pull_.get();
  // The finger, the body or the joint may have gone since the last step, and the hold cannot go on
  // without all three.
  if (!f || !rb || !j) {
    Release();
    return;
  }
  glm::vec2 target = FingerPoint(*f, *rb);
  if (maxDistance > 0) {
    // Measured from the held point, not the body's centre. With maxDistance 2, a held point at (0,
    // 0) and a finger at (3, 0) end the hold.
    glm::vec2 held = glm::vec2(rb->transform().TransformPoint(glm::vec3(j->anchor, 0)));
    if (glm::distance(held, target) > maxDistance) {
      Release();
      return;
    }
  }
  j->target = target;
}

KAVEL_COMPONENT(DragRigidbody2D) {
  FIELD(body);
  FIELD(requireHit);
  FIELD(frequency);
  FIELD(dampingRatio);
  FIELD(maxDistance);
  FIELD(maxAcceleration);
  OPERATION(Release);
}

}  // namespace kavel
