#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/fixtures.h"
#include "engine/physics/colliders.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"
#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"
#include "minigames/battle/david_vs_goliath_battle.h"
#include "minigames/lanes_fixture.h"
#include "minigames/stave/music_note_spawner.h"
#include "minigames/stave/musical_note.h"

namespace kavel {
namespace {

using text::TextMesh;

const Color kRest{0.95f, 0.9f, 0.8f, 1};
const Color kLie{0.35f, 0.33f, 0.42f, 1};
const Color kTruth{1, 0.82f, 0.35f, 1};

/// Counts what the battle tells.
class Tally : public Component {
 public:
  int caught = 0, missed = 0, truths = 0, falls = 0, wins = 0;
  void Caught() { ++caught; }
  void Missed() { ++missed; }
  void Truth() { ++truths; }
  void Fell() { ++falls; }
  void Won() { ++wins; }
};

// Four lanes whose ends lie on y = -3 at x = -3, -1, 1 and 3, the apex at (6, 4) to their right, so
// that every lane looks up at it under 90 degrees. The hero's animation "Frets" carries it from x = -3
// (time 0) to x = 3 (time 1). The battle's machine stands in "Ready" or "FallenState"; "IncreasePower"
// leads from Ready to Ready.
class BattleTest : public fixtures::LogLines, public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    root = Object::Create("Battle");
    root->SetActive(false);
    game = root->AddComponent<DavidVsGoliathBattle>();
    tally = root->AddComponent<Tally>();
    game->onCaughtNote.AddListener(tally, &Tally::Caught);
    game->onMissedNote.AddListener(tally, &Tally::Missed);
    game->onRightNote.AddListener(tally, &Tally::Truth);
    game->onFallDown.AddListener(tally, &Tally::Fell);
    game->onComplete.AddListener(tally, &Tally::Won);

    game->apex = Place("Apex", {6, 4});
    game->basePosition = Place("Base", {0, -3});
    for (int i = 0; i < 4; ++i)
      game->frets.push_back(
          Place("Lane " + std::to_string(i), {-3.f + 2.f * i, -3})->AddComponent<LineRenderer>());
    game->fretGradient = Gradient({{0, glm::vec3(kRest)}, {1, glm::vec3(kLie)}}, {{0, 1}, {1, 1}});
    game->truthColor = kTruth;
    game->wordPrefabLeft = Word("Lie Word");
    game->wordPrefabRight = Word("Truth Word");
    Object* mark = Place("Mark", {9, 9});
    mark->SetActive(false);
    game->collectionPrefab = mark;
    for (const char* key : {"battle_test_lie_a", "battle_test_lie_b", "battle_test_lie_c"}) {
      text::SetEntry("Dialogue", key, std::string("lie ") + key);
      game->markerWords.Set(key, key);
    }
    for (const char* key : {"battle_test_truth_a", "battle_test_truth_b"}) {
      text::SetEntry("Dialogue", key, std::string("truth ") + key);
      game->trueWords.push_back(key);
    }

    hero = Place("Hero", {-3, -3});
    auto* animator = fixtures::AddFretsAnimator(hero);
    for (auto [name, type] :
         {std::pair{"SlingIntensity", ParameterType::Int}, std::pair{"SpeedX", ParameterType::Float},
          std::pair{"SpeedY", ParameterType::Float}}) {
      AnimatorParameter p;
      p.name = name;
      p.type = type;
      animator->controller.parameters.push_back(p);
    }
    game->avatarAnimator = animator;

    machine = Place("Battle Story", {0, 0})->AddComponent<StateMachine>();
    for (const char* id : {"Ready", "FallenState"}) {
      machine->states.push_back({});
      machine->states.back().id = id;
    }
    machine->transitions.push_back({});
    machine->transitions.back().label = "IncreasePower";
    machine->transitions.back().from = "Ready";
    machine->transitions.back().to = "Ready";
    machine->onStateChanged.AddListener(machine, [this](std::string id) { entered.push_back(id); });
    game->stateMachine = machine;
  }
  Object* Place(const std::string& name, glm::vec2 at) {
    Object* o = Object::Create(name, root);
    o->transform().SetLocalPosition(glm::vec3(at, 0));
    return o;
  }
  TextMesh* Word(const std::string& name) {
    Object* o = Place(name, {8, 8});
    o->SetActive(false);
    auto* t = o->AddComponent<TextMesh>();
    t->text = "template";
    return t;
  }
  /// A stave that notes fly from, its box at the top left.
  MusicNoteSpawner* AddStave(const std::string& name) { return fixtures::AddNoteStave(root, name); }
  void Start() {
    root->SetActive(true);
    app.Frame(Frame());  // the machine enters Ready
  }
  double Fps() const { return GetParam(); }
  double Frame() const { return 1.0 / Fps(); }
  void Play(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * Fps()));
    for (int i = 0; i < frames; ++i) app.Frame(Frame());
  }
  /// A word of that colour flying down a lane, as the lanes would set it off.
  Ref<TextMesh> Fly(Color colour, int lane) {
    const size_t before = game->wordsInFlight.size();
    game->SpawnWord("word", colour, lane, {});
    // A truth may have followed it at once.
    return game->wordsInFlight.at(before).word;
  }
  int Power() const { return game->avatarAnimator->GetInteger("SlingIntensity"); }
  int Truths() const {
    int n = 0;
    for (const LyreWordInFlight& w : game->wordsInFlight) n += w.word && w.word->color == kTruth;
    return n;
  }
  void KnockDown() { machine->ForceEnterState("FallenState"); }

  App app;
  Object* root = nullptr;
  DavidVsGoliathBattle* game = nullptr;
  Tally* tally = nullptr;
  Object* hero = nullptr;
  StateMachine* machine = nullptr;
  std::vector<std::string> entered;
};

INSTANTIATE_TEST_SUITE_P(Fps, BattleTest, ::testing::Values(30, 120));

TEST_P(BattleTest, LiesLeaveAtLeastTheGapApartInTheOrderOfTheTable) {
  MusicNoteSpawner* stave = AddStave("Lie Stave");
  game->noteSpawner = stave;
  Start();
  const double t0 = clock::Time();
  // Calls at 0, 0.2 and 0.5 s: the first leaves at once, the others wait their turn, a second apart,
  // each with a note on the stave from the moment of its call.
  game->SpawnLie();
  EXPECT_EQ(game->wordsInFlight.size(), 1u);
  EXPECT_TRUE(stave->notes.empty()) << "the only note flew to the apex ahead of the lie";
  Play(0.2);
  game->SpawnLie();
  EXPECT_EQ(game->wordsInFlight.size(), 1u);
  EXPECT_EQ(stave->notes.size(), 1u);
  Play(0.3);
  game->SpawnLie();
  EXPECT_EQ(stave->notes.size(), 2u);
  EXPECT_NEAR(game->nextLieAfterTime, t0 + 3, 1e-4);

  struct Step {
    double at;  // seconds since the first call
    size_t flying;
  } steps[] = {{0.95, 1}, {1.05, 2}, {1.95, 2}, {2.05, 3}};
  for (const Step& s : steps) {
    Play(t0 + s.at - clock::Time());
    EXPECT_EQ(game->wordsInFlight.size(), s.flying) << "at " << s.at << " s";
  }
  EXPECT_TRUE(stave->notes.empty()) << "each waiting note flew ahead of its lie";
  EXPECT_EQ(CountLogged("Immediate? True"), 1);
  EXPECT_EQ(CountLogged("Immediate? False"), 2);
  EXPECT_EQ(CountLogged("Spawning next lie: battle_test_lie_b (1 out of 3)"), 1);
  // The third still waits for its note; the first two fly with their words, in the table's order.
  std::vector<std::string> said;
  for (const LyreWordInFlight& w : game->wordsInFlight) said.push_back(w.word->text);
  EXPECT_EQ(said, (std::vector<std::string>{"lie battle_test_lie_a", "lie battle_test_lie_b", ""}));
  for (const LyreWordInFlight& w : game->wordsInFlight) EXPECT_EQ(w.word->object().Name(), "Lie Word (copy)");
  EXPECT_EQ(game->wordsInFlight[1].word->color, kLie);
  game->SpawnLie();
  EXPECT_EQ(CountLogged("Spawning next lie: battle_test_lie_a (0 out of 3)"), 2) << "the table starts again";
}

TEST_P(BattleTest, ALieAimsAtTheHeroUnlessAWordWasJustAimedThere) {
  Start();
  game->minLieGap = 0;
  game->liesBetweenTruths = 100;  // lies only
  game->SelectFret(2);
  Play(0.2);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    game->SpawnLie();
    EXPECT_EQ(game->wordsInFlight.back().lane, 2);
    Play(0.2);
    game->SpawnLie();
    EXPECT_NE(game->wordsInFlight.back().lane, 2) << "0.2 s after a word went down the hero's lane";
    Play(0.6);
  }
  // A truth that found every lane taken counts as the last word aimed.
  root->SetActive(false);
  root->SetActive(true);
  for (int lane : {0, 1, 2, 3}) Fly(kLie, lane);
  game->SpawnTruth();
  EXPECT_EQ(CountLogged("for truth after 5 attempts"), 1);
  const int truthLane = game->wordsInFlight.back().lane;
  EXPECT_NE(truthLane, 2);
  EXPECT_EQ(game->lastLaneUsed, truthLane);
}

TEST_P(BattleTest, ATruthTakesAFreeLaneThatIsNotTheHeros) {
  Start();
  game->SelectFret(1);
  Play(0.2);
  std::set<int> chosen;
  for (int round = 0; round < 12; ++round) {
    root->SetActive(false);
    root->SetActive(true);
    Fly(kLie, 0);
    Fly(kLie, 2);
    const int unlucky = CountLogged("after 5 attempts");
    game->SpawnTruth();
    if (CountLogged("after 5 attempts") > unlucky) continue;  // five unlucky tries take an occupied lane
    chosen.insert(game->wordsInFlight.back().lane);
  }
  EXPECT_EQ(chosen, std::set<int>{3}) << "lane 1 is the hero's, lanes 0 and 2 are taken";
  EXPECT_GE(CountLogged("Selected lane 3 for truth"), 6);
  const LyreWordInFlight& truth = game->wordsInFlight.back();
  EXPECT_EQ(truth.word->color, kTruth);
  EXPECT_EQ(truth.word->object().Name(), "Truth Word (copy)");
  EXPECT_EQ(CountLogged("Spawning next truth: battle_test_truth_b (1 out of 2)"), 6);
}

// Words are counted as they start to fly, the truth among them; with or without a stave to wait for.
TEST_P(BattleTest, ATruthFollowsEveryRunOfWords) {
  for (bool withStave : {false, true}) {
    SCOPED_TRACE(withStave ? "truths wait for their note" : "truths fly at once");
    game->truthSpawner = withStave ? AddStave("Truth Stave") : nullptr;
    game->minLieGap = 0;
    game->barLineDuration = 60;  // no lie lands on the hero while the words are counted
    Start();
    const double settle = withStave ? 1.1 : 0;
    std::vector<int> truthsAfter;
    for (int lie = 1; lie <= 13; ++lie) {
      game->SpawnLie();
      Play(settle);
      truthsAfter.push_back(Truths());
    }
    // The seventh word brings the first truth, which counts as the first word of the next run: the
    // thirteenth lie makes the next seven.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2};
    EXPECT_EQ(truthsAfter, expected);

    // A run of one word: each lie brings one truth, and a truth that flies at once brings no other.
    root->SetActive(false);
    game->liesBetweenTruths = 1;
    Start();
    game->SpawnLie();
    Play(settle);
    EXPECT_EQ(Truths(), 1);
    if (!withStave) {
      game->SpawnLie();
      EXPECT_EQ(Truths(), 2);
      EXPECT_EQ(game->wordsInFlight.size(), 4u);
    }
    root->SetActive(false);
    game->liesBetweenTruths = 7;
  }
}

TEST_P(BattleTest, FourTruthsInARowWinAndALieStartsTheRunAgain) {
  auto* picture = Place("Music Picture", {0, 2});
  picture->SetActive(false);
  game->musicTexture = picture;
  game->textureDuration = 2;
  Start();
  // T a truth caught, L a lie caught; after each, the power, the run, and the wins so far.
  struct Step {
    char word;
    int power, run, wins;
  } steps[] = {{'T', 1, 1, 0}, {'T', 2, 2, 0}, {'T', 3, 3, 0}, {'L', 0, 0, 0}, {'T', 1, 1, 0},
               {'T', 2, 2, 0}, {'T', 3, 3, 0}, {'T', 4, 4, 1}, {'T', 5, 5, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.word << " to power " << s.power);
    Ref<TextMesh> word = Fly(s.word == 'T' ? kTruth : kLie, 3);
    game->HandleCatch(word);
    if (TextMesh* t = word.get()) Object::Destroy(&t->object());
    EXPECT_EQ(Power(), s.power);
    EXPECT_EQ(game->wordPuzzleIndex, s.run);
    EXPECT_EQ(tally->wins, s.wins);
    if (s.word == 'L') machine->ForceEnterState("Ready");  // the stage's machine has the hero stand up
    Play(0.5);
  }
  EXPECT_EQ(tally->truths, 8);
  EXPECT_EQ(tally->falls, 1);
  EXPECT_EQ(CountLogged("IncreasePower from 2"), 2);
  EXPECT_EQ(CountLogged("IncreasePower from 3"), 1);
  EXPECT_EQ(CountLogged("IncreasePower from 4"), 1);
  EXPECT_EQ(CountLogged("Battle Complete"), 2) << "a fifth truth wins again until the battle is completed";
  EXPECT_EQ(std::count(entered.begin(), entered.end(), "Ready"), 1 + 1 + 8) << "each truth told the machine";

  // The picture shows for its time after each truth, its hiding put off by the next; once the battle
  // is completed it stays.
  EXPECT_TRUE(picture->ActiveSelf());
  Play(1.6);
  EXPECT_FALSE(picture->ActiveSelf());
  game->HandleCatch(Fly(kTruth, 3));
  Play(1.5);
  game->HandleCatch(Fly(kTruth, 3));
  Play(1.5);
  EXPECT_TRUE(picture->ActiveSelf()) << "the second truth put the hiding off";
  Play(0.6);
  EXPECT_FALSE(picture->ActiveSelf());

  game->HandleCatch(Fly(kTruth, 3));
  game->MoveToWinPosition();
  Play(2.5);
  EXPECT_TRUE(picture->ActiveSelf());
  const int wins = tally->wins;
  game->HandleCatch(Fly(kTruth, 3));
  EXPECT_EQ(tally->wins, wins) << "nothing is caught once the battle is completed";
}

TEST_P(BattleTest, WhileTheHeroIsDownOrHasWonNothingMovesAndNoWordsCome) {
  Start();
  game->minLieGap = 0;
  struct Case {
    const char* what;
    bool down, won;
    bool free;
  } cases[] = {{"standing", false, false, true}, {"down", true, false, false}, {"won", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root->SetActive(false);
    game->hasCompleted = false;
    Start();
    machine->ForceEnterState(c.down ? "FallenState" : "Ready");
    if (c.won) game->MoveToWinPosition();
    EXPECT_EQ(game->PermitMovement(), c.free);
    const int lane = game->currentFret;
    game->SelectFret(lane == 3 ? 2 : 3);
    EXPECT_EQ(game->currentFret != lane, c.free);
    game->SpawnLie();
    game->SpawnTruth();
    EXPECT_EQ(game->wordsInFlight.size(), c.free ? 2u : 0u);
    const int falls = tally->falls, truths = tally->truths;
    game->HandleCatch(Fly(kLie, 0));
    game->HandleCatch(Fly(kTruth, 1));
    EXPECT_EQ(tally->falls - falls, c.free ? 1 : 0);
    EXPECT_EQ(tally->truths - truths, c.free ? 1 : 0);
  }
  EXPECT_EQ(game->currentFret, game->fretAfterWin);
}

TEST_P(BattleTest, EveryThirdFallMakesTheBattleALittleEasier) {
  Start();
  struct After {
    int falls;
    int liesBetweenTruths;
    float reuseLaneAfter, barLineDuration;
    int fallCount;
  } afters[] = {{1, 7, 0.5f, 3, 1},
                {2, 7, 0.5f, 3, 2},
                {3, 6, 1, 3.25f, 0},
                {4, 6, 1, 3.25f, 1},
                {6, 5, 1.5f, 3.5f, 0}};
  int falls = 0;
  for (const After& a : afters) {
    while (falls < a.falls) {
      game->HandleCatch(Fly(kLie, 0));
      machine->ForceEnterState("Ready");
      ++falls;
    }
    SCOPED_TRACE(a.falls);
    EXPECT_EQ(game->liesBetweenTruths, a.liesBetweenTruths);
    EXPECT_FLOAT_EQ(game->reuseLaneAfter, a.reuseLaneAfter);
    EXPECT_FLOAT_EQ(game->barLineDuration, a.barLineDuration);
    EXPECT_EQ(game->fallCount, a.fallCount);
  }
  EXPECT_EQ(CountLogged("Making David vs Goliath a little easier"), 2);
  // The easing stops at its limits.
  for (int i = 0; i < 12; ++i) game->MakeEasier();
  EXPECT_EQ(game->liesBetweenTruths, 1);
  EXPECT_FLOAT_EQ(game->reuseLaneAfter, 3);
  // Words fly slower from then on: a quarter of a second for each easing.
  root->SetActive(false);
  Start();
  game->barLineDuration = 3.25f;
  game->liesBetweenTruths = 7;
  game->SelectFret(3);
  Play(0.2);
  Fly(kLie, 0);
  Play(3.15);
  EXPECT_EQ(tally->missed, 0);
  Play(0.2);
  EXPECT_EQ(tally->missed, 1);
}

// A caught lie dissolves every word in flight and empties the queue of their lanes, then the lane
// game's arrival goes on: it must remove nothing from the empty queue and leave the dissolved words
// alone, so that none of them arrives and a word set off afterwards keeps its place.
TEST_P(BattleTest, ACaughtLieDissolvesEveryWordAndTheArrivalRemovesNothingMore) {
  MusicNoteSpawner* stave = AddStave("Lie Stave");
  game->noteSpawner = stave;
  Start();
  stave->DoSpawnNote(1, false);
  stave->DoSpawnNote(2, false);
  Ref<TextMesh> lie = Fly(kLie, 0);
  Play(0.5);
  Ref<TextMesh> truth = Fly(kTruth, 2);
  Ref<TextMesh> other = Fly(kLie, 3);
  EXPECT_EQ(game->tapQueue, (std::vector<int>{0, 2, 3}));
  Play(2.6);
  EXPECT_EQ(tally->falls, 1) << "the hero stood in lane 0";
  EXPECT_EQ(tally->caught, 1) << "the lane game still tells of the catch";
  EXPECT_TRUE(game->tapQueue.empty());
  EXPECT_TRUE(game->wordsInFlight.empty());
  EXPECT_TRUE(stave->notes.empty()) << "the stave's notes crashed";
  EXPECT_FALSE(lie);
  EXPECT_FALSE(truth);
  EXPECT_FALSE(other);
  const std::vector<Object*>& made = root->Children();
  ASSERT_EQ(made.back()->Name(), "Mark (copy)") << "the lie is marked where it struck";
  EXPECT_NEAR(made.back()->transform().position().x, -3, 1e-4);
  Play(1.5);
  EXPECT_EQ(tally->caught + tally->missed, 1) << "no dissolved word arrives";
  EXPECT_EQ(tally->falls, 1);
  EXPECT_EQ(game->frets[2]->material()->GetColor("_Color1"), kRest) << "its lane is not left alight";

  machine->ForceEnterState("Ready");
  game->SelectFret(1);
  Play(0.2);
  Fly(kLie, 2);
  EXPECT_EQ(game->tapQueue, std::vector<int>{2});
  Play(3.2);
  EXPECT_EQ(tally->missed, 1);
  EXPECT_TRUE(game->tapQueue.empty());
  EXPECT_EQ(made.back()->Name(), "Mark (copy)") << "a miss is marked too";
  EXPECT_NEAR(made.back()->transform().position().x, 1, 1e-4);
}

TEST_P(BattleTest, WordsLeftOfTheHeroFlyBehindItAndTheOthersBeforeIt) {
  Start();
  for (int lane = 0; lane < 4; ++lane) Fly(lane % 2 ? kTruth : kLie, lane);
  auto layers = [&] {
    std::vector<std::string> out;
    for (const LyreWordInFlight& w : game->wordsInFlight) out.push_back(w.word->sortingLayer);
    return out;
  };
  EXPECT_EQ(layers(), (std::vector<std::string>{"UI", "UI", "UI", "UI"}));
  game->SelectFret(2);
  EXPECT_EQ(layers(), (std::vector<std::string>{"Near Background", "Near Background", "UI", "UI"}));
  game->SelectFret(1);
  EXPECT_EQ(layers(), (std::vector<std::string>{"Near Background", "UI", "UI", "UI"}));
}

TEST_P(BattleTest, TheGiantShoutsNowAndThenUntilTheBattleIsWon) {
  Object* giant = Place("Giant", {5, 0});
  auto* animator = giant->AddComponent<Animator>();
  AnimatorParameter shout;
  shout.name = "Shout";
  shout.type = ParameterType::Trigger;
  animator->controller.parameters.push_back(shout);
  game->goliathAnimator = animator;
  game->shoutAnimation = "Shout";
  Start();
  std::vector<double> shouts;
  auto listen = [&](double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * Fps())); i < n; ++i) {
      app.Frame(Frame());
      if (animator->GetBool("Shout")) {
        shouts.push_back(clock::Time());
        animator->ResetTrigger("Shout");
      }
    }
  };
  listen(40);
  ASSERT_GE(shouts.size(), 5u);
  EXPECT_LE(shouts.size(), 8u);
  for (size_t i = 1; i < shouts.size(); ++i) {
    EXPECT_GE(shouts[i] - shouts[i - 1], 5 - 1e-6);
    EXPECT_LE(shouts[i] - shouts[i - 1], 7 + 2 * Frame());
  }
  game->MoveToWinPosition();
  const size_t before = shouts.size();
  listen(15);
  EXPECT_EQ(shouts.size(), before) << "no shouts once the battle is won";
}

TEST_P(BattleTest, ALaneChangeEndsWithTheHerosSpeedsAtRest) {
  Start();
  Animator* a = game->avatarAnimator.get();
  a->SetFloat("SpeedX", 2);
  a->SetFloat("SpeedY", -1);
  game->SelectFret(3);
  Play(0.14);
  EXPECT_NEAR(hero->transform().position().x, 3, 1e-4);
  EXPECT_EQ(a->GetFloat("SpeedX"), 2) << "a tenth of a second after the change ends";
  Play(0.1);
  EXPECT_EQ(a->GetFloat("SpeedX"), 0);
  EXPECT_EQ(a->GetFloat("SpeedY"), 0);
}

}  // namespace
}  // namespace kavel
