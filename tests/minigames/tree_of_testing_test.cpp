#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/fixtures.h"
#include "engine/physics/colliders.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"
#include "engine/touch/select_by_finger.h"
#include "journal/words/swirling_word.h"
#include "minigames/tree_of_testing/testing_serpent.h"
#include "minigames/tree_of_testing/tree_of_testing_lies.h"
#include "minigames/tree_of_testing/tree_of_testing_sequence.h"

namespace kavel {
namespace {

/// Words orbit at this radius before the game scales it, and start at this size and speed.
constexpr float kWordRadius = 10;
constexpr float kWordSize = 0.8f;
constexpr float kWordSpeed = 1;

/// A game of five phrases (two truths, three lies) on a fresh App at a frame rate.
class TreeOfTestingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The floating word as the stage's template is made: world text, a box collider, a swirling word and
    // a selectable, stored inactive.
    folder.Write("templates/word.yaml",
                 "name: Word\nactive: false\nTextMesh: {font: Andika, fontSize: 0.8, text: ''}\n"
                 "BoxCollider2D: {size: [3, 0.8]}\nSwirlingWord: {radius: 10, speed: 1}\nSelectable: {}\n");
    for (int i = 0; i < 5; ++i) text::SetEntry("Dialogue", Key(i), "phrase " + std::to_string(i));
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view line) {
          if (level != log::Level::Info) warnings.emplace_back(line);
        },
        false);
  }
  static std::string Key(int i) { return "tree_test_" + std::to_string(i); }

  /// The game's object, inactive until Begin.
  TreeOfTestingLies* MakeGame() {
    Object* o = Object::Create("Tree Words");
    o->SetActive(false);
    auto* game = o->AddComponent<TreeOfTestingLies>();
    game->swirlingWordPrefab = TemplateRef("templates/word");
    for (int i = 0; i < 5; ++i) game->phrases.push_back(Key(i));
    game->isPhraseTrue = {true, false, false, true, false};
    game->onTruth.AddListener(game, [this] { ++truths; });
    game->onLie.AddListener(game, [this] { ++lies; });
    game->onTempted.AddListener(game, [this] { tempted.push_back(clock::Time()); });
    return game;
  }
  void Frames(int n, int fps) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / fps);
  }
  void Run(double seconds, int fps) { Frames(static_cast<int>(std::lround(seconds * fps)), fps); }
  static std::vector<std::string> Texts(const TreeOfTestingLies& game) {
    std::vector<std::string> out;
    for (const Ref<WordSuggestion>& w : game.words) out.push_back(w ? w->Text() : "(gone)");
    return out;
  }
  static void Tap(WordSuggestion& word) {
    Selectable* s = word.GetComponent<Selectable>();
    ASSERT_TRUE(s);
    s->Deselect();
    s->SelectBy(Finger{});
  }

  /// With the game's fonts, for the words.
  fixtures::ScratchContent folder{"tree", {"fonts", "shaders", "text"}};
  App app;
  std::vector<std::string> warnings;
  int truths = 0, lies = 0;
  std::vector<double> tempted;

 private:
  log::SinkToken sink_;
};

class TreeOfTestingAtFrameRate : public TreeOfTestingTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Fps, TreeOfTestingAtFrameRate, ::testing::Values(30, 120));

TEST_P(TreeOfTestingAtFrameRate, WordsComeEveryThreeSecondsInTheOrderOfThePhrasesAndThenAgain) {
  const int fps = GetParam();
  TreeOfTestingLies* game = MakeGame();
  game->object().SetActive(true);
  EXPECT_EQ(Texts(*game), std::vector<std::string>{"phrase 0"}) << "the first word comes at once";
  Run(2.9, fps);
  EXPECT_EQ(game->words.size(), 1u);
  Run(0.2, fps);
  EXPECT_EQ(game->words.size(), 2u);
  // A word lives 8 s at speed 1, and the fifth phrase is followed by the first again.
  Run(12.4, fps);
  EXPECT_EQ(Texts(*game), (std::vector<std::string>{"phrase 3", "phrase 4", "phrase 0"}));
  Run(3, fps);
  EXPECT_EQ(Texts(*game), (std::vector<std::string>{"phrase 4", "phrase 0", "phrase 1"}));
  EXPECT_EQ(game->phraseIndex, 1);
  // Each word is a child of the game, circling it, stored-inactive copies switched on.
  for (const Ref<WordSuggestion>& w : game->words) {
    ASSERT_TRUE(w);
    EXPECT_EQ(w->object().Parent(), &game->object());
    EXPECT_TRUE(w->object().ActiveInHierarchy());
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_P(TreeOfTestingAtFrameRate, TheEighthPickAndEveryLaterOneLeadToTemptedTwoSecondsOn) {
  const int fps = GetParam();
  TreeOfTestingLies* game = MakeGame();
  game->object().SetActive(true);
  for (int pick = 1; pick <= 10; ++pick) {
    game->MakeNextWord();
    WordSuggestion* word = game->words.back().get();
    ASSERT_TRUE(word);
    const double at = clock::Time();
    Tap(*word);
    EXPECT_EQ(game->temptationAmount, pick);
    Run(1.9, fps);
    EXPECT_EQ(tempted.size(), pick < 8 ? 0u : static_cast<size_t>(pick - 8)) << "pick " << pick;
    Run(0.2, fps);
    ASSERT_EQ(tempted.size(), pick < 8 ? 0u : static_cast<size_t>(pick - 7)) << "pick " << pick;
    if (pick >= 8) {
      EXPECT_NEAR(tempted.back() - at, 2, 1.5 / fps);
    }
  }
  EXPECT_EQ(truths + lies, 10);
}

TEST_F(TreeOfTestingTest, PicksSpeedTheWordsAndShrinkTruthsAndGrowLiesUpToSevenPicks) {
  TreeOfTestingLies* game = MakeGame();
  game->object().SetActive(true);  // word 0, a truth, at no temptation
  auto* first = dynamic_cast<SwirlingWord*>(game->words.back().get());
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->radius, kWordRadius * 0.3f);
  EXPECT_FLOAT_EQ(first->textMesh->fontSize, kWordSize);
  EXPECT_FLOAT_EQ(first->speed, kWordSpeed);

  // Pick the truth: it wriggles away (swings out), and every word alive speeds up and ages half a life.
  const float angle = first->angle;
  Tap(*first);
  EXPECT_EQ(truths, 1);
  EXPECT_FALSE(first->isSelecting);
  EXPECT_FLOAT_EQ(first->speed, kWordSpeed + 0.25f);
  // Touched again (a child's second tap), the same word is not picked twice, and it no longer takes a
  // finger from the words behind it.
  Tap(*first);
  EXPECT_EQ(game->temptationAmount, 1);
  EXPECT_EQ(truths, 1);
  EXPECT_FALSE(first->GetComponent<BoxCollider2D>()->enabled());
  app.Frame(1.0 / 60);
  EXPECT_GT(first->radius, kWordRadius * 0.3f) << "a wriggling truth swings out";
  EXPECT_GE(first->angle, angle);

  // The next word is a lie: it is drawn in.
  game->MakeNextWord();
  auto* lie = dynamic_cast<SwirlingWord*>(game->words.back().get());
  ASSERT_TRUE(lie);
  Tap(*lie);
  EXPECT_TRUE(lie->isSelecting);
  EXPECT_EQ(lies, 1);

  struct Case {
    int picks;
    float factor;
  } cases[] = {{0, 1}, {1, 15 / 16.f}, {4, 12 / 16.f}, {7, 9 / 16.f}, {8, 9 / 16.f}, {20, 9 / 16.f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TreeOfTestingLies::ShrinkFactor(c.picks), c.factor) << c.picks;

  // From seven picks on, truths show at 9/16 of their size and lies at 16/9, on an orbit of 0.16875.
  game->temptationAmount = 7;
  game->phraseIndex = 2;  // the next phrases: 3 (true), 4 (false)
  game->MakeNextWord();
  WordSuggestion* truth = game->words.back().get();
  game->MakeNextWord();
  WordSuggestion* bigLie = game->words.back().get();
  ASSERT_TRUE(truth && bigLie);
  EXPECT_EQ(truth->Text(), "phrase 3");
  EXPECT_FLOAT_EQ(truth->textMesh->fontSize, kWordSize * 9 / 16);
  EXPECT_FLOAT_EQ(bigLie->textMesh->fontSize, kWordSize * 16 / 9);
  EXPECT_FLOAT_EQ(truth->radius, kWordRadius * 0.16875f);
  EXPECT_FLOAT_EQ(truth->speed, kWordSpeed + 7 * 0.25f);
}

TEST_P(TreeOfTestingAtFrameRate, AtSevenPicksAWordComesEveryNinetyFiveHundredthsOfASecond) {
  const int fps = GetParam();
  TreeOfTestingLies* game = MakeGame();
  game->temptationAmount = 7;  // kept across enabling
  game->object().SetActive(true);
  Run(0.9, fps);
  EXPECT_EQ(game->words.size(), 1u);
  Run(0.1, fps);  // 3 x (9/16)^2 = 0.949 s
  EXPECT_EQ(game->words.size(), 2u);
}

TEST_F(TreeOfTestingTest, ClearAllForgetsTheWordsAndEachWordIsForgottenWhenItsLifeEnds) {
  TreeOfTestingLies* game = MakeGame();
  game->object().SetActive(true);
  game->MakeNextWord();
  ASSERT_EQ(game->words.size(), 2u);
  Ref<WordSuggestion> first = game->words.front();
  // A pull ends a word's life once it reaches the middle: its completion takes it out of the list.
  first->PullToCentre();
  Run(1, 60);
  EXPECT_FALSE(first);
  EXPECT_EQ(game->words.size(), 1u);
  game->ClearAll();
  EXPECT_TRUE(game->words.empty());
}

// The mended fault: stage data with no phrases, or flags that do not match them, is refused where it is
// written; a game made in code all the same makes no word and divides by nothing.
TEST_F(TreeOfTestingTest, NoPhrasesOrFlagsOfAnotherLengthAreRefusedAtTheirLine) {
  struct Case {
    const char* data;
    std::string fault;
  } cases[] = {
      {"    TreeOfTestingLies:\n      phrases: [a, b, c]\n      isPhraseTrue: [true, false]\n",
       "stages/tree.yaml:6: TreeOfTestingLies of \"Game\": 3 phrases but 2 truth flags"},
      {"    TreeOfTestingLies:\n      isPhraseTrue: [true]\n      phrases: []\n",
       "stages/tree.yaml:6: TreeOfTestingLies of \"Game\": there are no phrases"},
      {"    TreeOfTestingLies: {maxRadius: 0.5}\n",
       "stages/tree.yaml:4: TreeOfTestingLies of \"Game\": there are no phrases"},
      {"    TreeOfTestingLies:\n      phrases: [a]\n",
       "stages/tree.yaml:4: TreeOfTestingLies of \"Game\": 1 phrase but 0 truth flags"},
  };
  std::vector<std::string> errors;
  Assets::Get().SetErrorSink([&](const std::string& line) { errors.push_back(line); });
  for (const Case& c : cases) {
    folder.Write("stages/tree.yaml", std::string("name: Tree\nchildren:\n  - name: Game\n") + c.data);
    errors.clear();
    EXPECT_FALSE(Assets::Get().Load<Template>("stages/tree")) << c.data;
    ASSERT_EQ(errors.size(), 1u) << c.data;
    EXPECT_EQ(errors[0].substr(0, c.fault.size()), c.fault);
    Assets::Get().UnloadUnused();
  }
  folder.Write(
      "stages/tree.yaml",
      "name: Tree\nchildren:\n  - name: Game\n    TreeOfTestingLies: {phrases: [a], isPhraseTrue: [true]}\n");
  errors.clear();
  EXPECT_TRUE(Assets::Get().Load<Template>("stages/tree"));
  EXPECT_TRUE(errors.empty()) << errors.front();

  TreeOfTestingLies* empty = MakeGame();
  empty->phrases.clear();
  empty->object().SetActive(true);
  Run(7, 30);
  EXPECT_TRUE(empty->words.empty());
  EXPECT_EQ(empty->phraseIndex, -1);
  ASSERT_EQ(warnings.size(), 1u) << "told once, not every three seconds";

  // Flags shorter than the phrases: the phrases still come round in turn, and a word whose phrase has no
  // flag cannot be picked.
  TreeOfTestingLies* shortFlags = MakeGame();
  shortFlags->isPhraseTrue = {true};
  shortFlags->object().SetActive(true);
  shortFlags->MakeNextWord();
  ASSERT_EQ(Texts(*shortFlags), (std::vector<std::string>{"phrase 0", "phrase 1"}));
  EXPECT_FLOAT_EQ(shortFlags->words.back()->textMesh->fontSize, kWordSize);
  Tap(*shortFlags->words.back());
  EXPECT_EQ(shortFlags->temptationAmount, 0);
  Tap(*shortFlags->words.front());
  EXPECT_EQ(shortFlags->temptationAmount, 1);
}

/// The sequence on an object whose animator moves a hand from x = 0 to x = 4 over the scrubbed clip, with
/// a left anchor 10 units west of the right one.
class SequenceTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    fps = GetParam();
    Object* o = Object::Create("Temptation");
    o->SetActive(false);
    hand = Object::Create("Hand", o);
    auto* animator = o->AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "TakeAndEat";
    clip.length = 4;
    ClipCurve curve;
    curve.path = "Hand";
    curve.component = "Transform";
    curve.field = "position";
    curve.keys = {{0, 0}, {4, 4}};
    clip.curves.push_back(curve);
    animator->controller.clips.push_back(clip);
    AnimatorState state;
    state.name = "TakeAndEat";
    state.clip = "TakeAndEat";
    AnimatorLayer layer;
    layer.states.push_back(state);
    animator->controller.layers.push_back(layer);
    left = Object::Create("Left Anchor");
    right = Object::Create("Right Anchor");
    right->transform().SetPosition({6, 1, 0});
    left->transform().SetPosition({-4, 1, 0});
    sequence = o->AddComponent<TreeOfTestingSequence>();
    sequence->leftCameraAnchor = left;
    sequence->rightCameraAnchor = right;
    sequence->onNoTap.AddListener(sequence, [this] { ++noTaps; });
    sequence->onFail.AddListener(sequence, [this] { ++fails; });
    o->SetActive(true);
  }
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * fps)); i < n; ++i) app.Frame(1.0 / fps);
  }
  /// Runs frames until the sequence reaches `p`, for at most `seconds`; the seconds taken.
  double Until(float p, double seconds) {
    double t0 = clock::Time();
    while (sequence->progress < p && clock::Time() - t0 < seconds) app.Frame(1.0 / fps);
    return clock::Time() - t0;
  }

  App app;
  int fps = 60;
  Object* hand = nullptr;
  Object *left = nullptr, *right = nullptr;
  TreeOfTestingSequence* sequence = nullptr;
  int noTaps = 0, fails = 0;
};
INSTANTIATE_TEST_SUITE_P(Fps, SequenceTest, ::testing::Values(30, 120));

TEST_P(SequenceTest, ItCreepsToAQuarterHoversThereAndSaysOnceThatNobodyPicked) {
  // 0.05 of progress a second: a quarter in 5 s, the camera anchor drawing in as it goes.
  EXPECT_NEAR(Until(0.25f, 10), 5, 1.5 / fps);
  EXPECT_TRUE(sequence->isHovering);
  EXPECT_NEAR(hand->transform().localPosition().x, 4 * 0.25f, 0.02f) << "the animation is scrubbed";
  const float hoverStart = sequence->hoverStartTime;
  Run(1.5);
  const float t = static_cast<float>(clock::Time()) - hoverStart;
  EXPECT_NEAR(sequence->progress, 0.25f + 0.1f * std::sin(t), 1e-4);
  EXPECT_NEAR(hand->transform().localPosition().x, 4 * sequence->progress, 1e-3);
  // While it hovers the framing holds at a quarter: 10 - 2 x 0.25 = 9.5 units between the anchors.
  EXPECT_NEAR(right->transform().position().x - left->transform().position().x, 9.5f, 1e-3);
  Run(3.4);
  EXPECT_EQ(noTaps, 0);
  Run(0.2);
  EXPECT_EQ(noTaps, 1) << "5 s after the hover began";
  Run(20);
  EXPECT_EQ(noTaps, 1) << "and never again";
  EXPECT_EQ(fails, 0) << "hovering, it never reaches its end";
}

TEST_P(SequenceTest, ATruthRewindsHoldsThenGoesOnFasterAndALieRushes) {
  Run(1);
  sequence->progress = 0.3f;
  sequence->ChooseTruth();
  // Each phase begins at the first frame at or past its start: a frame's worth of either speed is allowed.
  Run(2);
  EXPECT_NEAR(sequence->progress, 0.2f, 0.11f / fps);
  Run(1);
  EXPECT_NEAR(sequence->progress, 0.2f, 0.2f / fps) << "it holds a second after the rewind";
  Run(2);
  EXPECT_NEAR(sequence->progress, 0.2f + 2 * 0.075f, 0.3f / fps) << "then goes on at speed 1.5";
  EXPECT_FALSE(sequence->isHovering) << "the hover comes only before the first pick";

  // A lie rushes on at three times the speed it had before the pick, then goes on faster still.
  const float before = sequence->progress;
  sequence->ChooseLie();
  EXPECT_FLOAT_EQ(sequence->speed, 2);
  Run(1);
  EXPECT_NEAR(sequence->progress, before + 3 * 1.5f * 0.05f, 0.4f / fps);
  const float after = sequence->progress;
  Run(1);
  EXPECT_NEAR(sequence->progress, after + 2 * 0.05f, 0.2f / fps);
}

TEST_P(SequenceTest, AtItsEndTheTestFailsOnceAndTheAnimationPlaysOnByItself) {
  Run(1);
  sequence->progress = 0.9f;
  sequence->ChooseLie();  // rushes at 0.15 a second
  Run(0.5);
  EXPECT_EQ(fails, 0);
  Run(0.3);
  EXPECT_EQ(fails, 1);
  EXPECT_TRUE(sequence->hasFailed);
  EXPECT_FALSE(sequence->enabled());
  EXPECT_EQ(sequence->progress, 1);
  EXPECT_EQ(sequence->animator->speed, 1);
  // The anchor stands at the framing of a quarter, not of the whole way.
  EXPECT_NEAR(right->transform().position().x - left->transform().position().x, 9.5f, 1e-3);
  Run(2);
  EXPECT_EQ(fails, 1);
  EXPECT_NEAR(hand->transform().localPosition().x, 4, 1e-3) << "the clip runs on to its end";

  // Enabled again, it begins afresh.
  sequence->SetEnabled(true);
  EXPECT_FALSE(sequence->hasFailed);
  EXPECT_EQ(sequence->progress, 0);
  EXPECT_EQ(sequence->animator->speed, 0);
}

TEST_F(TreeOfTestingTest, TheSerpentDrawsItsTargetsAQuarterUnitCloser) {
  Object* serpentObject = Object::Create("Serpent");
  auto* serpent = serpentObject->AddComponent<TestingSerpent>();
  Object* far = Object::Create("Far");
  far->transform().SetPosition({3, 4, 0});
  Object* there = Object::Create("There");
  serpent->targets = {far, there};
  serpent->DrawCloser();  // no destination: nothing moves
  Run(1, 60);
  EXPECT_EQ(far->transform().position(), glm::vec3(3, 4, 0));
  serpent->destination = there;
  serpent->DrawCloser();
  Run(0.25, 60);
  const glm::vec3 half = far->transform().position();
  EXPECT_GT(glm::distance(half, glm::vec3(3, 4, 0)), 0.01f);
  Run(0.3, 60);
  EXPECT_NEAR(far->transform().position().x, 3 - 0.15f, 1e-4);
  EXPECT_NEAR(far->transform().position().y, 4 - 0.2f, 1e-4);
  EXPECT_EQ(there->transform().position(), glm::vec3(0)) << "a target at the destination stays";
}

}  // namespace
}  // namespace kavel
