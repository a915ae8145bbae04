/*
 * Writes configured values into a named animator parameter: first the initial one, when the
 * component is enabled or starts, then others as its operations are called. The methods look the
 * animator up through its reference at the time of the call and return quietly when it is gone.
 * The current value lives in the animator and not here, so toggling and counting read it back
 * first. The blocks at the end register the fields and operations by name.
 */
#include "behaviours/animator/animator_properties.h"

#include "engine/scene/log.h"

namespace kavel {

void SetAnimatorBoolProperty::OnEnable() {
  Animator* a = animator.get();
  if (!a) return;
  log::Info("Setting initial animation state {} to {}", property, initialValue);
  a->SetBool(property, initialValue);
}

void SetAnimatorBoolProperty::Set(bool value) {
  if (Animator* a = animator.get()) a->SetBool(property, value);
}

void SetAnimatorBoolProperty::TogglePropertyNoWait() {
  if (Animator* a = animator.get()) a->SetBool(property, !a->GetBool(property));
}

void SetAnimatorIntProperty::Start() {
  Animator* a = animator.get();
  if (!a) return;
  log::Info("Setting initial animation state {} to {}", property, initialValue);
  a->SetInteger(property, initialValue);
}

// Keeping the value means that a call made before Start is not undone by it: Start then sets this
// same value. It also moves the number a later reader of initialValue sees. Without an animator
// neither is changed.
void SetAnimatorIntProperty::SetPropertyValue(int value) {
  Animator* a = animator.get();
  if (!a) return;
  a->SetInteger(property, value);
  initialValue = value;
}

void SetAnimatorFloatProperty::Start() {
  Animator* a = animator.get();
  if (!a) return;
  log::Info("Setting initial animation state {} to {}", property, initialValue);
  a->SetFloat(property, initialValue);
}

// Leaves initialValue alone, unlike the integer form.
void SetAnimatorFloatProperty::SetPropertyValue(float value) {
  if (Animator* a = animator.get()) a->SetFloat(property, value);
}

void IncrementAnimatorInt::Start() {
  Animator* a = animator.get();
  if (!a) return;
  log::Info("Setting initial animation state {} to {}", property, initialValue);
  a->SetInteger(property, initialValue);
}

void IncrementAnimatorInt::IncrementInteger() {
  Animator* a = animator.get();
  if (!a) return;
  int n = a->GetInteger(property);
  // Tests the count about to be written. With callbackAfter 3 and a count of 2, the callback runs
  // while the animator still holds 2, and 3 is written afterwards.
  if (callbackAfter > 0 && n + 1 >= callbackAfter) {
    callback();
    // The callback may have destroyed the animator.
    a = animator.get();
    if (!a) return;
  }
  a->SetInteger(property, n + 1);
}

// Goes back to initialValue, not to 0; the callback then waits until the count has climbed to
// callbackAfter again.
void IncrementAnimatorInt::ResetInteger() {
  if (Animator* a = animator.get()) a->SetInteger(property, initialValue);
}

KAVEL_COMPONENT(SetAnimatorBoolProperty) {
  FIELD(animator);
  FIELD(property);
  FIELD(initialValue);
  OPERATION(SetPropertyTrue);
  OPERATION(SetPropertyTrueNoWait);
  OPERATION(SetPropertyFalse);
  OPERATION(SetPropertyFalseNoWait);
  OPERATION(TogglePropertyNoWait);
  OPERATION(SetInitialValue);
}

KAVEL_COMPONENT(SetAnimatorIntProperty) {
  FIELD(animator);
  FIELD(property);
  FIELD(initialValue);
  OPERATION(SetPropertyValue);
}

KAVEL_COMPONENT(SetAnimatorFloatProperty) {
  FIELD(animator);
  FIELD(property);
  FIELD(initialValue);
  OPERATION(SetPropertyValue);
}

KAVEL_COMPONENT(IncrementAnimatorInt) {
  FIELD(animator);
  FIELD(property);
  FIELD(initialValue);
  FIELD(callbackAfter);
  FIELD(callback);
  OPERATION(IncrementInteger);
  OPERATION(ResetInteger);
}

}  // namespace kavel
