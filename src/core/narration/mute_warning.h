#pragma once
// Telling the player that the device's sound is off: a warning object shown while it is muted, a
// detector of a hardware mute switch, and a text that shows the switch's state.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

/// Hears a hardware mute switch. A port that has one reports each new state to ReportMuteSwitch as
/// "True" or "False"; a desktop has none, so there it never changes and reads not muted.
class MuteSwitchDetector : public Component {
 public:
  EventList<bool> onMuteSwitchChanged;  ///< the new state, true for muted

  /// The state last reported; false until a report arrives.
  bool isMuted() const { return muted_; }
  /// Takes the platform's report, "True" or "False"; anything else is refused with a warning.
  void ReportMuteSwitch(std::string state);

 private:
  bool muted_ = false;
};

/// Shows its warning object while the device is muted, by its switch or by its own setting.
class CheckForMutedDevice : public Component {
 public:
  Ref<MuteSwitchDetector> muteDetector;
  Ref<Object> muteWarning;

  /// Shows or hides the warning for the state now; nothing without a warning object.
  void RefreshState();

 private:
  void OnEnable() override;
};

/// A text that follows the mute switch: the text it was made with, followed by "True" or "False". It
/// hides its object on its first frame. It listens to its detector, and stage data may bind the
/// detector's event to OnMuteSwitchChanged as well (setting the text twice changes nothing).
class MuteSwitchText : public Component {
 public:
  Ref<MuteSwitchDetector> detector;

  void OnMuteSwitchChanged(bool muted);

 private:
  void Awake() override;
  void Start() override;
  void TakeInitialText();
  std::string initialText_;
  bool tookInitialText_ = false;
};

}  // namespace kavel
