/*
 * Writes parameters to the emitter that plays the stage's music, which it reaches by two routes.
 * The trigger components hold a reference of their own, either handed over by
 * PopulateTriggersWithCurrentMusic or found by tag and then kept. StageMusicControls asks the
 * MusicManager for the current music on every call, so a change of music counts from the next call
 * on. The hand-over happens only in OnEnable, so the manager has to know the music before that
 * object is enabled; otherwise the spikes get none and fall back on the tag.
 */
#include "core/narration/music.h"

#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

constexpr const char* kIntensity = "Intensity";
constexpr const char* kTexture = "Texture";
constexpr float kTextureRaised = 100;  ///< "Texture" while a texture pulse lasts
constexpr float kTextureRest = 0;

std::string PathOrNone(const Component* c) { return c ? c->Path() : std::string("None"); }

}  // namespace

void MusicManager::SetCurrentMusic(Ref<SoundEmitter> music) { currentMusic = music; }
void MusicManager::ClearCurrentMusic() { currentMusic.Reset(); }
void MusicManager::OnDisable() { currentMusic.Reset(); }

KAVEL_COMPONENT(MusicManager) {
  FIELD(currentMusic);
  OPERATION(SetCurrentMusic);
  OPERATION(ClearCurrentMusic);
}

// A set emitter wins over the tag. Once it is gone, get() gives null and the search runs again; a
// failed search is not remembered, so the next call tries anew.
SoundEmitter* StudioBehaviour::FindEmitter() {
  if (SoundEmitter* e = musicEmitter.get()) return e;
  // Active objects only, in the engine's listing order; the first that carries an emitter wins.
  for (Object* o : App::Current().FindObjectsWithTag(kMusicTag)) {
    if (SoundEmitter* e = o->GetComponent<SoundEmitter>()) {
      musicEmitter = e;
      return e;
    }
  }
  return nullptr;
}

void StudioBehaviour::SetMusicParameter(const std::string& name, float value) {
  if (SoundEmitter* e = FindEmitter()) e->SetParameter(name, value);
}

KAVEL_COMPONENT(StudioBehaviour) { FIELD(musicEmitter); }

void StudioParameterSpike::Spike() {
  // The routine gets its own copies, so that a change of the fields during a spike leaves it alone.
  StartRoutine(SpikeThenReturn(parameterName, spikeValue, returnValue, delay));
}

// With spikeValue 1, returnValue 0 and delay 0.1 the parameter goes to 1 and a tenth of a second
// later to 0. Both writes look the emitter up, so the second may reach another one if the first
// has gone during the wait.
Routine StudioParameterSpike::SpikeThenReturn(std::string name, float spike, float back, float seconds) {
  SetMusicParameter(name, spike);
  co_await Seconds(seconds);
  SetMusicParameter(name, back);
}

KAVEL_COMPONENT(StudioParameterSpike) {
  BASE(StudioBehaviour);
  FIELD(spikeValue);
  FIELD(returnValue);
  FIELD(delay);
  FIELD(parameterName);
  OPERATION(Spike);
}

void StudioSetParameterValue::SetParameterValue() { SetParameterValue(value); }

void StudioSetParameterValue::SetParameterValue(float newValue) {
  // The emitter is fetched here rather than through SetMusicParameter, so that the log line
  // appears only when a value is really set.
  SoundEmitter* e = FindEmitter();
  if (!e) return;
  log::Info("Setting music parameter {} to {}", parameterName, newValue);
  e->SetParameter(parameterName, newValue);
}

KAVEL_COMPONENT(StudioSetParameterValue) {
  BASE(StudioBehaviour);
  FIELD(value);
  FIELD(parameterName);
  // The two overloads share a name, so each registration spells out its signature to pick one.
  OPERATION_AS(SetParameterValue, void());
  OPERATION_AS(SetParameterValue, void(float));
}

void PopulateTriggersWithCurrentMusic::OnEnable() {
  StageMusic* stage = object().GetComponentInParent<StageMusic>();
  // StageMusic is not a Component itself, so the path for the log needs a cast across to the
  // object's Component side; it gives null when no stage was found.
  log::Info("PopulateTriggers: stage controller is {}", PathOrNone(dynamic_cast<Component*>(stage)));
  // Without a stage the spikes keep the emitters they have.
  if (!stage) return;
  SoundEmitter* music = stage->GetCurrentMusic();
  log::Info("PopulateTriggers: current music is {}", PathOrNone(music));
  for (StudioParameterSpike* spike : object().GetComponentsInChildren<StudioParameterSpike>())
    spike->musicEmitter = music;
}

KAVEL_COMPONENT(PopulateTriggersWithCurrentMusic) {}

void StageMusicControls::UseMusicManagerOf(const Object* musicStateMachine) {
  manager_ = musicStateMachine ? musicStateMachine->GetComponent<MusicManager>() : nullptr;
}

SoundEmitter* StageMusicControls::GetCurrentMusic() const {
  MusicManager* manager = manager_.get();
  log::Info("PopulateTriggers: music manager is {}", PathOrNone(manager));
  return manager ? manager->CurrentMusic() : nullptr;
}

void StageMusicControls::SetCurrentMusicIntensity(float intensity) const {
  MusicManager* manager = manager_.get();
  if (SoundEmitter* music = manager ? manager->CurrentMusic() : nullptr)
    music->SetParameter(kIntensity, intensity);
}

void StageMusicControls::SetCurrentMusicTexture(Component& host, float duration) const {
  MusicManager* manager = manager_.get();
  SoundEmitter* music = manager ? manager->CurrentMusic() : nullptr;
  if (!music) return;
  // The routine gets a Ref to this emitter, not the manager, so the return to rest goes to the
  // music that was raised even if another has become current by then.
  host.StartRoutine(TexturePulse(Ref<SoundEmitter>(music), duration));
}

Routine StageMusicControls::TexturePulse(Ref<SoundEmitter> music, float duration) {
  music->SetParameter(kTexture, kTextureRaised);
  co_await Seconds(duration);
  // The emitter may have gone with its stage in the meantime.
  if (SoundEmitter* m = music.get()) m->SetParameter(kTexture, kTextureRest);
}

// Going by tag rather than by manager, this also reaches music that was never made current. It
// does not clear the manager's currentMusic itself.
void StageMusicControls::StopMusic() {
  std::vector<Ref<Object>> tagged;
  for (Object* o : App::Current().FindObjectsWithTag(kMusicTag)) tagged.emplace_back(o);
  // Deactivating one may run callbacks that destroy the others.
  for (const Ref<Object>& o : tagged)
    if (Object* live = o.get()) live->SetActive(false);
}

}  // namespace kavel
