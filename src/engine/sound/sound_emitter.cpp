/*
 * Ties one event instance to the component's life: enabling may start it, disabling may stop it,
 * and destruction stops it whatever the flags say. The other calls go to the handle in instance_.
 */
#include "engine/sound/sound_emitter.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void SoundEmitter::Play() {
  // Stopping comes before the name check, so Play with an empty event still silences what was
  // playing.
  instance_.Stop();
  if (event.empty()) {
    log::Warning("{}: SoundEmitter has no event to play", Path());
    return;
  }
  instance_ = Sound::Get().StartEvent(event);
}

void SoundEmitter::Stop() {
  instance_.Stop();
  instance_ = {};
}

void SoundEmitter::SetPaused(bool paused) { instance_.SetPaused(paused); }

void SoundEmitter::SetParameter(std::string name, float value) {
  if (!instance_) {
    log::Info("{}: no event plays, so parameter {} stays unset", Path(), name);
    return;
  }
  instance_.SetParameter(name, value);
}

void SoundEmitter::OnEnable() {
  if (playOnEnable) Play();
}

void SoundEmitter::OnDisable() {
  if (stopOnDisable) Stop();
}

void SoundEmitter::OnDestroy() { Stop(); }

KAVEL_COMPONENT(SoundEmitter) {
  FIELD(event);
  FIELD(playOnEnable);
  FIELD(stopOnDisable);
  OPERATION(Play);
  OPERATION(Stop);
  OPERATION(SetPaused);
  OPERATION(SetParameter);
}

}  // namespace kavel
