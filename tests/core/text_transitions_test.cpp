#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/narration/text_transitions.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/text/text_mesh.h"
#include "engine/text/unicode.h"

namespace kavel {
namespace {

constexpr double kFrame = 0.01;  // seconds: five frames to a tick at the default speed

class TextTransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Object* o = Object::Create("Line");
    line = o->AddComponent<text::TextMesh>();
    fade = o->AddComponent<TransitionText>();  // enabled without a text: its fade ends at once
    fade->m_TextComponent = line;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(kFrame);
  }
  /// Runs frames until the fade ends (at most `seconds`), keeping each state of the alphas it passed.
  std::vector<std::vector<int>> RunFade(double seconds) {
    std::vector<std::vector<int>> states = {fade->Alphas()};
    for (int i = 0; i < seconds / kFrame && fade->transition; ++i) {
      app.Frame(kFrame);
      if (fade->Alphas() != states.back()) states.push_back(fade->Alphas());
    }
    return states;
  }
  /// The roll-over after `tick` ticks (the first comes at once): each character trails the one before
  /// it by a tick and brightens by `step` a tick.
  static std::vector<int> RollOver(int characters, int tick, int step) {
    std::vector<int> alphas(static_cast<size_t>(characters));
    for (int i = 0; i < characters; ++i)
      alphas[static_cast<size_t>(i)] = std::clamp(step * (tick - i), 0, 255);
    return alphas;
  }

  App app;
  text::TextMesh* line = nullptr;
  TransitionText* fade = nullptr;
};

TEST_F(TextTransitionsTest, TheHeadMovesOnACharacterATickAndEachCharacterBrightensBehindIt) {
  fade->ChangeText("hello", {1, 0, 0, 0.5f});
  EXPECT_EQ(line->text, "hello");
  EXPECT_EQ(fade->Alphas(), RollOver(5, 1, 25));  // the first tick comes at once
  EXPECT_FLOAT_EQ(line->Vertices()[0].color.w, 25.f / 255);
  EXPECT_EQ(line->Vertices()[0].color.x, 1.f);

  const double start = app.clock().time;
  std::vector<std::vector<int>> states = RunFade(2);
  // Character 4 is first lit at tick 5 and full at tick 15; the fade ends at the tick after.
  ASSERT_EQ(states.size(), 15u);
  for (int tick = 1; tick <= 15; ++tick)
    EXPECT_EQ(states[static_cast<size_t>(tick - 1)], RollOver(5, tick, 25)) << "tick " << tick;
  EXPECT_FALSE(fade->transition);
  // Each tick waits 0.05 s, and so at most a frame more.
  EXPECT_GE(app.clock().time - start, 15 * 0.05 - 1e-6);
  EXPECT_LE(app.clock().time - start, 15 * (0.05 + kFrame) + 1e-6);
  // Done, the text takes its mesh's colour: opaque, whatever alpha it was given.
  EXPECT_EQ(line->color, Color(1, 0, 0, 1));
  EXPECT_EQ(fade->currentCharacter, 4);
}

TEST_F(TextTransitionsTest, TheStepIsTheSpreadsShareOf255AndNeverBelowOne) {
  struct Case {
    int spread, step;
  };
  for (Case c : {Case{10, 25}, Case{1, 255}, Case{127, 2}, Case{128, 1}, Case{0, 1}, Case{200, 1},
                 Case{255, 1}, Case{-5, 1}}) {
    fade->RolloverCharacterSpread = c.spread;
    EXPECT_EQ(fade->Step(), c.step) << "spread " << c.spread;
  }
  fade->RolloverCharacterSpread = 0;
  fade->FadeSpeed = 25;  // a tick of no time: one a frame
  fade->ChangeText("ab", {0, 0, 0, 1});
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{1, 0}));
  Frames(1);
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{2, 1}));
}

TEST_F(TextTransitionsTest, TextsWithSpacesAndAccentsFinishAndOnlyAppendedCharactersFadeIn) {
  // Blank characters count as finished: a text that ends in a space fades in and ends like any other.
  fade->ChangeText("Été là ", {0, 0, 0, 1});
  RunFade(3);
  EXPECT_FALSE(fade->transition) << "the fade never finished";
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{255, 255, 255, 0, 255, 255, 0}));  // spaces have no quads

  // Appended while no fade runs: what was there stays, the new characters start unseen.
  fade->ChangeText("Été", {0, 0, 0, 1});
  RunFade(3);
  fade->AppendText(" là");
  EXPECT_EQ(line->text, "Été là");
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{255, 255, 255, 0, 0, 0}));
  RunFade(3);
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{255, 255, 255, 0, 255, 255}));

  // Appended while a fade runs: the running fade reveals the new characters as its head reaches them.
  fade->ChangeText("Été", {0, 0, 0, 1});
  Frames(12);  // two more ticks
  EXPECT_EQ(fade->Alphas(), RollOver(3, 3, 25));
  fade->AppendText("s");
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{75, 50, 25, 0}));
  RunFade(3);
  EXPECT_EQ(fade->Alphas(), std::vector<int>(4, 255));
}

TEST_F(TextTransitionsTest, ChangingRestartsClearingStopsAndAnEmptyTextWaitsForWords) {
  fade->ChangeText("first words", {0, 0, 0, 1});
  Frames(30);
  fade->ChangeText("again", {0, 0, 0, 1});
  EXPECT_EQ(fade->Alphas(), RollOver(5, 1, 25));  // from the first character, the rest unseen
  std::vector<std::vector<int>> states = RunFade(2);
  ASSERT_EQ(states.size(), 15u);  // one fade only: the first no longer moves anything
  EXPECT_EQ(states[6], RollOver(5, 7, 25));

  fade->ClearText();
  EXPECT_FALSE(fade->transition);
  EXPECT_EQ(line->text, "");
  EXPECT_EQ(fade->currentCharacter, 0);

  // An empty text keeps its fade waiting; words appended to it are revealed by that fade.
  fade->ChangeText("", {0, 0, 0, 1});
  Frames(100);
  EXPECT_TRUE(fade->transition);
  fade->AppendText(" hi");
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{0, 0, 0}));
  RunFade(2);
  EXPECT_FALSE(fade->transition);
  EXPECT_EQ(fade->Alphas(), (std::vector<int>{0, 255, 255}));

  // On an inactive object the text is set, and fades in when the object is next activated.
  line->object().SetActive(false);
  fade->ChangeText("later", {0, 0, 0, 1});
  EXPECT_EQ(line->text, "later");
  EXPECT_FALSE(fade->transition);
  line->object().SetActive(true);
  EXPECT_EQ(fade->Alphas(), RollOver(5, 1, 25));
  RunFade(2);

  fade->FadeOutText(0.5f);
  Frames(25);
  EXPECT_GT(line->color.w, 0.f);
  EXPECT_LT(line->color.w, 1.f);
  Frames(30);
  EXPECT_EQ(line->color.w, 0.f);
}

TEST_F(TextTransitionsTest, AStrikeOutStrikesOneCharacterATickNeverSplittingOne) {
  for (std::string original : {"seed", "Été", "a\u0301b", ""}) {
    SCOPED_TRACE(original);
    Object* o = Object::Create("Struck");
    o->SetActive(false);
    auto* t = o->AddComponent<text::TextMesh>();
    t->text = original;
    auto* fadeIn = o->AddComponent<TransitionText>();
    fadeIn->m_TextComponent = t;
    auto* strike = o->AddComponent<StrikeThroughText>();
    strike->m_TextComponent = t;
    o->SetActive(true);
    EXPECT_FALSE(fadeIn->enabled());
    EXPECT_EQ(strike->originalText, original);

    std::vector<std::string> steps = {t->text};
    const double start = app.clock().time;
    double end = start;
    for (int i = 0; i < 200 && strike->transition; ++i) {
      app.Frame(kFrame);
      end = app.clock().time;
      if (t->text != steps.back()) steps.push_back(t->text);
    }
    const int n = text::CharacterCount(original);
    ASSERT_EQ(static_cast<int>(steps.size()), n + 1);
    for (int k = 0; k <= n; ++k)
      EXPECT_EQ(steps[static_cast<size_t>(k)], text::AddMarkAfterCharacters(original, k)) << "step " << k;
    EXPECT_FALSE(strike->transition);
    EXPECT_GE(end - start, n * 0.05 - 1e-6);  // a wait between steps, at most a frame longer
    EXPECT_LE(end - start, n * (0.05 + kFrame) + 1e-6);
    Object::DestroyImmediate(o);
  }
  // Every character struck, each mark after its whole character.
  EXPECT_EQ(text::AddMarkAfterCharacters("Été", -1), "É\u0336t\u0336é\u0336");
}

TEST_F(TextTransitionsTest, StrikethroughReplacesTheWorldTextsStyle) {
  line->fontStyle = text::FontStyle::Italic;
  line->object().AddComponent<ChangeFontStyle>()->EnableStrikethrough();
  EXPECT_EQ(line->fontStyle, text::FontStyle::Strikethrough);
}

}  // namespace
}  // namespace kavel
