#include "core/narration/marker_relay.h"

#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

// ---- StudioCallbackHandler ---------------------------------------------------------------------------

void StudioCallbackHandler::OnEnable() {
  SoundEmitter* emitter = object().GetComponent<SoundEmitter>();
  if (!emitter) {
    log::Warning("{}: StudioCallbackHandler found no SoundEmitter on its object, so no markers are relayed",
                 Path());
    return;
  }
  log::Info("StudioCallbackHandler listening to the timeline of {}", emitter->Path());
  beatCallback = emitter->Instance();
  if (!beatCallback) {
    // The emitter makes its event when it is enabled: a relay enabled before it (listed above it, or with
    // playOnEnable off) hears nothing until it is enabled again.
    log::Warning(
        "{}: its SoundEmitter plays no event yet, so no markers are relayed until it is enabled "
        "again",
        Path());
    return;
  }
  // Owned by this component: the listeners end with it even if the event outlives it.
  beatCallback.AddMarkerListener(this, [](const TimelineMarker& m) {
    log::Info("Timeline marker {}", m.name);
    RelayMarker(m.name);
  });
  beatCallback.AddBeatListener(this,
                               [](const TimelineBeat& b) { log::Info("Beat {} of bar {}", b.beat, b.bar); });
}

void StudioCallbackHandler::OnDisable() {
  beatCallback.RemoveListeners(this);
  beatCallback = {};
}

void StudioCallbackHandler::SetPaused(bool paused) {
  if (SoundEmitter* emitter = object().GetComponent<SoundEmitter>()) emitter->SetPaused(paused);
}

void StudioCallbackHandler::RelayMarker(const std::string& name) {
  // Gathered first: a receiver may activate, deactivate or destroy others while the marker goes round.
  std::vector<Ref<StudioMarkerCallback>> receivers;
  App::Current().ForEachObject(
      [&](Object& o) {
        for (StudioMarkerCallback* r : o.GetComponents<StudioMarkerCallback>()) receivers.emplace_back(r);
      },
      false);
  for (const Ref<StudioMarkerCallback>& r : receivers)
    if (StudioMarkerCallback* receiver = r.get()) receiver->OnStudioTimelineMarker(name);
}

KAVEL_COMPONENT(StudioCallbackHandler) { OPERATION(SetPaused); }

// ---- StudioMarkerCallback ----------------------------------------------------------------------------

void StudioMarkerCallback::LogTriggered(const std::string& name) const {
  log::Info("Triggered callback {} on {}", name, object().Name());
}

void StudioMarkerCallback::OnStudioTimelineMarker(std::string name) {
  if (!callback.Empty() && !marker.empty() && name == marker) {
    LogTriggered(name);
    callback();
  }
  if (!callbackWithMarker.Empty()) callbackWithMarker(name);
}

KAVEL_COMPONENT(StudioMarkerCallback) {
  FIELD(marker);
  FIELD(callback);
  FIELD(callbackWithMarker);
  OPERATION(OnStudioTimelineMarker);
}

void StudioMarkerPrefixCallback::OnStudioTimelineMarker(std::string name) {
  if (!marker.empty() && !name.starts_with(marker)) return;
  LogTriggered(name);
  if (!callback.Empty()) callback();
  if (!callbackWithMarker.Empty()) callbackWithMarker(name);
}

KAVEL_COMPONENT(StudioMarkerPrefixCallback) { BASE(StudioMarkerCallback); }

}  // namespace kavel
