#pragma once
// The music glue: which emitter is the stage's current music, components that set or spike a
// parameter of a music emitter, and the stage's own music operations.
//
// A music emitter is a SoundEmitter on an object tagged "Music". A component that has no emitter set
// takes the first active one of those.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/sound/sound_emitter.h"

namespace kavel {

/// The tag of the objects that carry music emitters.
inline constexpr std::string_view kMusicTag = "Music";

/// Remembers which emitter is the current music. It lives on the music state machine's object, whose
/// events set and clear it; disabling it forgets the music.
class MusicManager : public Component {
 public:
  Ref<SoundEmitter> currentMusic;  ///< set at run time; empty when none

  void SetCurrentMusic(Ref<SoundEmitter> music);
  void ClearCurrentMusic();
  /// The current music, or null (also once its emitter is gone).
  SoundEmitter* CurrentMusic() const { return currentMusic.get(); }

 private:
  void OnDisable() override;
};

/// Sets parameters of a music emitter. Before every change it looks for an emitter tagged "Music" when
/// none is set, and keeps the one it found.
class StudioBehaviour : public Component {
 public:
  Ref<SoundEmitter> musicEmitter;  ///< looked up by tag when empty

 protected:
  /// The emitter, found by tag when none is set; null when there is none.
  SoundEmitter* FindEmitter();
  /// Sets the parameter on the emitter's current event; nothing without an emitter.
  void SetMusicParameter(const std::string& name, float value);
};

/// Raises a parameter to spikeValue and, delay seconds later, sets it to returnValue. Spikes started
/// during another run side by side.
class StudioParameterSpike : public StudioBehaviour {
 public:
  float spikeValue = 0;
  float returnValue = 0;
  float delay = 0.1f;  ///< seconds of game time
  std::string parameterName;

  void Spike();

 private:
  Routine SpikeThenReturn(std::string name, float spike, float back, float seconds);
};

/// Sets a parameter of a music emitter to a value.
class StudioSetParameterValue : public StudioBehaviour {
 public:
  float value = 0;
  std::string parameterName;

  /// Sets the parameter to `value`.
  void SetParameterValue();
  void SetParameterValue(float newValue);
};

/// The music side of a stage, as the glue sees it. The stage controller implements it, so that the
/// glue needs nothing of the stage folder.
class StageMusic {
 public:
  virtual ~StageMusic() = default;
  /// The current music of the stage's music manager, or null.
  virtual SoundEmitter* GetCurrentMusic() = 0;
};

/// Each time it is enabled, hands the stage's current music (even none) to every spike on its object
/// and its active descendants. A spike left with none looks for a tagged emitter itself.
class PopulateTriggersWithCurrentMusic : public Component {
 private:
  void OnEnable() override;
};

/// The stage controller's music operations, kept as a member of it:
///
///   SoundEmitter* GetCurrentMusic() override { return music_.GetCurrentMusic(); }
///   void SetCurrentMusicIntensity(float intensity) { music_.SetCurrentMusicIntensity(intensity); }
///   void SetCurrentMusicTexture(float duration) { music_.SetCurrentMusicTexture(*this, duration); }
///   void StopMusic() { StageMusicControls::StopMusic(); }
///
/// UseMusicManagerOf is called when the music state machine is handed to the stage.
class StageMusicControls {
 public:
  /// Takes the MusicManager on the music state machine's object (none when it has none, or for null).
  void UseMusicManagerOf(const Object* musicStateMachine);
  MusicManager* Manager() const { return manager_.get(); }

  /// The manager's current music, or null; logs the manager it asked.
  SoundEmitter* GetCurrentMusic() const;
  /// Sets "Intensity" of the current music; nothing without one.
  void SetCurrentMusicIntensity(float intensity) const;
  /// Sets "Texture" of the current music to 100 and, `duration` seconds later, back to 0, on the
  /// emitter that was current at the start. The wait runs on `host` and ends with its object.
  void SetCurrentMusicTexture(Component& host, float duration) const;
  /// Deactivates every object tagged "Music".
  static void StopMusic();

 private:
  static Routine TexturePulse(Ref<SoundEmitter> music, float duration);
  Ref<MusicManager> manager_;
};

}  // namespace kavel
