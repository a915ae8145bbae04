#pragma once
// Relays of named calls: a message sent to an object, and keyed events from animation clips.
#include <map>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

/// Runs onRecieved when its object is sent the message "OnMessage" (or an event list calls it).
class MessageReceiver : public Component {
 public:
  EventList<> onRecieved;

  void OnMessage();
};

/// The event lists of an AnimationCallbackHandler, by the key its animation events pass.
using AnimationCallbacks = std::map<std::string, EventList<>>;

/// Runs the event list of the key an animation event passes to HandleAnimation.
///
///   AnimationCallbackHandler:
///     callbacks: {Landed: ["/Dust SetActive true"], Flap: ["Wing:PlayAudio Play"]}
class AnimationCallbackHandler : public Component {
 public:
  AnimationCallbacks callbacks;

  /// Runs callbacks[key]; an unknown key is warned about.
  void HandleAnimation(std::string key);
};

}  // namespace kavel
