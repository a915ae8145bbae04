#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/animator/animator_properties.h"
#include "engine/animation/animator.h"
#include "engine/fixtures.h"
#include "engine/physics/colliders.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"
#include "minigames/lanes_fixture.h"
#include "minigames/lyre/lyre_hero.h"
#include "minigames/stave/music_note_spawner.h"
#include "minigames/stave/musical_note.h"

namespace kavel {
namespace {

using text::TextMesh;

const Color kRest{0.2f, 0.1f, 0.05f, 1};
const Color kLit{1, 0.8f, 0.2f, 1};

/// Counts what the game tells: catches, misses, too many misses, lanes selected, finished walks.
class Tally : public Component {
 public:
  int caught = 0, missed = 0, tooMany = 0, walks = 0;
  std::vector<int> selected;
  void Caught() { ++caught; }
  void Missed() { ++missed; }
  void TooMany() { ++tooMany; }
  void Selected(int lane) { selected.push_back(lane); }
};

/// The base game with its finished walks counted.
class CountingLyre : public LyreHero {
 public:
  int walks = 0;
  void AfterWalk() override { ++walks; }
};

/// A game whose catch knocks every word out of the air at once, the arriving one too, and empties the
/// queue of their lanes (as a caught lie does in a battle built on the lanes).
class DissolvingLyre : public LyreHero {
 public:
  void HandleCatch(Ref<TextMesh> word) override {
    LyreHero::HandleCatch(word);
    std::vector<LyreWordInFlight> all = wordsInFlight;
    all.push_back({});
    all.back().word = word;
    for (const LyreWordInFlight& w : all)
      if (TextMesh* t = w.word.get()) {
        tween::Kill(t->object());
        Object::DestroyImmediate(&t->object());
      }
    wordsInFlight.clear();
    tapQueue.clear();
  }
};

// Four lanes whose ends lie on y = -3 at x = -3, -1, 1 and 3; the apex is at (0, 4), so lanes 0 and 1
// point to it at under 90 degrees and lanes 2 and 3 at over. Bar lines run from the apex to (0, -3).
// The player's animation "Frets" carries it from x = -3 (time 0) to x = 3 (time 1), one lane a third.
template <class Game>
class LyreFixture : public fixtures::LogLines, public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    root = Object::Create("Lyre");
    root->SetActive(false);
    game = root->AddComponent<Game>();
    tally = root->AddComponent<Tally>();
    game->onCaughtNote.AddListener(tally, &Tally::Caught);
    game->onMissedNote.AddListener(tally, &Tally::Missed);
    game->onMissedTooMany.AddListener(tally, &Tally::TooMany);
    game->onSelectedFret.AddListener(tally, &Tally::Selected);

    game->apex = Place("Apex", {0, 4});
    game->basePosition = Place("Base", {0, -3});
    for (int i = 0; i < 4; ++i) {
      Object* lane = Place("Lane " + std::to_string(i), {-3.f + 2.f * static_cast<float>(i), -3});
      game->frets.push_back(lane->AddComponent<LineRenderer>());
    }
    stave = Place("Stave", {-6, 3})->template AddComponent<SpriteRenderer>();
    game->staves.push_back(stave);
    game->fretGradient = Gradient({{0, glm::vec3(kRest)}, {1, glm::vec3(kLit)}}, {{0, 1}, {1, 1}});

    Object* barLine = Place("Bar Line", {5, 5});
    barLine->SetActive(false);
    barLine->transform().SetLocalScale({2, 1, 1});
    barLine->AddComponent<SpriteRenderer>()->color = {1, 1, 1, 0.8f};
    game->barLinePrefab = barLine->GetComponent<SpriteRenderer>();
    Object* shine = Place("Shine", {9, 9});
    shine->SetActive(false);
    game->collectionPrefab = shine;
    game->wordPrefabLeft = Word("Word Left", -90);
    game->wordPrefabRight = Word("Word Right", 90);

    player = Place("Player", {0, -3});
    auto* animator = fixtures::AddFretsAnimator(player);
    game->avatarAnimator = animator;

    Object* hand = Place("Prompt", {0, 0});
    auto* handAnimator = hand->AddComponent<Animator>();
    AnimatorParameter show;
    show.name = "Show";
    show.type = ParameterType::Bool;
    handAnimator->controller.parameters.push_back(show);
    prompt = hand->AddComponent<SetAnimatorBoolProperty>();
    prompt->animator = handAnimator;
    prompt->property = "Show";
    game->tapPrompt = prompt;
  }
  Object* Place(const std::string& name, glm::vec2 at) {
    Object* o = Object::Create(name, root);
    o->transform().SetLocalPosition(glm::vec3(at, 0));
    return o;
  }
  TextMesh* Word(const std::string& name, float turn) {
    Object* o = Place(name, {8, 8});
    o->SetActive(false);
    o->transform().SetLocalEulerAngles({0, 0, turn});
    o->transform().SetLocalScale(glm::vec3(0.5f));
    auto* t = o->AddComponent<TextMesh>();
    t->text = "template";
    return t;
  }
  /// A stave to send notes from, its box at the top left.
  MusicNoteSpawner* AddNoteStave() { return fixtures::AddNoteStave(root, "Note Stave"); }
  void Start() { root->SetActive(true); }
  double Fps() const { return GetParam(); }
  double Frame() const { return 1.0 / Fps(); }
  void Play(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * Fps()));
    for (int i = 0; i < frames; ++i) app.Frame(Frame());
  }
  /// The words in flight, oldest first.
  std::vector<Ref<TextMesh>> Flying() const {
    std::vector<Ref<TextMesh>> out;
    for (const LyreWordInFlight& w : game->wordsInFlight) out.push_back(w.word);
    return out;
  }
  bool PromptShown() const { return prompt->animator->GetBool("Show"); }
  float PlayerX() const { return player->transform().position().x; }

  App app;
  Object* root = nullptr;
  Game* game = nullptr;
  Tally* tally = nullptr;
  SpriteRenderer* stave = nullptr;
  Object* player = nullptr;
  SetAnimatorBoolProperty* prompt = nullptr;
};

using LyreTest = LyreFixture<CountingLyre>;
using LyreDissolveTest = LyreFixture<DissolvingLyre>;
INSTANTIATE_TEST_SUITE_P(Fps, LyreTest, ::testing::Values(30, 120));
INSTANTIATE_TEST_SUITE_P(Fps, LyreDissolveTest, ::testing::Values(30, 120));

TEST_P(LyreTest, AWordArrivesOneJourneyAfterItIsAnnouncedWhetherOrNotANoteFliesFirst) {
  for (bool withNote : {false, true}) {
    SCOPED_TRACE(withNote ? "with a note" : "without a note");
    Start();
    MusicNoteSpawner* spawner = withNote ? AddNoteStave() : nullptr;
    game->SpawnWord("shepherd", {0.3f, 0.2f, 0.1f, 1}, 2, spawner);
    ASSERT_EQ(game->wordsInFlight.size(), 1u);
    Ref<TextMesh> word = game->wordsInFlight[0].word;
    EXPECT_EQ(word->object().Parent(), game->barLinesParent.get());
    if (withNote) {
      EXPECT_EQ(word->text, "") << "the word waits, empty and clear, while the note flies";
      EXPECT_EQ(word->color.w, 0.f);
      EXPECT_TRUE(game->tapQueue.empty());
      ASSERT_FALSE(spawner->object().Children().size() < 2) << "a note was made to fly";
      Play(1 + Frame());
    }
    EXPECT_EQ(word->text, "shepherd");
    EXPECT_EQ(word->color, Color(0.3f, 0.2f, 0.1f, 1));
    EXPECT_EQ(word->sortingLayer, "UI");
    EXPECT_EQ(game->tapQueue, std::vector<int>{2});

    const double sinceSpawn = withNote ? 1 + Frame() : 0;
    Play(1.5 - sinceSpawn);
    // Between the apex (0, 4) and the lane's end (1, -3), growing to its own size (0.5): after the note's
    // second it takes the rest of the journey.
    const float delay = withNote ? 1.f : 0.f;
    const float along = (1.5f - delay) / (3 - delay);
    EXPECT_NEAR(word->transform().position().x, along, 0.03f);
    EXPECT_NEAR(word->transform().position().y, 4 - 7 * along, 0.15f);
    EXPECT_NEAR(word->transform().localScale().x, 0.5f * along, 0.02f);
    Play(1.5 - 2 * Frame());
    EXPECT_EQ(game->wordsInFlight.size(), 1u) << "not yet arrived a frame before the journey's end";
    Play(3 * Frame());
    EXPECT_TRUE(game->wordsInFlight.empty()) << "arrived on time";
    EXPECT_TRUE(game->tapQueue.empty());
    EXPECT_EQ(tally->missed, 1) << "lane 2, the player in lane 0";
    Play(Frame());
    EXPECT_FALSE(word) << "gone once it arrived";
    root->SetActive(false);
    tally->missed = 0;
  }
}

TEST_P(LyreTest, AWordIsCaughtWhenThePlayerStandsInItsLaneAsItArrives) {
  struct Case {
    const char* what;
    std::vector<int> moves;  // lanes selected, one every half second after the word sets off
    bool caught;
  } cases[] = {{"never moved from its lane", {}, false},
               {"came to the lane and stayed", {1, 2}, true},
               {"stood in the lane and left it", {2, 3}, false},
               {"left the lane and came back", {2, 0, 2}, true},
               {"came at the last moment", {0, 0, 0, 0, 0, 2}, true}};
  constexpr double kBetweenMoves = 0.45;
  Start();
  text::SetEntry("Dialogue", "lyre_test_word", "Lord");
  game->markerWords.Set("Word:Lord", "lyre_test_word");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->SelectFret(0);
    Play(0.2);
    tally->caught = tally->missed = 0;
    game->SpawnWord("Lord", {0, 0, 0, 1}, 2, {});
    for (int lane : c.moves) {
      Play(kBetweenMoves);
      game->SelectFret(lane);
    }
    Play(3.2 - kBetweenMoves * static_cast<double>(c.moves.size()));
    EXPECT_EQ(tally->caught, c.caught ? 1 : 0);
    EXPECT_EQ(tally->missed, c.caught ? 0 : 1);
  }
  EXPECT_TRUE(Logged("Caught word! Lord on 2"));
}

TEST_P(LyreTest, FiveNetMissesRaiseTheEventOnceAndTheCountStartsAgain) {
  Start();
  // M a miss, C a catch; after each, the net count and whether the event has fired so far.
  struct Step {
    char what;
    int net;
    int fired;
  } steps[] = {{'M', 1, 0}, {'M', 2, 0}, {'M', 3, 0}, {'M', 4, 0}, {'C', 3, 0}, {'M', 4, 0}, {'M', 0, 1},
               {'C', 0, 1}, {'M', 1, 1}, {'M', 2, 1}, {'M', 3, 1}, {'M', 4, 1}, {'M', 0, 2}};
  for (const Step& s : steps) {
    if (s.what == 'M')
      game->HandleMiss({});
    else
      game->HandleCatch({});
    EXPECT_EQ(game->missedNotes, s.net);
    EXPECT_EQ(tally->tooMany, s.fired);
  }
}

TEST_P(LyreTest, ThePromptPointsAtTheOldestWordAndEachArrivalTakesTheOldestLane) {
  Start();
  MusicNoteSpawner* spawner = AddNoteStave();
  EXPECT_FALSE(PromptShown());
  // The first word waits a second for its note, so the second, set off half a second later without one,
  // starts to fly first and is first in the queue, though the first arrives first.
  game->SpawnWord("first", {0, 0, 0, 1}, 1, spawner);
  Play(0.5);
  game->SpawnWord("second", {0, 0, 0, 1}, 3, {});
  EXPECT_EQ(game->tapQueue, std::vector<int>{3});
  EXPECT_TRUE(PromptShown());
  EXPECT_NEAR(prompt->transform().position().x, 3, 1e-5);
  EXPECT_NEAR(prompt->transform().position().y, -3.47f, 1e-5);
  Play(0.6);
  EXPECT_EQ(game->tapQueue, (std::vector<int>{3, 1}));
  game->SelectFret(3);
  EXPECT_FALSE(PromptShown()) << "the player stands in the lane of the oldest word";
  Play(2.0);
  ASSERT_EQ(tally->missed, 1) << "the first word came down lane 1";
  EXPECT_EQ(game->tapQueue, std::vector<int>{1}) << "its arrival took the oldest lane, 3";
  EXPECT_TRUE(PromptShown());
  EXPECT_NEAR(prompt->transform().position().x, -1, 1e-5);
  Play(0.6);
  EXPECT_EQ(tally->caught, 1);
  EXPECT_TRUE(game->tapQueue.empty());
  EXPECT_FALSE(PromptShown());
}

TEST_P(LyreTest, ALaneChangeHopsOnceAndScrubsThePlayerToTheLanesFrame) {
  Start();
  Play(0.3);
  EXPECT_NEAR(PlayerX(), -3, 1e-4) << "it starts at the frame of lane 0";
  const float ground = player->transform().position().y;

  game->SelectFret(3);
  Play(0.05);
  EXPECT_GT(player->transform().position().y, ground + 0.1f) << "it hops as it sets off";
  Play(0.1);
  EXPECT_NEAR(PlayerX(), 3, 1e-4);
  EXPECT_NEAR(player->transform().position().y, ground, 1e-4);
  EXPECT_EQ(game->walks, 2) << "the change made on enabling, and this one";

  // A change that interrupts another starts from where the first stood, without a hop of its own: the
  // first hop is over on time.
  game->SelectFret(0);
  Play(0.05);
  const float between = PlayerX();
  EXPECT_GT(between, -3);
  EXPECT_LT(between, 3);
  game->SelectFret(2);
  Play(0.06);
  EXPECT_NEAR(player->transform().position().y, ground, 1e-4) << "no second hop";
  EXPECT_LT(PlayerX(), 1) << "still on its way";
  Play(0.1);
  EXPECT_NEAR(PlayerX(), 1, 1e-4);
  EXPECT_NEAR(player->transform().position().y, ground, 1e-4);
  EXPECT_EQ(game->walks, 3) << "the interrupted change never finished";
  EXPECT_EQ(tally->selected, (std::vector<int>{3, 0, 2}));

  // The lane it stands in: the event still fires, and it hops again in place.
  game->SelectFret(2);
  Play(0.05);
  EXPECT_GT(player->transform().position().y, ground + 0.1f);
  Play(0.1);
  EXPECT_NEAR(PlayerX(), 1, 1e-4);
  EXPECT_EQ(tally->selected.back(), 2);
  EXPECT_EQ(game->walks, 4);

  // A lane that is not there moves nothing.
  game->SelectFret(4);
  EXPECT_EQ(game->currentFret, 2);
  EXPECT_EQ(tally->selected.size(), 4u);
}

TEST_P(LyreTest, EachSideOfTheApexHasItsTemplateAndTheTextReadsUpright) {
  Start();
  // Lane 0 looks up at the apex at atan2(7, 3) = 66.8 degrees, lane 3 at 113.2: the right-hand
  // template, turned half round more. Each template's own turn is kept and added to.
  const float steep = glm::degrees(std::atan2(7.f, 3.f));
  struct Case {
    int lane;
    Object* templ;
    float turn;
  } cases[] = {{0, &game->wordPrefabLeft->object(), -90 + steep},
               {3, &game->wordPrefabRight->object(), 90 + (180 - steep) + 180}};
  for (const Case& c : cases) {
    game->SpawnWord("word", {0, 0, 0, 1}, c.lane, {});
    TextMesh* word = game->wordsInFlight.back().word.get();
    EXPECT_EQ(word->object().Name(), c.templ->Name() + " (copy)");
    const float z = word->transform().eulerAngles().z;
    EXPECT_NEAR(std::remainder(z - c.turn, 360.f), 0, 0.01f) << "lane " << c.lane << " turned " << z;
  }
}

TEST_P(LyreTest, NothingFliesWithoutATemplateOrDownALaneThatIsNotThere) {
  Start();
  for (int lane : {-1, 4}) game->SpawnWord("word", {0, 0, 0, 1}, lane, {});
  game->frets[1] = {};
  game->SpawnWord("word", {0, 0, 0, 1}, 1, {});
  game->wordPrefabLeft = {};
  game->SpawnWord("word", {0, 0, 0, 1}, 0, {});
  EXPECT_TRUE(game->wordsInFlight.empty());
  EXPECT_TRUE(game->tapQueue.empty());
}

TEST_P(LyreTest, TheLaneAndItsStaveBandLightUpAsTheWordDrawsNear) {
  Start();
  game->fadeDuration = 1;
  const Color otherLane = game->frets[1]->material()->GetColor("_Color1");
  game->SpawnWord("word", {0, 0, 0, 1}, 2, {});
  LineRenderer* lane = game->frets[2].get();
  auto light = [&] { return lane->material()->GetColor("_Color1"); };
  auto band = [&] { return stave->material()->GetColor("_Color3"); };
  Play(1.9);
  EXPECT_NE(light(), kLit) << "dark until a second before the arrival";
  EXPECT_NE(band(), kLit);
  Play(0.6);
  const Color mid = glm::mix(kRest, kLit, 0.5f);
  EXPECT_NEAR(light().x, mid.x, 0.08f);
  EXPECT_NEAR(band().y, mid.y, 0.08f);
  EXPECT_EQ(game->frets[1]->material()->GetColor("_Color1"), otherLane) << "other lanes untouched";
  Play(0.6);
  EXPECT_EQ(light(), kRest) << "back to rest once it has arrived";
  EXPECT_EQ(band(), kRest);
}

TEST_P(LyreTest, BarLinesComeOnceABarAndScrollGrowingAndFadingIn) {
  game->beatsPerMinute = 120;  // a bar of two seconds
  Start();
  std::vector<Ref<SpriteRenderer>> lines = game->BarLines();
  ASSERT_EQ(lines.size(), 1u) << "the first comes at once";
  SpriteRenderer* first = lines[0].get();
  EXPECT_EQ(first->object().Parent(), game->barLinesParent.get());
  EXPECT_EQ(game->barLinesParent->Name(), "Bar Lines");
  EXPECT_EQ(first->transform().position(), glm::vec3(0, 4, 0));
  EXPECT_EQ(first->transform().localScale(), glm::vec3(0));
  EXPECT_EQ(first->color.w, 0.f);
  Play(0.75);
  EXPECT_NEAR(first->color.w, 0.4f, 0.04f) << "half faded in a quarter of the way";
  Play(0.75);
  EXPECT_NEAR(first->color.w, 0.8f, 1e-4);
  EXPECT_NEAR(first->transform().position().y, 0.5f, 0.15f);
  EXPECT_NEAR(first->transform().localScale().x, 1, 0.07f);
  Play(0.6);
  EXPECT_EQ(game->BarLines().size(), 2u) << "the second came at two seconds";
  Play(1);
  EXPECT_EQ(game->BarLines().size(), 1u) << "the first has gone at the base";

  game->FadeOut(0.5);
  Ref<SpriteRenderer> fading = game->BarLines()[0];
  Play(0.55);
  EXPECT_EQ(fading->color.w, 0.f);

  // Disabled, it makes no more bar lines.
  game->SetEnabled(false);
  Play(4.5);
  EXPECT_TRUE(game->BarLines().empty());
}

TEST_P(LyreTest, MarkersInTheTableSetTheirWordOffAndOthersAreIgnored) {
  text::SetEntry("Dialogue", "lyre_test_green", "green");
  game->markerWords.Set("Word:Green", "lyre_test_green");
  Start();
  struct Case {
    const char* marker;
    bool spawns;
  } cases[] = {
      {"Word:Green", true}, {"Word:green", false}, {"Bar", false}, {"", false}, {"Word:Green", true}};
  size_t expected = 0;
  for (const Case& c : cases) {
    game->OnStudioMarker(c.marker);
    if (c.spawns) ++expected;
    ASSERT_EQ(game->wordsInFlight.size(), expected) << c.marker;
  }
  for (const LyreWordInFlight& w : game->wordsInFlight) {
    EXPECT_EQ(w.word->text, "green");
    EXPECT_GE(w.lane, 0);
    EXPECT_LT(w.lane, 4);
  }
  EXPECT_TRUE(Logged("Picking word with key lyre_test_green"));
}

TEST_P(LyreTest, EnablingAgainStartsOverAndTheOldWordsNeverArrive) {
  Start();
  game->SpawnWord("old", {0, 0, 0, 1}, 0, {});
  game->SpawnWord("old", {0, 0, 0, 1}, 1, {});
  Play(1);
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(game->wordsInFlight.empty());
  EXPECT_TRUE(game->tapQueue.empty());
  Play(2.5);
  EXPECT_EQ(tally->caught + tally->missed, 0);
  EXPECT_EQ(game->barLinesParent->Children().size(), 1u) << "only the new bar line";
}

// A catch that dissolves every word, the arriving one included, and empties the queue of their lanes:
// the arrival then removes nothing from the empty queue and leaves the dissolved word alone.
TEST_P(LyreDissolveTest, AnArrivalAfterTheQueueWasEmptiedRemovesNothingAndLeavesTheDissolvedWordAlone) {
  Start();
  game->SpawnWord("truth", {0, 0, 0, 1}, 0, {});
  Play(0.5);
  game->SpawnWord("lie", {0, 0, 0, 1}, 1, {});
  Ref<TextMesh> second = game->wordsInFlight[1].word;
  Play(2.6);
  EXPECT_EQ(tally->caught, 1);
  EXPECT_TRUE(game->tapQueue.empty());
  EXPECT_TRUE(game->wordsInFlight.empty());
  EXPECT_FALSE(second) << "dissolved with the catch";
  const std::vector<Object*>& made = root->Children();
  ASSERT_EQ(made.back()->Name(), "Shine (copy)") << "the catch still shines where the word arrived";
  EXPECT_NEAR(made.back()->transform().position().x, -3, 1e-4);
  EXPECT_NEAR(made.back()->transform().position().y, -3, 1e-4);
  EXPECT_TRUE(made.back()->ActiveSelf());
  Play(1);
  EXPECT_EQ(tally->caught + tally->missed, 1) << "the dissolved word never arrives";

  // A word set off afterwards keeps its place in the queue until its own arrival.
  game->SpawnWord("next", {0, 0, 0, 1}, 2, {});
  EXPECT_EQ(game->tapQueue, std::vector<int>{2});
  Play(3.2);
  EXPECT_EQ(tally->missed, 1);
  EXPECT_TRUE(game->tapQueue.empty());
}

}  // namespace
}  // namespace kavel
