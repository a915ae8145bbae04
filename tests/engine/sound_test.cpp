#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/sound/audio_source.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"

namespace kavel {
namespace {

// Tests run the mixer at 1000 frames a second, so that a frame count reads as milliseconds.
constexpr int kRate = 1000;

std::shared_ptr<AudioClip> Constant(float value, int frames) {
  return AudioClip::FromSamples("constant", 1, kRate, std::vector<float>(static_cast<size_t>(frames), value));
}

std::shared_ptr<const SoundEventDesc> MakeEvent(const std::string& yaml,
                                                std::vector<std::shared_ptr<AudioClip>> clips) {
  std::vector<std::string> errors;
  Node root = SoundEventDesc::ParseYaml(yaml, "test.yaml", errors);
  auto d = SoundEventDesc::Parse(root, "test", errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  if (!d) return nullptr;
  for (size_t i = 0; i < clips.size() && i < d->stems.size(); ++i) d->stems[i].clip = clips[i];
  return d;
}

struct Captured {
  std::vector<std::string> warnings, errors;
  log::SinkToken token = log::AddSink(
      [this](log::Level level, std::string_view text) {
        if (level == log::Level::Warning) warnings.emplace_back(text);
        if (level == log::Level::Error) errors.emplace_back(text);
      },
      false);
};

/// Sets an environment variable for the life of a test and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_.empty())
      unsetenv(name_);
    else
      setenv(name_, old_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string old_;
};

// One beat a second; the loop replays beats 1..4 after a first pass from 0.
constexpr const char* kLoopingEvent = R"(
tempo: 60
beatsPerBar: 4
stems: [{name: only, clip: x.ogg}]
loop: [1, 4]
markers:
  - {beat: 2.5, name: B}
  - {beat: 0, name: Intro}
  - {beat: 3.5, name: C}
  - {beat: 1, name: A}
)";

// The timeline's device clock (the frames rendered) and the game clock must give the same markers, in
// the same order, once each, over three loops with a pause and a one-second stall.
class SoundTimelineTest : public ::testing::TestWithParam<Sound::Output> {};

TEST_P(SoundTimelineTest, MarkersArriveInOrderOnceEachAcrossLoopsPausesAndStalls) {
  App app;
  Sound& sound = Sound::Get();
  sound.SetOutput(GetParam(), kRate);
  const bool pulled = GetParam() == Sound::Output::Pulled;
  EventInstance music = sound.StartEvent(MakeEvent(kLoopingEvent, {Constant(0.1f, 4 * kRate)}));
  ASSERT_TRUE(music);

  std::vector<std::string> got;
  std::vector<std::string> thisFrame;
  Object* listener = Object::Create("Listener");
  music.AddMarkerListener(listener, [&](const TimelineMarker& m) {
    got.push_back(m.name);
    thisFrame.push_back(m.name);
  });
  music.AddBeatListener(listener,
                        [&](const TimelineBeat& b) { got.push_back("|" + std::to_string(b.beat)); });

  std::vector<float> block(2 * kRate);
  auto frame = [&](double seconds) {
    thisFrame.clear();
    if (pulled) sound.Pull(block.data(), static_cast<int>(seconds * kRate));
    app.Frame(seconds);
  };
  constexpr double kFrame = 0.032;  // 32 rendered frames
  bool paused = false, stalled = false;
  std::vector<std::string> stallDelivered;
  while (music.Played() < 12.9) {
    if (!paused && music.Played() >= 3.0) {
      paused = true;
      music.SetPaused(true);
      const double at = music.Played();
      for (int i = 0; i < 60; ++i) frame(kFrame);
      EXPECT_EQ(music.Played(), at) << "a paused timeline moved";
      EXPECT_TRUE(thisFrame.empty());
      music.SetPaused(false);
    }
    if (!stalled && music.Played() >= 6.4) {
      stalled = true;
      frame(1.0);
      stallDelivered = thisFrame;
    }
    frame(kFrame);
    ASSERT_LT(app.clock().frameCount, 2000u) << "the timeline stopped moving";
  }
  const std::vector<std::string> expected = {"|1", "Intro", "|2", "A", "|3", "B", "|4", "C",  // first pass
                                             "|2", "A",     "|3", "B", "|4", "C",             // loop 1
                                             "|2", "A",     "|3", "B", "|4", "C",             // loop 2
                                             "|2", "A",     "|3", "B", "|4", "C"};            // loop 3
  EXPECT_EQ(got, expected);
  // The device ran on through the stall, so its frame delivers what it passed: C, then A after the wrap.
  // Game time counts a long frame as a third of a second at most, so there it passes only C.
  EXPECT_EQ(stallDelivered, pulled ? std::vector<std::string>({"C", "A"}) : std::vector<std::string>({"C"}));

  // Stopped: no marker ever again, and the handle tests false.
  music.Stop();
  size_t before = got.size();
  for (int i = 0; i < 200; ++i) frame(kFrame);
  EXPECT_EQ(got.size(), before);
  EXPECT_FALSE(music);
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundTimelineTest,
                         ::testing::Values(Sound::Output::Pulled, Sound::Output::None), [](const auto& info) {
                           return info.param == Sound::Output::Pulled ? "DeviceClock" : "GameTime";
                         });

TEST(Sound, WithoutADeviceTheGamePlaysOnSilentlyOnGameTimeAndSaysSoOnce) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  Captured log;
  App app;
  Sound& sound = Sound::Get();
  app.clock().timeScale = 0.5f;
  EventInstance a = sound.StartEvent(MakeEvent(kLoopingEvent, {Constant(0.1f, 4 * kRate)}));
  EventInstance b = sound.StartEvent(MakeEvent(kLoopingEvent, {Constant(0.1f, 4 * kRate)}));
  auto clip = sound.PlayClip(Constant(0.5f, kRate / 2), 1, 1, false);  // half a second long
  EXPECT_FALSE(sound.HasOutput());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("No audio device"), std::string::npos) << log.warnings[0];

  std::vector<std::string> got;
  a.AddMarkerListener(nullptr, [&](const TimelineMarker& m) { got.push_back(m.name); });
  for (int i = 0; i < 20; ++i) app.Frame(0.1);  // 2 s real, 1 s of game time
  EXPECT_NEAR(a.Played(), 1.0, 1e-6);
  EXPECT_NEAR(b.Played(), 1.0, 1e-6);
  EXPECT_EQ(got, (std::vector<std::string>{"Intro", "A"}));
  EXPECT_FALSE(clip->IsPlaying());

  // In the background nothing moves, on game time as on a device.
  sound.PauseAll();
  for (int i = 0; i < 10; ++i) app.Frame(0.1);
  EXPECT_NEAR(a.Played(), 1.0, 1e-6);
  sound.ResumeAll();
  app.Frame(0.1);
  EXPECT_NEAR(a.Played(), 1.05, 1e-6);
  EXPECT_EQ(log.warnings.size(), 1u);
  EXPECT_TRUE(log.errors.empty());
}

TEST(Sound, AParameterFadesItsStemAtItsSeekSpeed) {
  Captured log;
  App app;
  Sound& sound = Sound::Get();
  sound.SetOutput(Sound::Output::Pulled, kRate);
  auto desc = MakeEvent(R"(
tempo: 60
stems: [{name: tune, clip: a.ogg}, {name: harp, clip: b.ogg}]
loop: [0, 4]
parameters:
  - {name: Intensity, initial: 0, seekSpeed: 2, fades: [{stem: harp, curve: [[0, 0], [1, 1]]}]}
)",
                        {Constant(0.25f, 4 * kRate), Constant(0.5f, 4 * kRate)});
  EventInstance music = sound.StartEvent(desc);
  std::vector<float> out(2 * 100);
  auto steady = [&] {
    sound.Pull(out.data(), 100);  // the block in which the gains ramp
    sound.Pull(out.data(), 100);
    return out[198];
  };
  EXPECT_FLOAT_EQ(steady(), 0.25f);  // the harp is silent at Intensity 0

  music.SetParameter("Intensity", 1);
  app.Frame(0.25);  // 2 a second: half way
  EXPECT_FLOAT_EQ(music.GetParameter("Intensity"), 0.5f);
  sound.Pull(out.data(), 100);
  EXPECT_GT(out[0], 0.25f);  // ramped over the block, not stepped
  EXPECT_LT(out[0], 0.26f);
  EXPECT_FLOAT_EQ(out[198], 0.5f);
  app.Frame(0.25);
  EXPECT_FLOAT_EQ(steady(), 0.75f);
  app.Frame(0.25);  // already there: it stays
  EXPECT_FLOAT_EQ(steady(), 0.75f);

  music.SetParameter("Intensty", 0);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("did you mean \"Intensity\""), std::string::npos) << log.errors[0];
}

// A stem rings on past its loop's end (its last note dying away); at the wrap that ring-out must go on
// over the start of the next pass rather than stop dead, which clicks. A clip cut to its loop wraps
// straight into its start.
TEST(Sound, ALoopsRingOutPlaysOverItsNextPass) {
  App app;
  Sound& sound = Sound::Get();
  sound.SetOutput(Sound::Output::Pulled, kRate);
  // One second of 0.25, then half a second of ring-out at 0.125.
  std::vector<float> samples(1500, 0.25f);
  std::fill(samples.begin() + 1000, samples.end(), 0.125f);
  auto stem = AudioClip::FromSamples("ringing", 1, kRate, samples);
  EventInstance music =
      sound.StartEvent(MakeEvent("{tempo: 60, stems: [{name: s, clip: s.ogg}], loop: [0, 1]}", {stem}));
  ASSERT_TRUE(music);
  std::vector<float> out(2 * 3000);
  sound.Pull(out.data(), 3000);
  EXPECT_FLOAT_EQ(out[2 * 999], 0.25f);
  EXPECT_FLOAT_EQ(out[2 * 1000], 0.375f);  // the next pass with the last one's ring-out
  EXPECT_FLOAT_EQ(out[2 * 1499], 0.375f);
  EXPECT_FLOAT_EQ(out[2 * 1500], 0.25f);   // rung out
  EXPECT_FLOAT_EQ(out[2 * 2000], 0.375f);  // and again at every wrap
}

TEST(Sound, OneShotsMixOverEachOtherAndClamp) {
  struct Case {
    float a, b, expected;
  };
  for (Case c : {Case{0.3f, 0.3f, 0.6f}, Case{0.7f, 0.7f, 1.f}, Case{-0.8f, -0.6f, -1.f}}) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    App app;
    Sound& sound = Sound::Get();
    sound.SetOutput(Sound::Output::Pulled, kRate);
    Object* o = Object::Create("Bell");
    auto* source = o->AddComponent<AudioSource>();
    source->PlayOneShot(Constant(c.a, 100));
    source->PlayOneShot(Constant(c.b, 100));
    EXPECT_FALSE(source->IsPlaying());  // one-shots are not the main voice
    std::vector<float> out(2 * 150);
    sound.Pull(out.data(), 150);
    EXPECT_FLOAT_EQ(out[0], c.expected);
    EXPECT_FLOAT_EQ(out[2 * 99 + 1], c.expected);
    EXPECT_EQ(out[2 * 100], 0.f);  // both ended with their 100 frames
  }

  // Pitch 2 plays the clip in half the frames; the main voice reports its end; disabling stops it.
  App app;
  Sound& sound = Sound::Get();
  sound.SetOutput(Sound::Output::Pulled, kRate);
  Object* o = Object::Create("Source");
  auto* source = o->AddComponent<AudioSource>();
  source->clip = Constant(0.5f, 100);
  source->pitch = 2;
  EXPECT_FLOAT_EQ(source->ClipLength(), 0.1f);
  source->Play();
  std::vector<float> out(2 * 60);
  sound.Pull(out.data(), 60);
  EXPECT_FLOAT_EQ(out[2 * 49], 0.5f);
  EXPECT_EQ(out[2 * 50], 0.f);
  EXPECT_FALSE(source->IsPlaying());
  source->loop = true;
  source->Play();
  sound.Pull(out.data(), 60);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(out[2 * 55], 0.5f);  // looped past its end
  o->SetActive(false);
  sound.Pull(out.data(), 60);  // the stop fades over this block
  sound.Pull(out.data(), 60);
  EXPECT_EQ(out[0], 0.f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST(Sound, FaultyEventFilesAreRefusedWithTheirLine) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  const Case cases[] = {
      {"stems: [{clip: a.ogg}]\nloops: [0, 4]\n",
       "test.yaml:2: a sound event has no key \"loops\" (did you mean \"loop\"?)"},
      {"stems: [{clip: a.ogg}]\nloop: [0, 4]\nmarkers: [{beat: 4, name: End}]\n",
       "test.yaml:3: marker \"End\" at beat 4 is never reached: the loop ends at beat 4"},
      {"stems: [{name: tune, clip: a.ogg}]\nparameters:\n  - name: Intensity\n    fades: [{stem: harp, "
       "curve: [[0, 1]]}]\n",
       "test.yaml:4: no stem is named \"harp\" (the stems are tune)"},
      {"stems: [{clip: a.ogg}]\ntempo: 0\n", "test.yaml:2: tempo must be above 0 beats a minute"},
      {"tempo: 90\n", "test.yaml:1: a sound event needs a list of stems, each {name, clip}"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    Node root = SoundEventDesc::ParseYaml(c.yaml, "test.yaml", errors);
    EXPECT_EQ(SoundEventDesc::Parse(root, "test", errors), nullptr) << c.yaml;
    ASSERT_EQ(errors.size(), 1u) << c.yaml;
    EXPECT_EQ(errors[0], c.message);
  }
}

// The real path: SDL's disk driver runs the device thread and writes what it plays to a file. The
// baked garden event must load, play through it and reach its first markers on the device's clock.
TEST(Sound, TheBakedGardenPlaysThroughTheDiskDriver) {
  const std::string file = ::testing::TempDir() + "kavel-sound-disk.raw";
  std::remove(file.c_str());
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
  ScopedEnv delay("SDL_DISKAUDIODELAY", "5");  // ms between blocks: faster than real time
  Captured log;
  App app;
  Sound& sound = Sound::Get();
  EventInstance garden = sound.StartEvent("sound/garden");
  ASSERT_TRUE(garden) << (log.errors.empty() ? "" : log.errors[0]);
  ASSERT_TRUE(sound.HasOutput());
  std::vector<std::string> got;
  garden.AddMarkerListener(nullptr, [&](const TimelineMarker& m) { got.push_back(m.name); });
  garden.SetParameter("Intensity", 1);
  const auto start = std::chrono::steady_clock::now();
  while (garden.Played() < 2.6 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    app.Frame(0.016);
  }
  EXPECT_GE(garden.Played(), 2.6);
  // Beat 4 at 96 a minute is 2.5 s in.
  EXPECT_EQ(got, (std::vector<std::string>{"Lyric:garden_1", "Note1"}));
  garden.Stop();
  app.Frame(0.016);
  EXPECT_TRUE(log.errors.empty()) << log.errors[0];
  EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];

  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 48000u * 8);  // over a second of float stereo
  const float* samples = reinterpret_cast<const float*>(bytes.data());
  float peak = 0;
  for (size_t i = 0; i < bytes.size() / sizeof(float); ++i) peak = std::max(peak, std::abs(samples[i]));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LE(peak, 1.f);
}

}  // namespace
}  // namespace kavel
