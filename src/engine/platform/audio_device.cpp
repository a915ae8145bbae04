#include "engine/platform/audio_device.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace kavel::platform {

namespace {
// 512 frames at 48 kHz is about 11 ms: markers arrive no more than a block ahead of what is heard.
constexpr int kBlockFrames = 512;
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(int sampleRate, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = &AudioDevice::Callback;
  want.userdata = d.get();
  SDL_AudioSpec have{};
  // Float stereo is what the mixer writes, so SDL converts when the hardware wants another format; a
  // different rate is taken as it is, and the mixer resamples to it.
  d->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (d->id_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  d->rate_ = have.freq;
  d->block_ = have.samples;
  return d;
}

AudioDevice::~AudioDevice() {
  if (id_ == 0) return;
  SDL_CloseAudioDevice(id_);  // waits for a callback in progress
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Attach(AudioRender* render) {
  SDL_LockAudioDevice(id_);
  render_ = render;
  SDL_UnlockAudioDevice(id_);
  SDL_PauseAudioDevice(id_, 0);
}

void AudioDevice::SetPaused(bool paused) { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  if (!d->render_) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  d->render_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace kavel::platform
