#pragma once
// Screen-orientation gating: fixing or limiting the screen's auto-rotation, a turn-your-phone prompt that
// shows until the device is held the required way, and the one checker that reads the device's own
// orientation from its accelerometer.
//
// Orientation numbers (stage data uses them): 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right; for the device also 5 face up, 6 face down, 0 not determined; for the screen 5 is
// auto-rotation. The portrait family is 1 and 2, the landscape family 3 and 4.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/states/state_machine.h"

namespace kavel {

namespace orientation {
/// 1 and 2.
bool IsPortrait(int o);
/// 3 and 4.
bool IsLandscape(int o);
/// Allows auto-rotation to both orientations of the family of `o`, forbids the other family; false (and
/// nothing changed) when `o` is not 1 to 4.
bool LockToFamily(int o);
}  // namespace orientation

/// When it starts: locks auto-rotation to the family of `requiredOrientation`, turns the screen to it
/// (portrait, or landscape left), and half a second later lets it turn by itself within the family.
class ForceOrientation : public Component {
 public:
  int requiredOrientation = 1;  ///< 1 to 4; anything else does nothing

 protected:
  void Start() override;

 private:
  Routine AutoRotateSoon();
};

/// When enabled: the same lock as ForceOrientation, without turning the screen.
class OrientationDefault : public Component {
 public:
  int requiredOrientation = 1;  ///< 1 to 4; anything else does nothing

 protected:
  void OnEnable() override;
};

/// A prompt asking the player to turn the device. It shows while its `hider` is off.
class TurnPrompt : public Component {
 public:
  Ref<Object> hider;  ///< an object that, when active, hides the prompt

  /// Activates the hider (the prompt goes away).
  void Hide();

 protected:
  void OnEnable() override;
};

/// Watches the screen until it shows the required family, then shows its objects, tells its state
/// machine "Oriented", locks auto-rotation to that family and switches itself off. Turning away before
/// that tells "Disoriented" and brings the turn prompt back.
class OrientationActivator : public Component {
 public:
  int requiredOrientation = 3;               ///< 1 to 4; anything else watches nothing
  std::vector<Ref<Object>> objects;          ///< shown when oriented, hidden when not; empty ones skipped
  Ref<TurnPrompt> turnPrompt;                ///< may be empty
  Ref<StateMachine> stateMachine;            ///< told "Oriented" / "Disoriented"; may be empty
  Ref<OrientationActivator> parentOrientor;  ///< hides its objects once this one is oriented
  bool isRequiredOrientation = false;        ///< the match last seen (starts false: no news at first)

  /// Shows (or hides) the objects, by the rule of the prompt: see the .cpp.
  void ShowObjects(bool show);

 protected:
  void OnEnable() override;
  void Update() override;
};

/// The run's single reader of the device's own orientation. A second one destroys its object.
class OrientationChecker : public Component {
 public:
  bool hasGyro = false;  ///< always false: the gyroscope is not used

  static OrientationChecker* Instance();

  bool HasGyroscope() const { return hasGyro; }
  /// The device's orientation (0 to 6) from the accelerometer; the screen's without one.
  int GetRotation() const;
  /// 1..4 to "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight"; else "Unknown".
  static std::string OrientationToString(int o);
  /// As OrientationToString, and 5 "FaceUp", 6 "FaceDown".
  static std::string DeviceOrientationToString(int o);

 protected:
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace kavel
