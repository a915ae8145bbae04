/*
 * Steps an App by hand at 60 frames a second to check how music parameters, tagged emitters, the
 * mute warning and random effects behave over time. A music test goes through MusicTestStage,
 * whose controls ask a MusicManager which emitter is current, and then reads the result from the
 * emitter's event instance. Components that react to being enabled are set up on an inactive
 * object and switched on last, so that they find their fields filled. Much of the behaviour shows
 * only in the log, so Lines gathers messages by level and the tests count exact lines or check
 * that no error came.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/narration/interaction_sounds.h"
#include "core/narration/music.h"
#include "core/narration/mute_warning.h"
#include "engine/camera/shake.h"
#include "engine/platform/services.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/sound.h"
#include "engine/ui/text.h"

namespace kavel {

/// A stage as the music glue sees one: the stage controller does the same with its own operations.
class MusicTestStage : public Component, public StageMusic {
 public:
  SoundEmitter* GetCurrentMusic() override { return music.GetCurrentMusic(); }
  StageMusicControls music;
};

KAVEL_COMPONENT(MusicTestStage) {}

namespace {

constexpr int kFps = 60;

// Gathers what is logged while it lives: errors and warnings in lists of their own, the other
// levels in info. The fixtures declare it before their App, so it is built first and destroyed
// last, and also hears what is logged while the App starts and shuts down.
struct Lines {
  std::vector<std::string> info, warnings, errors;
  // The sink holds this, so a Lines has to stay where it was built. The lists are declared before
  // the token and so exist before a message can arrive.
  log::SinkToken token = log::AddSink(
      [this](log::Level level, std::string_view text) {
        (level == log::Level::Error     ? errors
         : level == log::Level::Warning ? warnings
                                        : info)
            .emplace_back(text);
      },
      true);
  // Counts whole lines that match exactly, in info and warnings; a line logged as an error is not
  // counted.
  int Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : info) n += l == text;
    for (const auto& l : warnings) n += l == text;
    return n;
  }
};

/// The garden's music on an object tagged "Music", a music state machine object with its manager, and a
/// stage under which the spikes sit.
class MusicTest : public ::testing::Test {
 protected:
  // Garden is made before Other, and later tests rely on that: a search by tag finds garden first.
  void SetUp() override {
    Sound::Get().SetOutput(Sound::Output::None);
    garden = MakeMusic("Garden");
    other = MakeMusic("Other");
    manager = Object::Create("MusicMachine")->AddComponent<MusicManager>();
    stageObject = Object::Create("Stage");
    stage = stageObject->AddComponent<MusicTestStage>();
    stage->music.UseMusicManagerOf(&manager->object());
  }

  // The tag and the event name are set while the object is inactive. Switching it on makes the
  // emitter's event instance, which Param() reads.
  SoundEmitter* MakeMusic(const char* name) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    o->SetTag(std::string(kMusicTag));
    auto* e = o->AddComponent<SoundEmitter>();
    e->event = "sound/garden";
    o->SetActive(true);
    return e;
  }

  // Rounds to the nearest whole frame: 0.45 s is 27 frames, and 0.48 s (28.8) is 29.
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * kFps + 0.5); i < n; ++i) app.Frame(1.0 / kFps);
  }
  // Reads the playing instance, so the emitter's object has to be active.
  static float Param(SoundEmitter* e, const char* name) { return e->Instance().GetParameter(name); }

  Lines lines;
  App app;
  SoundEmitter* garden = nullptr;
  SoundEmitter* other = nullptr;
  MusicManager* manager = nullptr;
  Object* stageObject = nullptr;
  MusicTestStage* stage = nullptr;
};

TEST_F(MusicTest, TheTexturePulseRisesToAHundredAndFallsBackAfterItsDuration) {
  stage->music.SetCurrentMusicTexture(*stage, 0.5f);  // no current music: nothing
  stage->music.SetCurrentMusicIntensity(1);
  // Running on shows that the two calls were dropped, not kept until some music becomes current.
  Seconds(0.45);
  EXPECT_EQ(Param(garden, "Texture"), 0);
  EXPECT_EQ(Param(garden, "Intensity"), 0);

  manager->SetCurrentMusic(garden);
  stage->music.SetCurrentMusicTexture(*stage, 0.5f);
  stage->music.SetCurrentMusicIntensity(1);
  // The pulse stays on the emitter that was current when it began.
  manager->SetCurrentMusic(other);
  Seconds(0.45);
  EXPECT_FLOAT_EQ(Param(garden, "Texture"), 100);
  // A lower bound, since the test does not pin down how fast the intensity climbs towards 1.
  EXPECT_GT(Param(garden, "Intensity"), 0.4f);
  EXPECT_EQ(Param(other, "Texture"), 0);
  EXPECT_EQ(Param(other, "Intensity"), 0);
  // 0.85 s after the pulse began: it turned back at 0.5 s and needed 0.25 s to fall, so it has
  // been at 0 since about 0.75 s.
  Seconds(0.4);  // back at 0.5 s, a quarter of a second to fall
  EXPECT_FLOAT_EQ(Param(garden, "Texture"), 0);

  // A pulse whose music goes with its stage ends quietly.
  stage->music.SetCurrentMusicTexture(*stage, 0.2f);
  // The new 0.2 s pulse runs on other, which is current by now. Half a second takes the test past
  // the pulse's end, where touching a destroyed emitter would show up as an error.
  Object::Destroy(&other->object());
  Object::Destroy(&garden->object());
  Seconds(0.5);
  // The message is built only if the check fails, so errors[0] is not read from an empty list.
  EXPECT_TRUE(lines.errors.empty()) << lines.errors[0];
}

TEST_F(MusicTest, StopMusicDeactivatesEveryTaggedObjectAndTheManagerForgetsWhenDisabled) {
  manager->SetCurrentMusic(garden);
  EXPECT_EQ(stage->GetCurrentMusic(), garden);
  EXPECT_EQ(lines.Count("PopulateTriggers: music manager is " + manager->Path()), 1);

  // Goes by the tag and not by the manager: other is not the current music, yet its object is
  // switched off too.
  StageMusicControls::StopMusic();
  EXPECT_FALSE(garden->object().ActiveSelf());
  EXPECT_FALSE(other->object().ActiveSelf());
  EXPECT_FALSE(garden->Instance());

  manager->SetCurrentMusic(other);
  // Switching the manager's object off drops the emitter, and switching it on again does not bring
  // it back.
  manager->object().SetActive(false);
  manager->object().SetActive(true);
  EXPECT_EQ(manager->CurrentMusic(), nullptr);

  // Controls without a manager must take the same calls as the stage's: they report no current
  // music and ignore both setters.
  StageMusicControls none;
  none.UseMusicManagerOf(nullptr);
  EXPECT_EQ(none.GetCurrentMusic(), nullptr);
  none.SetCurrentMusicIntensity(1);
  none.SetCurrentMusicTexture(*stage, 1);
  EXPECT_EQ(lines.Count("PopulateTriggers: music manager is None"), 1);
}

TEST_F(MusicTest, PopulatingHandsTheCurrentMusicToTheSpikesOrClearsThemToFindTheirOwn) {
  Object* triggers = Object::Create("Triggers", stageObject);
  triggers->SetActive(false);
  auto* own = triggers->AddComponent<StudioParameterSpike>();
  Object* hidden = Object::Create("Hidden", triggers);
  hidden->SetActive(false);
  auto* inactive = hidden->AddComponent<StudioParameterSpike>();
  // Both spikes start with other, so the checks below can tell a cleared spike from one left
  // untouched.
  for (StudioParameterSpike* s : {own, inactive}) {
    s->musicEmitter = other;
    s->parameterName = "Texture";
    s->spikeValue = 100;
    s->delay = 0.5f;
  }
  // Added while the object is inactive, so the populating waits for SetActive, after both spikes
  // are filled in.
  triggers->AddComponent<PopulateTriggersWithCurrentMusic>();

  triggers->SetActive(true);  // the manager has no current music
  EXPECT_FALSE(own->musicEmitter);
  EXPECT_EQ(inactive->musicEmitter.get(), other);  // inactive descendants are left alone
  EXPECT_EQ(lines.Count("PopulateTriggers: stage controller is " + stage->Path()), 1);
  EXPECT_EQ(lines.Count("PopulateTriggers: current music is None"), 1);

  own->Spike();  // finds the first tagged emitter itself
  EXPECT_EQ(own->musicEmitter.get(), garden);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(Param(garden, "Texture"), 100);
  own->Spike();  // a second spike runs beside the first, which still falls back at 0.5 s
  // The second spike began at 0.3 s, so this is about 0.78 s after the first. The first turned
  // back at 0.5 s and is at 0 by 0.75 s; the second would not turn back before 0.8 s. Had it
  // replaced the first, the value would still be 100.
  Seconds(0.48);
  EXPECT_FLOAT_EQ(Param(garden, "Texture"), 0);

  manager->SetCurrentMusic(other);
  // Switching off and on runs the populating again, now with other as the current music.
  triggers->SetActive(false);
  triggers->SetActive(true);
  EXPECT_EQ(own->musicEmitter.get(), other);
  EXPECT_EQ(lines.Count("PopulateTriggers: current music is " + other->Path()), 1);

  // Outside a stage it stops at once and leaves the spikes be.
  Object* loose = Object::Create("Loose");
  auto* looseSpike = loose->AddComponent<StudioParameterSpike>();
  looseSpike->musicEmitter = other;
  // Loose is already active, so the populating runs inside AddComponent, and the spike's emitter
  // must be set before this line.
  loose->AddComponent<PopulateTriggersWithCurrentMusic>();
  EXPECT_EQ(looseSpike->musicEmitter.get(), other);
  EXPECT_EQ(lines.Count("PopulateTriggers: stage controller is None"), 1);
  EXPECT_TRUE(lines.errors.empty()) << lines.errors[0];
}

TEST_F(MusicTest, SettingAValueFindsATaggedEmitterAndWithoutOneSaysNothing) {
  auto* setter = Object::Create("Setter")->AddComponent<StudioSetParameterValue>();
  setter->parameterName = "Texture";
  setter->value = 100;
  setter->SetParameterValue();
  EXPECT_EQ(setter->musicEmitter.get(), garden);
  // The match is exact, so the value must be printed as 100, without decimals.
  EXPECT_EQ(lines.Count("Setting music parameter Texture to 100"), 1);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(Param(garden, "Texture"), 100);
  setter->SetParameterValue(40);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(Param(garden, "Texture"), 40);

  Object::DestroyImmediate(&garden->object());
  Object::DestroyImmediate(&other->object());
  setter->SetParameterValue(0);
  // With both tagged emitters gone the setter gives up before it logs, although it had found
  // garden earlier.
  EXPECT_EQ(lines.Count("Setting music parameter Texture to 0"), 0);
  auto* spike = Object::Create("Spike")->AddComponent<StudioParameterSpike>();
  spike->parameterName = "Texture";
  spike->Spike();
  Seconds(0.2);
  EXPECT_TRUE(lines.errors.empty()) << lines.errors[0];
}

class MuteTest : public ::testing::Test {
 protected:
  // The holder stays inactive until Enable() is called. The second test does not call it, so there
  // the detector reports and the check refreshes on an inactive object.
  void SetUp() override {
    Object* holder = Object::Create("MuteCheck");
    holder->SetActive(false);
    detector = Object::Create("Detector", holder)->AddComponent<MuteSwitchDetector>();
    check = holder->AddComponent<CheckForMutedDevice>();
    check->muteDetector = detector;
    warning = Object::Create("Warning");
    check->muteWarning = warning;
    textObject = Object::Create("SwitchText");
    textObject->SetActive(false);
    text = textObject->AddComponent<ui::Text>();
    // This starting text is kept as a prefix: after two reports the label reads "Mute switch:
    // False", with the earlier "True" gone.
    text->text = "Mute switch: ";
    textObject->AddComponent<MuteSwitchText>()->detector = detector;
    textObject->SetActive(true);
  }
  // Switches off first, so that the enabling also runs when the object is already on.
  void Enable() {
    check->object().SetActive(false);
    check->object().SetActive(true);
  }

  Lines lines;
  App app;
  MuteSwitchDetector* detector = nullptr;
  CheckForMutedDevice* check = nullptr;
  Object* warning = nullptr;
  Object* textObject = nullptr;
  ui::Text* text = nullptr;
};

TEST_F(MuteTest, TheWarningFollowsTheDevicesMuteStateAtEachEnabling) {
  Enable();
  // The warning object starts active, so this shows that the check hides it and does not merely
  // leave it alone.
  EXPECT_FALSE(warning->ActiveSelf());  // a desktop is never muted
  EXPECT_EQ(lines.Count("Device is muted!"), 0);

  platform::detail::SetDeviceMuted(true);
  Enable();
  Enable();
  EXPECT_TRUE(warning->ActiveSelf());
  EXPECT_EQ(lines.Count("Device is muted!"), 2);

  platform::detail::SetDeviceMuted(false);
  check->RefreshState();
  EXPECT_FALSE(warning->ActiveSelf());

  check->muteWarning.Reset();  // nothing to show: nothing happens
  platform::detail::SetDeviceMuted(true);
  check->RefreshState();
  Enable();
  // Still 2: without a warning object the line is not logged either.
  EXPECT_EQ(lines.Count("Device is muted!"), 2);
}

TEST_F(MuteTest, TheSwitchReportsOnlyTrueOrFalseAndTheTextShowsIt) {
  std::vector<bool> heard;
  detector->onMuteSwitchChanged.AddListener(nullptr, [&](bool b) { heard.push_back(b); });
  app.Frame(1.0 / kFps);
  EXPECT_FALSE(textObject->ActiveSelf());  // hidden on its first frame

  detector->ReportMuteSwitch("True");
  EXPECT_EQ(text->text, "Mute switch: True");
  check->RefreshState();
  EXPECT_TRUE(warning->ActiveSelf());

  detector->ReportMuteSwitch("muted");
  EXPECT_EQ(lines.warnings.size(), 2u);  // the refused report, and the warning shown above
  detector->ReportMuteSwitch("False");
  EXPECT_EQ(text->text, "Mute switch: False");
  EXPECT_FALSE(detector->isMuted());
  // The refused "muted" reached no listener; the two valid reports arrived in order.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(MusicEffects, OneClipAlwaysPlaysAtIndexZeroAndDefaultBoundsKeepPitchOne) {
  Lines lines;
  App app;
  Sound::Get().SetOutput(Sound::Output::None);
  Object* o = Object::Create("Steps");
  o->SetActive(false);
  auto* source = o->AddComponent<AudioSource>();
  source->playOnAwake = false;
  auto* clips = o->AddComponent<RandomAudioClip>();
  clips->playOnStart = false;
  clips->clips = {AudioClip::FromSamples("step", 1, 8000, std::vector<float>(800, 0.f))};
  auto* pitch = o->AddComponent<RandomAudioPitch>();
  o->SetActive(true);
  // The choice is random, so one draw could be right by luck; five make a wrong index or a
  // drifting pitch more likely to show.
  for (int i = 0; i < 5; ++i) {
    clips->PlaySound();
    pitch->PlaySound();
    EXPECT_EQ(source->pitch, 1);
  }
  EXPECT_EQ(lines.Count("Chosen audio clip 0: step"), 5);
}

TEST(MusicEffects, AnImpulseShakesTheCameraOnlyWithAShakeSourceBesideIt) {
  App app;
  Sound::Get().SetOutput(Sound::Output::None);
  auto* plain = Object::Create("Thud")->AddComponent<PlayAudio>();
  plain->GenerateStandardImpulse();
  EXPECT_EQ(camera::LiveShakes(clock::Time()), 0);

  Object* o = Object::Create("Stomp");
  auto* shake = o->AddComponent<CameraShakeSource>();
  shake->duration = 0.5f;
  auto* stomp = o->AddComponent<PlayAudio>();
  stomp->GenerateStandardImpulse();
  // LiveShakes takes the time to ask about, so the end of the 0.5 s shake can be checked at 0.6 s
  // without running frames.
  EXPECT_EQ(camera::LiveShakes(clock::Time()), 1);
  EXPECT_EQ(camera::LiveShakes(clock::Time() + 0.6), 0);  // with the source's own duration
}

}  // namespace
}  // namespace kavel
