// The game as it ships: its own scene brings the walk, tap and narration sounds and the one orientation
// checker, and its title warns while the device's sound is off. These load the built content, not the
// test content, since what they check is that the stage data wires the pieces in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "behaviours/prompts/orientation.h"
#include "behaviours/sound/random_audio.h"
#include "core/actors/avatar_sounds.h"
#include "core/narration/interaction_sounds.h"
#include "core/narration/mute_warning.h"
#include "core/narration/narration.h"
#include "core/stage/resume_controller.h"
#include "engine/data/assets.h"
#include "engine/data/data_folder.h"
#include "engine/data/scenes.h"
#include "engine/platform/screen.h"
#include "engine/platform/services.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/audio_source.h"
#include "engine/sound/sound.h"
#include "engine/text/text_base.h"

namespace kavel {
namespace {

class GameSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kavel-game-sounds-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    previousData_ = data::DataFolder::Root();
    data::DataFolder::SetRoot(dir_);
    app_ = std::make_unique<App>();
    Sound::Get().SetOutput(Sound::Output::None);
    platform::SetScreenSize({1280, 720});
    errors_ = log::AddSink(
        [this](log::Level level, std::string_view text) {
          if (level == log::Level::Error) errors_seen_ += std::string(text) + "\n";
        },
        false);
  }
  void TearDown() override {
    errors_ = {};
    app_.reset();
    data::DataFolder::SetRoot(previousData_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Assets::Get().WaitAll();
      app_->Frame(1.0 / 60);
    }
  }
  // Opens the game as it starts (the first scene) and plays until the title stage is up.
  CheckForMutedDevice* OpenTitle() {
    if (!LoadScene(SceneList().front(), SceneMode::Replace)) return nullptr;
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      if (auto* check = app_->FindObjectOfType<CheckForMutedDevice>()) return check;
    }
    return nullptr;
  }

  std::unique_ptr<App> app_;
  std::string errors_seen_;

 private:
  std::string dir_, previousData_;
  log::SinkToken errors_;
};

bool HasSound(const Ref<AudioSource>& source) {
  return source && source->clip && source->ClipLength() > 0.05f;
}

TEST_F(GameSoundsTest, TheGameSceneHoldsEverySoundAndOneOrientationCheckerThatOutlivesAReload) {
  ASSERT_TRUE(OpenTitle()) << errors_seen_;
  InteractionSounds* sounds = InteractionSounds::Instance();
  ASSERT_TRUE(sounds);
  EXPECT_EQ(AvatarSounds::Current(), static_cast<AvatarSounds*>(sounds));
  EXPECT_TRUE(HasSound(sounds->entityInteractionSound));
  EXPECT_TRUE(HasSound(sounds->startNarrationSound));
  EXPECT_TRUE(HasSound(sounds->advanceNarrationSound));
  EXPECT_TRUE(HasSound(sounds->completeNarrationSound));
  // Four different sounds, not one named twice.
  const Ref<AudioSource>* all[] = {&sounds->entityInteractionSound, &sounds->startNarrationSound,
                                   &sounds->advanceNarrationSound, &sounds->completeNarrationSound};
  for (int i = 0; i < 4; ++i)
    for (int k = i + 1; k < 4; ++k) EXPECT_NE((*all[i])->clip, (*all[k])->clip) << i << " and " << k;
  auto* hops = sounds->GetComponent<RandomAudioClip>();
  ASSERT_TRUE(hops);
  EXPECT_FALSE(hops->playOnStart);  // the run starts without a hop
  ASSERT_EQ(hops->clips.size(), 3u);
  for (const auto& clip : hops->clips) EXPECT_TRUE(clip && clip->Length() > 0.05) << "a hop that is silent";
  auto* hopSource = sounds->GetComponent<AudioSource>();
  ASSERT_TRUE(hopSource);
  EXPECT_FALSE(hopSource->IsPlaying());
  sounds->PlayWalkSound();
  EXPECT_TRUE(hopSource->IsPlaying()) << "the robin's walk makes no sound";
  ASSERT_TRUE(app_->FindObjectOfType<NarrationSounds>());

  OrientationChecker* checker = OrientationChecker::Instance();
  ASSERT_TRUE(checker);
  EXPECT_EQ(checker->object().GetScene(), app_->PersistentScene());
  // Landscape only, either way up.
  EXPECT_TRUE(platform::AutoRotationAllowed(platform::ScreenOrientation::LandscapeLeft));
  EXPECT_TRUE(platform::AutoRotationAllowed(platform::ScreenOrientation::LandscapeRight));
  EXPECT_FALSE(platform::AutoRotationAllowed(platform::ScreenOrientation::Portrait));
  EXPECT_FALSE(platform::AutoRotationAllowed(platform::ScreenOrientation::PortraitUpsideDown));

  // A return to the menu loads the game scene again: its new checker goes, the first one stays, and the
  // new scene's sounds take over from the old ones.
  Ref<OrientationChecker> first(checker);
  Ref<InteractionSounds> oldSounds(sounds);
  ASSERT_TRUE(OpenTitle()) << errors_seen_;
  Frames(2);
  EXPECT_TRUE(first);
  EXPECT_EQ(OrientationChecker::Instance(), first.get());
  EXPECT_EQ(app_->FindObjectsOfType<OrientationChecker>(true).size(), 1u);
  EXPECT_FALSE(oldSounds);
  ASSERT_TRUE(InteractionSounds::Instance());
  EXPECT_TRUE(HasSound(InteractionSounds::Instance()->startNarrationSound));
  EXPECT_EQ(app_->FindObjectsOfType<InteractionSounds>(true).size(), 1u);
  EXPECT_EQ(errors_seen_, "");
}

TEST_F(GameSoundsTest, TheFirstIntroOpensTurnsAndClosesWithTheCardSounds) {
  ASSERT_TRUE(OpenTitle()) << errors_seen_;
  auto* begin = app_->FindObjectOfType<SavedStoryCheck>();
  ASSERT_TRUE(begin);
  begin->Check();  // Begin, with nothing saved: the garden's intro page
  InteractionSounds* sounds = InteractionSounds::Instance();
  ASSERT_TRUE(sounds);
  Narration* panel = nullptr;
  for (int i = 0; i < 900 && !panel; ++i) {
    Frames(1);
    panel = app_->FindObjectOfType<Narration>();
  }
  ASSERT_TRUE(panel) << "no narration opened after Begin\n" << errors_seen_;
  // It opened this frame or the last: its start sound is still playing, and nothing else yet.
  EXPECT_TRUE(sounds->startNarrationSound->IsPlaying());
  EXPECT_FALSE(sounds->completeNarrationSound->IsPlaying());
  int lines = static_cast<int>(panel->lines.size());
  ASSERT_GE(lines, 2);
  Ref<Narration> alive(panel);
  for (int line = 1; line <= lines; ++line) {
    Frames(60);  // past the fade-in, and a reader's pause
    ASSERT_TRUE(alive);
    panel->AdvanceNarration();
    bool last = line == lines;
    EXPECT_EQ(sounds->advanceNarrationSound->IsPlaying(), !last) << "line " << line;
    EXPECT_EQ(sounds->completeNarrationSound->IsPlaying(), last) << "line " << line;
    EXPECT_FALSE(sounds->startNarrationSound->IsPlaying()) << "line " << line;
  }
  EXPECT_EQ(errors_seen_, "");
}

TEST_F(GameSoundsTest, TheTitleSaysTheSoundIsOffWhileTheDeviceOrItsSwitchIsMuted) {
  struct Case {
    bool deviceMuted;
    const char* switchReports;  // nullptr: no report
    bool warned;
  };
  const Case cases[] = {
      {false, nullptr, false}, {true, nullptr, true}, {false, "True", true},
      {false, "False", false}, {true, "False", true},  // the device's own setting still counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "device muted " << c.deviceMuted << ", switch "
                                    << (c.switchReports ? c.switchReports : "-"));
    platform::detail::SetDeviceMuted(c.deviceMuted);
    CheckForMutedDevice* check = OpenTitle();
    ASSERT_TRUE(check) << errors_seen_;
    Frames(2);
    Object* warning = check->muteWarning.get();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->ActiveSelf(), c.deviceMuted);
    if (c.switchReports) {
      ASSERT_TRUE(check->muteDetector);
      check->muteDetector->ReportMuteSwitch(c.switchReports);
      Frames(1);
      EXPECT_EQ(warning->ActiveSelf(), c.warned);
    }
    // The readout hides itself and keeps its words in front of the switch's state.
    auto* readout = app_->FindObjectOfType<MuteSwitchText>(true);
    ASSERT_TRUE(readout);
    EXPECT_FALSE(readout->object().ActiveSelf());
    auto* words = readout->GetComponent<text::TextBase>();
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text,
              c.switchReports ? std::string("Mute switch: ") + c.switchReports : "Mute switch: ");
  }
  platform::detail::SetDeviceMuted(false);
  EXPECT_EQ(errors_seen_, "");
}

}  // namespace
}  // namespace kavel
