#pragma once
// The sound timeline's markers as game events. A StudioCallbackHandler beside a SoundEmitter hands every
// marker of the emitter's event to every marker receiver on an active object; receivers fire their event
// lists on an exact name or a prefix, and pass every name on to a handler that takes one.
//
//   - name: Song
//     SoundEmitter: {event: sound/shore}
//     StudioCallbackHandler: {}              # after the emitter: it listens to the event playing now
//   - name: Bell
//     StudioMarkerCallback: {marker: Bell, callback: ["/Bell/Ring:TweenAnimation Restart"]}
//
// The sound system delivers markers on the main thread at the start of the frame, in timeline order, once
// each (across loops, pauses and slow frames), so receivers may touch the scene directly.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_emitter.h"

namespace kavel {

/// Relays the markers of the event that the SoundEmitter on its object plays when the relay is enabled.
/// A new event of the emitter (Play again) needs a new enabling.
class StudioCallbackHandler : public Component {
 public:
  /// Pauses or resumes the event that the emitter on this object plays now.
  void SetPaused(bool paused);

  /// Hands a marker to every receiver on an active object, enabled or not, in the engine's order.
  static void RelayMarker(const std::string& name);

 private:
  void OnEnable() override;
  void OnDisable() override;

  EventInstance beatCallback;  ///< the event listened to; empty when none
};

/// Fires `callback` on a marker of exactly the name `marker`, and `callbackWithMarker` on every marker.
class StudioMarkerCallback : public Component {
 public:
  std::string marker;                         ///< the name to match; empty: no exact match ever
  EventList<> callback;                       ///< on a match
  EventList<std::string> callbackWithMarker;  ///< with every marker name received

  virtual void OnStudioTimelineMarker(std::string name);

 protected:
  void LogTriggered(const std::string& name) const;
};

/// Reacts only to markers whose names begin with `marker` (every marker when it is empty), with both lists.
class StudioMarkerPrefixCallback : public StudioMarkerCallback {
 public:
  void OnStudioTimelineMarker(std::string name) override;
};

}  // namespace kavel
