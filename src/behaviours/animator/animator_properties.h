#pragma once
// Driving one named parameter of an animator from stage data and code: a flag, an integer, a float, a
// counter that calls back once it reaches a number. Each does nothing without its animator.
#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

/// Sets, clears or toggles one bool parameter, and sets it to initialValue on every enabling.
class SetAnimatorBoolProperty : public Component {
 public:
  Ref<Animator> animator;
  std::string property;  ///< the parameter's name
  bool initialValue = false;

  void SetPropertyTrue() { Set(true); }
  void SetPropertyFalse() { Set(false); }
  // The same as the above: stage data names both.
  void SetPropertyTrueNoWait() { Set(true); }
  void SetPropertyFalseNoWait() { Set(false); }
  /// Sets the flag to the opposite of what the animator holds now.
  void TogglePropertyNoWait();
  /// Changes the value the next enabling sets; the animator is left as it is.
  void SetInitialValue(bool value) { initialValue = value; }

 protected:
  void OnEnable() override;

 private:
  void Set(bool value);
};

/// Sets one integer parameter to initialValue on its first frame.
class SetAnimatorIntProperty : public Component {
 public:
  Ref<Animator> animator;
  std::string property;
  int initialValue = 0;

  /// Sets the integer, and keeps the value as initialValue.
  void SetPropertyValue(int value);

 protected:
  void Start() override;
};

/// Sets one float parameter to initialValue on its first frame.
class SetAnimatorFloatProperty : public Component {
 public:
  Ref<Animator> animator;
  std::string property;
  float initialValue = 0;

  void SetPropertyValue(float value);

 protected:
  void Start() override;
};

/// Counts one integer parameter up from initialValue (set on its first frame); the increment that brings it
/// to callbackAfter, and every one after, runs callback first.
class IncrementAnimatorInt : public Component {
 public:
  Ref<Animator> animator;
  std::string property;
  int initialValue = 0;
  int callbackAfter = 0;  ///< the count at which callback starts to run; 0 or less: never
  EventList<> callback;

  void IncrementInteger();
  void ResetInteger();

 protected:
  void Start() override;
};

}  // namespace kavel
