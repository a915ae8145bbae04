#pragma once
// The mixer: voices of one or more clips that share a playhead, mixed in float to interleaved stereo and
// clamped to [-1, 1]. Render runs on the audio thread (or on the test that pulls the output); everything
// else runs on the main thread.
//
// The lock is held only to swap control values and publish playheads, never while mixing: the audio
// thread keeps its own copy of each voice's controls for the length of a block.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/platform/audio_device.h"
#include "engine/sound/audio_clip.h"

namespace kavel {

/// What the main thread asks of a voice. Written under the mixer's lock.
struct VoiceControl {
  float volume = 1;              ///< 0..1, times every stem's gain
  float pitch = 1;               ///< playback speed; 2 plays an octave up in half the time
  std::vector<float> stemGains;  ///< one per stem, 0..1
  bool paused = false;
  bool stop = false;
};

/// What the audio thread reports of a voice. Written under the mixer's lock after each block.
struct VoiceStatus {
  double played = 0;  ///< clip frames played since the start, pauses excluded, loops unwrapped
  bool finished = false;
};

/// The main thread's side of a playing voice.
struct VoiceShared {
  VoiceControl control;
  VoiceStatus status;
};

struct VoiceStart {
  std::vector<std::shared_ptr<const AudioClip>> stems;  ///< all at one sample rate (the first stem's)
  VoiceControl control;
  double loopStart = 0;  ///< seconds
  /// Seconds; loopEnd <= loopStart plays once. What the stems hold past it (their last notes ringing
  /// out) plays over the start of the next pass, as it would ring on.
  double loopEnd = 0;
  double length = 0;  ///< seconds the voice lasts when it does not loop; 0 = its longest stem
};

class Mixer : public platform::AudioRender {
 public:
  explicit Mixer(int sampleRate);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int SampleRate() const { return sampleRate_; }

  /// Starts a voice at the first frame of the next block. Returns the shared state to steer and read it.
  std::shared_ptr<VoiceShared> Start(VoiceStart start);
  /// Changes a voice's controls (the voice ramps its gains over the next block, so no click is heard).
  template <class Fn>
  void Control(VoiceShared& v, Fn&& fn) {
    std::lock_guard lock(mutex_);
    fn(v.control);
  }
  VoiceStatus Status(const VoiceShared& v) const {
    std::lock_guard lock(mutex_);
    return v.status;
  }
  /// Stops everything: while paused, Render writes silence and no playhead moves.
  void SetPaused(bool paused);
  bool Paused() const;

  /// Mixes `frames` frames of interleaved stereo into `out` (overwriting it). Audio thread.
  void Render(float* out, int frames) override;
  /// Frames rendered while not paused: the device's clock.
  uint64_t FramesRendered() const;
  /// Frees voices that have finished; main thread, so that clips are never freed on the audio thread.
  void ReleaseFinished();

 private:
  struct Playing;
  void MixVoice(Playing& p, float* out, int frames);

  const int sampleRate_;
  mutable std::mutex mutex_;
  // Shared with the audio thread, under mutex_.
  std::vector<std::unique_ptr<Playing>> pending_;
  std::vector<std::unique_ptr<Playing>> retired_;
  bool paused_ = false;
  float masterVolume_ = 1;
  uint64_t framesRendered_ = 0;
  size_t voiceCount_ = 0;
  // The audio thread's own.
  std::vector<std::unique_ptr<Playing>> active_;
  std::vector<float> scratch_;
};

}  // namespace kavel
