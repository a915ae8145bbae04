#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/narration/marker_relay.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_emitter.h"

namespace kavel {
namespace {

using namespace std::chrono_literals;

/// What reached one receiver's lists.
struct Heard {
  std::vector<std::string> callback, withMarker;
};

template <class T>
T* AddReceiver(Object* o, std::string marker, Heard& heard) {
  T* r = o->AddComponent<T>();
  r->marker = std::move(marker);
  r->callback.AddListener(o, [&heard, r] { heard.callback.push_back(r->marker); });
  r->callbackWithMarker.AddListener(o, [&heard](std::string name) { heard.withMarker.push_back(name); });
  return r;
}

TEST(MarkerRelay, ReceiversMatchExactlyOrByPrefixAndPassEveryNameOn) {
  App app;
  struct Case {
    const char* what;
    bool prefix;
    const char* marker;
    std::vector<std::string> callback, withMarker;  // after the markers below
  };
  const std::vector<std::string> markers = {"Note", "Note1", "Lyric:shore_song_1", "String:2"};
  const std::vector<Case> cases = {
      {"exact", false, "Note1", {"Note1"}, markers},
      {"exact, empty: never fires, passes all", false, "", {}, markers},
      {"prefix", true, "Note", {"Note", "Note"}, {"Note", "Note1"}},
      {"prefix, empty: fires for every name", true, "", {"", "", "", ""}, markers},
      {"prefix that nothing begins with: drops all", true, "Truth:", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = Object::Create(c.what);
    Heard heard;
    if (c.prefix)
      AddReceiver<StudioMarkerPrefixCallback>(o, c.marker, heard);
    else
      AddReceiver<StudioMarkerCallback>(o, c.marker, heard);
    for (const std::string& m : markers) StudioCallbackHandler::RelayMarker(m);
    EXPECT_EQ(heard.callback, c.callback);
    EXPECT_EQ(heard.withMarker, c.withMarker);
    Object::DestroyImmediate(o);
  }

  // Every receiver on an active object hears it, enabled or not; one on an inactive object does not.
  Heard on, disabled, inactive;
  AddReceiver<StudioMarkerCallback>(Object::Create("On"), "Bell", on);
  AddReceiver<StudioMarkerCallback>(Object::Create("Disabled"), "Bell", disabled)->SetEnabled(false);
  Object* away = Object::Create("Inactive");
  AddReceiver<StudioMarkerCallback>(away, "Bell", inactive);
  away->SetActive(false);
  StudioCallbackHandler::RelayMarker("Bell");
  EXPECT_EQ(on.callback.size(), 1u);
  EXPECT_EQ(disabled.callback.size(), 1u);
  EXPECT_TRUE(inactive.withMarker.empty());
}

TEST(MarkerRelay, WithoutAnEmitterOrItsEventTheHandlerSaysSoAndRelaysNothing) {
  App app;
  Sound::Get().SetOutput(Sound::Output::None);
  std::vector<std::string> warnings;
  auto sink = log::AddSink(
      [&](log::Level level, std::string_view text) {
        if (level == log::Level::Warning) warnings.emplace_back(text);
      },
      false);
  Object::Create("Alone")->AddComponent<StudioCallbackHandler>();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no SoundEmitter"), std::string::npos) << warnings[0];

  // Listed before its emitter, the handler is enabled before the emitter has made its event.
  Object* song = Object::Create("Song");
  song->SetActive(false);
  auto* handler = song->AddComponent<StudioCallbackHandler>();
  song->AddComponent<SoundEmitter>()->event = "sound/shore";
  song->SetActive(true);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[1].find("plays no event yet"), std::string::npos) << warnings[1];
  Heard heard;
  AddReceiver<StudioMarkerCallback>(Object::Create("Receiver"), "", heard);
  app.Frame(0.1);
  EXPECT_TRUE(heard.withMarker.empty());
  // Enabled again, it listens to the event playing now, from where it has got to (beat 8 is 4.8 s in).
  handler->SetEnabled(false);
  handler->SetEnabled(true);
  for (int i = 0; i < 50; ++i) app.Frame(0.1);
  EXPECT_EQ(heard.withMarker, std::vector<std::string>{"LyricB:shore_song_2"});
}

// The shore's song through the relay, on the device's clock (the mixer rendered on a thread of its own,
// as an audio device does, and faster than real time) and on game time: over three loops, with a pause
// and a stalled second among them, each marker reaches the receiver once, in timeline order, on the main
// thread.
class MarkerRelayTimeline : public ::testing::TestWithParam<Sound::Output> {};

TEST_P(MarkerRelayTimeline, EveryMarkerArrivesOnceInOrderOnTheMainThreadOverThreeLoops) {
  const bool device = GetParam() == Sound::Output::Pulled;
  App app;
  Sound& sound = Sound::Get();
  sound.SetOutput(GetParam(), 48000);

  Object* song = Object::Create("Song");
  song->SetActive(false);
  song->AddComponent<SoundEmitter>()->event = "sound/shore";
  auto* handler = song->AddComponent<StudioCallbackHandler>();
  song->SetActive(true);
  EventInstance music = song->GetComponent<SoundEmitter>()->Instance();
  ASSERT_TRUE(music);
  const SoundEventDesc& desc = *music.Desc();
  const double loop = (desc.loopEnd - desc.loopStart) * desc.SecondsPerBeat();
  ASSERT_EQ(desc.loopStart, 0);  // so every pass plays every marker

  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> got, thisFrame;
  int offMainThread = 0;
  Object* receiver = Object::Create("Receiver");
  receiver->AddComponent<StudioMarkerCallback>()->callbackWithMarker.AddListener(
      receiver, [&](std::string name) {
        if (std::this_thread::get_id() != mainThread) ++offMainThread;
        got.push_back(name);
        thisFrame.push_back(name);
      });

  std::atomic<bool> running = true;
  std::thread audio;
  if (device) {
    Mixer* mixer = sound.mixer();
    audio = std::thread([mixer, &running] {
      std::vector<float> block(2 * 480);
      while (running) {
        mixer->Render(block.data(), 480);  // 10 ms a block, about a hundred blocks a real second
        std::this_thread::sleep_for(100us);
      }
    });
  }
  auto rendered = [&] { return device ? sound.mixer()->FramesRendered() : 0; };
  auto frame = [&](double seconds) {
    thisFrame.clear();
    app.Frame(seconds);
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  auto waitForDevice = [&](uint64_t frames) {
    const uint64_t until = rendered() + frames;
    while (device && rendered() < until && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
  };

  bool paused = false, stalled = false;
  std::vector<std::string> stallDelivered;
  const double seventh = 48 * desc.SecondsPerBeat();  // "Lyric:shore_song_7", 28.8 s into a pass
  while (music.Played() < 3 * loop + 1 && std::chrono::steady_clock::now() < deadline) {
    if (!paused && music.Played() > loop + 10) {
      paused = true;
      handler->SetPaused(true);
      waitForDevice(2 * 480);  // the pause reaches the device with its next block
      frame(0.016);
      const double at = music.Played();
      const size_t heard = got.size();
      for (int i = 0; i < 60; ++i) {
        waitForDevice(480);
        frame(0.016);
      }
      EXPECT_EQ(music.Played(), at) << "a paused timeline moved";
      EXPECT_EQ(got.size(), heard) << "a marker arrived during the pause";
      handler->SetPaused(false);
    }
    const double position = music.TimelinePosition();
    // Any pass after the pause will do: on a busy machine the device may run past the window once.
    if (paused && !stalled && position > seventh - 0.3 && position < seventh) {
      stalled = true;
      waitForDevice(48000);  // the main thread stalls for a second of the device's clock
      frame(1.0);
      stallDelivered = thisFrame;
    }
    frame(0.016);
    if (device) std::this_thread::sleep_for(50us);
  }
  running = false;
  if (audio.joinable()) audio.join();
  ASSERT_TRUE(paused && stalled) << "the song never got that far: " << music.Played() << " s";

  std::vector<std::string> pass;
  for (const auto& m : desc.markers) pass.push_back(m.name);
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
  // Three whole passes and the first marker of the fourth, or a little more where the device ran on.
  ASSERT_GE(got.size(), 3 * pass.size() + 1);
  ASSERT_LE(got.size(), 3 * pass.size() + 2);
  expected.resize(got.size());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(offMainThread, 0);
  EXPECT_EQ(stallDelivered, std::vector<std::string>{"Lyric:shore_song_7"});
}

INSTANTIATE_TEST_SUITE_P(MarkerRelay, MarkerRelayTimeline,
                         ::testing::Values(Sound::Output::Pulled, Sound::Output::None), [](const auto& info) {
                           return info.param == Sound::Output::Pulled ? "DeviceClock" : "GameTime";
                         });

}  // namespace
}  // namespace kavel
