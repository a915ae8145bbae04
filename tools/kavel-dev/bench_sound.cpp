// kavel-dev bench mixer: the audio thread's cost of one second of sound, in 512-frame blocks at 48 kHz,
// with the garden's two stems and eight clips playing at once.
#include <fmt/format.h>

#include <chrono>
#include <memory>

#include "engine/scene/app.h"
#include "engine/sound/sound.h"
#include "kavel-dev/command.h"

namespace kavel {
namespace {

std::unique_ptr<App> g_app;
EventInstance g_music;

[[maybe_unused]] const bool kMixer = dev::AddWorkload("mixer", [] {
  g_app = std::make_unique<App>();
  Sound& sound = Sound::Get();
  sound.SetOutput(Sound::Output::Pulled, 48000);
  g_music = sound.StartEvent("sound/garden");
  auto tap = sound.LoadClip("sound/tap.ogg");
  for (int i = 0; i < 8; ++i) sound.PlayClip(tap, 0.5f, 1.f + 0.1f * i, true);
  return dev::Workload([] {
    static float block[512 * 2];
    auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < 48000 / 512; ++i) Sound::Get().Pull(block, 512);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  });
});

}  // namespace
}  // namespace kavel
