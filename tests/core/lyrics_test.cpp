#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/narration/lyrics.h"
#include "core/narration/marker_relay.h"
#include "core/narration/text_transitions.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/sound/sound.h"
#include "engine/text/localisation.h"
#include "engine/text/text_base.h"
#include "engine/text/text_mesh.h"

namespace kavel {
namespace {

const Color kInk{0.2f, 0.1f, 0.05f, 1};

class LyricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text::SetEntry("Dialogue", "test_lyric_1", "Out went the sower,");
    text::SetEntry("Dialogue", "test_lyric_2", "out to sow.");
    text::SetEntry("Dialogue", "test_empty", "");
    Object* o = Object::Create("Lyrics");
    o->SetActive(false);
    line = o->AddComponent<text::TextMesh>();
    line->text = "left over";
    fade = o->AddComponent<TransitionText>();
    fade->m_TextComponent = line;
    presenter = o->AddComponent<LyricPresenter>();
    presenter->initialLyricColor = kInk;
    presenter->textTransitioner = fade;
    o->SetActive(true);
  }
  void Relay(const std::vector<std::string>& markers) {
    for (const std::string& m : markers) StudioCallbackHandler::RelayMarker(m);
  }

  App app;
  text::TextMesh* line = nullptr;
  TransitionText* fade = nullptr;
  LyricPresenter* presenter = nullptr;
};

TEST_F(LyricsTest, LyricMarkersShowAppendAndClearTheirLines) {
  // Enabling the presenter empties its text in its starting colour.
  EXPECT_EQ(line->text, "");
  EXPECT_EQ(line->color, kInk);
  EXPECT_EQ(LyricPresenter::CurrentLyricColor(), kInk);

  struct Case {
    std::vector<std::string> markers;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{"Lyric:test_lyric_1"}, "Out went the sower,"},
      {{"Lyric:test_lyric_1", "LyricB:test_lyric_2"}, "Out went the sower, out to sow."},
      {{"Lyric:test_lyric_1:with more after the key"}, "Out went the sower,"},
      {{"Lyric:test_lyric_1", "Lyric:"}, ""},  // no key: cleared
      {{"Lyric:test_lyric_1", "ClearLyric:"}, ""},
      {{"Lyric:test_lyric_1", "LyricB:"}, "Out went the sower,"},  // no key: nothing appended
      {{"Lyric:test_lyric_1", "LyricB:test_empty"}, "Out went the sower,"},
      {{"Lyric:test_lyric_1", "Note1", "Lyric", "lyric:test_lyric_2", "Truth:x"}, "Out went the sower,"},
      {{"LyricB:test_lyric_2"}, " out to sow."},  // before any new line: appended to the empty text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markers.back());
    fade->ClearText();
    Relay(c.markers);
    EXPECT_EQ(line->text, c.text);
  }
  // A key with no entry shows the table's text for a missing one.
  Relay({"Lyric:test_no_such_line"});
  EXPECT_TRUE(line->text.starts_with("No translation found for")) << line->text;
}

TEST_F(LyricsTest, WordsBeforeAnyLineFadeInAndTheLyricColourCarriesOn) {
  // "LyricB:" first, on an empty text: the presenter's own empty line is still fading, and reveals it.
  Relay({"LyricB:test_lyric_2"});
  EXPECT_EQ(fade->Alphas()[1], 0);
  for (int i = 0; i < 100 && fade->transition; ++i) app.Frame(0.02);
  EXPECT_FALSE(fade->transition);
  EXPECT_EQ(fade->Alphas()[1], 255);

  // The colour of the next line comes from the last SetLyricColor or presenter enabled.
  const Color blue{0.1f, 0.2f, 0.8f, 1};
  Object* tint = Object::Create("Tint");
  tint->SetActive(false);
  tint->AddComponent<SetLyricColor>()->lyricColor = blue;
  tint->SetActive(true);
  EXPECT_EQ(line->color, kInk);  // the line shown keeps its colour
  Relay({"Lyric:test_lyric_1"});
  EXPECT_EQ(line->color, blue);
  presenter->SetEnabled(false);
  presenter->SetEnabled(true);
  EXPECT_EQ(LyricPresenter::CurrentLyricColor(), kInk);

  // Without a transitioner every lyric marker is ignored.
  presenter->textTransitioner.Reset();
  Relay({"Lyric:test_lyric_1", "ClearLyric:", "LyricB:test_lyric_2"});
  EXPECT_EQ(line->text, "");
}

// The demo of tests/data/stages/lyrics-demo.yaml: the shore's song on a canvas line, in game time. The
// demo stage is test data; the song, its words and the font are the game's content.
TEST(LyricsDemo, TheShoreSongShowsItsWordsInTime) {
  App app;
  Sound::Get().SetOutput(Sound::Output::None);
  const std::string gameContent = content::Root();
  content::SetRoot(KAVEL_TEST_DATA);
  std::shared_ptr<Template> demo = TemplateRef("stages/lyrics-demo").LoadNow();
  content::SetRoot(gameContent);
  ASSERT_TRUE(demo && demo->Root());
  Object* stage = demo->Instantiate();
  auto* words = stage->Find("Canvas/Lyrics")->GetComponent<text::TextBase>();
  ASSERT_TRUE(words);

  struct Moment {
    double at;  ///< seconds into the song (100 beats a minute: 0.6 s a beat)
    std::string text;
  };
  const std::string first = text::Localize("Dialogue", "shore_song_1");
  const std::vector<Moment> moments = {
      {0.5, first},
      {5.0, first + " " + text::Localize("Dialogue", "shore_song_2")},  // beat 8
      {10.0, text::Localize("Dialogue", "shore_song_3")},               // beat 16
      {29.0, text::Localize("Dialogue", "shore_song_7")},               // beat 48
      {37.5, ""},                                                       // beat 62: cleared
      {38.6, first},                                                    // the loop starts it over
  };
  double now = 0;
  for (const Moment& m : moments) {
    for (; now < m.at; now += 0.05) app.Frame(0.05);
    EXPECT_EQ(words->text, m.text) << "at " << m.at << " s";
  }
  EXPECT_FALSE(first.starts_with("No translation"));
}

// The shore's song as the mixer plays it, guitar at its loudest: never at full scale, and as smooth
// where the loop starts over as in the 10 ms before it.
TEST(ShoreSong, StaysBelowFullScaleAndJoinsCleanlyAtItsLoop) {
  App app;
  Sound& sound = Sound::Get();
  constexpr int kRate = 48000;
  sound.SetOutput(Sound::Output::Pulled, kRate);
  EventInstance song = sound.StartEvent("sound/shore");
  ASSERT_TRUE(song);
  song.SetParameter("Intensity", 1);
  for (int i = 0; i < 20; ++i) app.Frame(0.1);  // the guitar comes up to full
  const SoundEventDesc& d = *song.Desc();
  const size_t loopEnd = static_cast<size_t>(d.loopEnd * d.SecondsPerBeat() * kRate + 0.5);
  std::vector<float> out(2 * (loopEnd + kRate / 2));
  sound.Pull(out.data(), static_cast<int>(out.size() / 2));

  float peak = 0;
  double energy = 0;
  for (float v : out) {
    peak = std::max(peak, std::abs(v));
    energy += double(v) * v;
  }
  EXPECT_LT(peak, 0.99f);
  EXPECT_GT(std::sqrt(energy / out.size()), 0.02);  // well above silence
  auto largestJump = [&](size_t from, size_t to) {
    float jump = 0;
    for (size_t f = from; f < to; ++f)
      for (size_t c = 0; c < 2; ++c) jump = std::max(jump, std::abs(out[2 * f + c] - out[2 * (f - 1) + c]));
    return jump;
  };
  const float usual = largestJump(loopEnd - 480, loopEnd - 8);
  const float join = largestJump(loopEnd - 8, loopEnd + 8);
  EXPECT_LE(join, 2 * usual) << "usual " << usual;
  EXPECT_GT(usual, 0.f);
}

}  // namespace
}  // namespace kavel
