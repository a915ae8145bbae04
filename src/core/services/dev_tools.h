#pragma once
// Small developer tools for stage data, and empty components that older stage data still names.
//
//   TestStateMachines: {myStateMachine: ../Story, states: [Meadow, River]}   # keys 1, 2 force them
//   SetFrameRate: {feedBack: ../Label}            # SetRate 30 from a button's event list
//   screenshot: {}                                # the space key saves shot_<seconds>.png
//   OnLeaveAreaHandler: {}                        # logs its contacts
#include <string>
#include <vector>

#include "engine/physics/contacts.h"
#include "engine/scene/component.h"
#include "engine/states/state_machine.h"
#include "engine/ui/text.h"

namespace kavel {

/// Digit key k (1 to 9) triggers the machine towards `states[k - 1]`; digits past the list do nothing.
class TestStateMachines : public Component {
 public:
  Ref<StateMachine> myStateMachine;
  std::vector<std::string> states;  ///< state ids, for keys 1, 2, ...

 protected:
  void Update() override;
};

class SetFrameRate : public Component {
 public:
  Ref<ui::Text> feedBack;  ///< shows the rate set; may be empty

  /// Sets the target frame rate to `rate` frames a second, the fraction dropped (0: the display's).
  void SetRate(float rate);
};

/// The space key saves a picture of the screen to the data folder, as "shot_" + Unix seconds + ".png".
class screenshot : public Component {
 public:
  bool TakeAShot = false;  ///< kept for stage data; nothing reads it while the game runs

 protected:
  void Update() override;
};

/// Logs the trigger areas and the contacts of its object's collider.
class OnLeaveAreaHandler : public Component, public ContactListener2D {
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;
};

class TestCompression : public Component {};
class NewBehaviourScript : public Component {};
class InteractiveObject : public Component {
 public:
  Ref<Object> LockToSpline;  ///< a walk spline; nothing reads it
};

}  // namespace kavel
