#pragma once
// Fingers from the pointer events of the platform, and the finger events of the whole game.
//
// Every frame, in the input phase: fingers go down, move and lift as the events say; then every finger
// that is still down gets an update. A finger lifted soon enough and near enough to where it went down is
// a tap, and quick taps near each other count up (double taps). The mouse is a finger while its button
// is held. A Ctrl-click leaves its finger resting where the button is let go, until a click on it lifts
// it, so that one mouse can hold several fingers down. A lost focus, a move to the background or a
// cancelled touch lifts fingers without a tap.
//
// TouchInput components hold the settings. Several may exist: they are used one at a time, the one
// enabled first being the main instance while it stays enabled. Without one, the defaults hold. A puzzle
// that wants settings of its own disables the others and enables its own, then gives them back.
//
// The input-source switches say which pointers make fingers. On a desktop the mouse is the touch screen:
// it makes fingers while either `useMouse` or `useTouch` is on, so a puzzle that takes touch only still
// plays with a mouse. `useSimulatedTouch` lets Ctrl-clicks leave resting fingers (one mouse holding
// several fingers down); switched off, a Ctrl-click is an ordinary click. The platform reports no hovering
// pointer, so `useHover` is kept for those who save and restore the switches but makes no finger.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

/// The settings with their defaults. Distances are fractions of the screen's height, so that a tap
/// means the same on a phone and in a desktop window.
struct TouchSettings {
  float tapThreshold = 0.25f;         ///< seconds: a finger lifted within this may be a tap
  float tapDistance = 0.03f;          ///< a tap's finger moves less than this from where it went down
  float multiTapInterval = 0.3f;      ///< seconds from one tap to the next finger down for a double tap
  float multiTapDistance = 0.06f;     ///< how near the next tap must be to count on
  float restingPickDistance = 0.04f;  ///< a click this near a resting finger lifts it
  bool useHover = false;
  bool useMouse = true;
  bool useTouch = true;
  bool useSimulatedTouch = true;
};

class TouchInput : public Component {
 public:
  float tapThreshold = TouchSettings{}.tapThreshold;
  float tapDistance = TouchSettings{}.tapDistance;
  float multiTapInterval = TouchSettings{}.multiTapInterval;
  float multiTapDistance = TouchSettings{}.multiTapDistance;
  float restingPickDistance = TouchSettings{}.restingPickDistance;
  bool useHover = TouchSettings{}.useHover;
  bool useMouse = TouchSettings{}.useMouse;
  bool useTouch = TouchSettings{}.useTouch;
  bool useSimulatedTouch = TouchSettings{}.useSimulatedTouch;

  /// The instance in use: the earliest enabled that is still enabled, or null.
  static TouchInput* Main();
  static std::vector<TouchInput*> Instances();
  /// What the frame uses: the main instance's settings, or the defaults.
  static TouchSettings CurrentSettings();

  /// The fingers that are down now, in the order they went down.
  static const std::vector<Finger>& Fingers();
  /// A finger that is down, by index; the pointer is good until the next input phase.
  static const Finger* FindFinger(int index);

  // The finger events of the whole game. Code listens with AddListener(owner, ...); the listener ends
  // with its owner.
  static EventList<const Finger&>& OnFingerDown();
  static EventList<const Finger&>& OnFingerUpdate();  ///< every frame for every finger that is down
  static EventList<const Finger&>& OnFingerUp();
  static EventList<const Finger&>& OnFingerTap();  ///< right after the up of a finger that tapped

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Passes the finger events on to event lists of stage data while it is enabled:
///   FingerEvents: {onTap: ["/Robin:AvatarInputController TapListener"]}
class FingerEvents : public Component {
 public:
  bool ignoreStartedOverGui = true;  ///< fingers that went down on the interface are left to it
  int requiredTapCount = 0;          ///< 0: every tap; else only taps that count exactly this many
  EventList<const Finger&> onDown;
  EventList<const Finger&> onUpdate;
  EventList<const Finger&> onUp;
  EventList<const Finger&> onTap;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Wanted(const Finger& f) const { return !(ignoreStartedOverGui && f.startedOverGui); }
  void FingerDown(const Finger& f);
  void FingerUpdate(const Finger& f);
  void FingerUp(const Finger& f);
  void FingerTap(const Finger& f);
};

}  // namespace kavel
