#pragma once
// The game's sound: clips, sound events and the mixer behind them.
//
//   EventInstance music = Sound::Get().StartEvent("sound/garden");
//   music.AddMarkerListener(this, [](const TimelineMarker& m) { ... });   // main thread, in order
//   music.SetParameter("Intensity", 0.7f);
//
// An event's timeline follows the audio device's clock: the frames the mixer has rendered. Markers and
// beats are delivered in the Loads phase of the frame, each once and in timeline order, however many a
// slow frame passed, across loops and pauses. Without a device the game plays on silently, says so in
// one warning, and timelines follow the frame clock's game time instead.
//
// The device opens on the first sound, so that an App that never plays one never touches it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/app.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/sound_event.h"

namespace kavel {

namespace platform {
class AudioDevice;
}
class Mixer;
class Sound;
struct VoiceShared;

/// A handle to a playing event. It tests false once the event has stopped or ended.
class EventInstance {
 public:
  EventInstance() = default;
  explicit operator bool() const { return IsPlaying(); }
  bool IsPlaying() const;
  /// Stops at once; no marker arrives after this.
  void Stop();
  void SetPaused(bool paused);
  bool Paused() const;
  /// Sets where a parameter goes; it moves there at the parameter's seek speed. An unknown name is
  /// reported with the event's parameters.
  void SetParameter(std::string_view name, float value);
  /// The value the parameter has reached (not the one it is moving to).
  float GetParameter(std::string_view name) const;
  /// Seconds into the timeline (within the loop once it has looped).
  double TimelinePosition() const;
  /// Seconds played since the start, loops unwrapped, pauses excluded.
  double Played() const;
  const SoundEventDesc* Desc() const;

  /// Listeners end with `owner` (null: with the instance).
  void AddMarkerListener(const Thing* owner, std::function<void(const TimelineMarker&)> fn);
  void AddBeatListener(const Thing* owner, std::function<void(const TimelineBeat&)> fn);
  void RemoveListeners(const Thing* owner);

  bool operator==(const EventInstance&) const = default;

 private:
  friend class Sound;
  EventInstance(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// A clip playing (or just played) through the mixer; AudioSource holds these.
class ClipVoice {
 public:
  bool IsPlaying() const;
  void Stop();
  void SetVolume(float volume);
  void SetPitch(float pitch);
  /// Seconds of the clip played (pitch included), loops unwrapped.
  double Played() const;

 private:
  friend class Sound;
  std::shared_ptr<VoiceShared> voice_;  ///< null without a device
  std::shared_ptr<const AudioClip> clip_;
  double gamePlayed_ = 0;  ///< seconds, when there is no device
  float pitch_ = 1;
  bool loop_ = false;
  bool stopped_ = false;
};

class Sound final : public System {
 public:
  enum class Output {
    Device,  ///< the audio device; without one, silence on game time
    None,    ///< no device: silence on game time
    Pulled,  ///< no device: whoever calls Pull renders the output and drives the clock (tests)
  };

  Sound();
  ~Sound() override;
  /// The running App's sound.
  static Sound& Get();

  /// Chooses the output; only before the first sound plays.
  void SetOutput(Output output, int sampleRate = 48000);
  /// True when sound reaches a device (or a puller); false when it plays on game time.
  bool HasOutput();
  /// Renders `frames` frames of stereo into `out` (Pulled output only).
  void Pull(float* out, int frames);
  Mixer* mixer() { return mixer_.get(); }

  // Clips and events are loaded by content key and kept while anything holds them.
  std::shared_ptr<AudioClip> LoadClip(std::string_view key);
  /// Faults are logged as errors, or go to `errors` when it is given (the content check reads them).
  std::shared_ptr<const SoundEventDesc> LoadEvent(std::string_view key,
                                                  std::vector<std::string>* errors = nullptr);

  EventInstance StartEvent(std::string_view key);
  EventInstance StartEvent(std::shared_ptr<const SoundEventDesc> desc);
  /// Starts an event that nobody steers: it ends on its own (a looping one would never end, so that is
  /// refused).
  void PlayOneShot(std::string_view key);
  std::shared_ptr<ClipVoice> PlayClip(std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                                      bool loop);

  void SetGlobalParameter(std::string_view name, float value);
  float GlobalParameter(std::string_view name) const;

  /// Called on the platform's Background and Foreground events (the app leaving the screen and coming
  /// back): every sound and every timeline holds still in between.
  void PauseAll();
  void ResumeAll();
  bool AllPaused() const { return allPaused_; }

  void Run(Phase phase) override;
  std::vector<Phase> Phases() const override { return {Phase::Loads}; }

 private:
  friend class EventInstance;
  friend class ClipVoice;
  struct Instance;
  template <class T>
  struct Listener {
    ThingId owner;
    bool owned = false;
    std::function<void(const T&)> fn;
  };

  bool EnsureOutput();
  Instance* Find(const EventInstance& h) const;
  void Advance(Instance& in, double dt);
  void Deliver(uint32_t index, uint32_t generation);
  void PushGains(Instance& in);
  void Finish(Instance& in);

  Output output_ = Output::Device;
  int sampleRate_ = 48000;
  bool outputChosen_ = false;  ///< the device was tried (or the output fixed by its first use)
  bool allPaused_ = false;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<platform::AudioDevice> device_;  ///< closed before the mixer goes
  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<uint32_t> generations_;
  std::vector<std::weak_ptr<ClipVoice>> clips_;
  std::map<std::string, float, std::less<>> globals_;
  std::map<std::string, std::weak_ptr<const SoundEventDesc>, std::less<>> eventCache_;
  bool delivering_ = false;
};

}  // namespace kavel
