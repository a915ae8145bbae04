#pragma once
// The audio device, opened through SDL. The sound folder's mixer renders into it from the device's
// thread.
#include <memory>
#include <string>

namespace kavel::platform {

/// What the device's thread asks for sound: `frames` frames of float stereo.
class AudioRender {
 public:
  virtual ~AudioRender() = default;
  virtual void Render(float* out, int frames) = 0;
};

class AudioDevice {
 public:
  /// Opens the default device for float stereo near `sampleRate`, paused. Null with `error` set when
  /// there is none.
  static std::unique_ptr<AudioDevice> Open(int sampleRate, std::string& error);
  ~AudioDevice();

  /// The rate the device actually runs at.
  int SampleRate() const { return rate_; }
  /// The mixer that the device's thread renders; the device starts playing once it has one.
  void Attach(AudioRender* render);
  void SetPaused(bool paused);
  /// Frames per callback.
  int BlockFrames() const { return block_; }

 private:
  AudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);

  unsigned id_ = 0;
  int rate_ = 0;
  int block_ = 0;
  AudioRender* render_ = nullptr;  ///< read on the device thread; set under the device's lock
};

}  // namespace kavel::platform
