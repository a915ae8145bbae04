#pragma once
// The audio device, opened through SDL. Internal to the sound folder: audio_device.cpp is the one file
// of the engine outside the platform folder that calls SDL, and only its audio functions.
#include <memory>
#include <string>

namespace kavel {

class Mixer;

class AudioDevice {
 public:
  /// Opens the default device for float stereo near `sampleRate`, paused. Null with `error` set when
  /// there is none.
  static std::unique_ptr<AudioDevice> Open(int sampleRate, std::string& error);
  ~AudioDevice();

  /// The rate the device actually runs at.
  int SampleRate() const { return rate_; }
  /// The mixer that the device's thread renders; the device starts playing once it has one.
  void Attach(Mixer* mixer);
  void SetPaused(bool paused);
  /// Frames per callback.
  int BlockFrames() const { return block_; }

 private:
  AudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);

  unsigned id_ = 0;
  int rate_ = 0;
  int block_ = 0;
  Mixer* mixer_ = nullptr;  ///< read on the device thread; set while the device is paused
};

}  // namespace kavel
