#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/wine/last_supper_napkin.h"
#include "minigames/wine/last_supper_wine_cup.h"
#include "minigames/wine/wine_flow_puzzle.h"

namespace kavel {
namespace {

using State = WineFlow::EnumFlowState;

// A table twelve units wide and ten high, with boards two units wide: seams at x = -4, -2, 0, 2 and 4.
// The wine starts near the top of the middle seam and runs down it. Napkins are boxes on the napkin
// layer; the cup and the obstacles are boxes of their own.
class WineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() /
        ("kavel-wine-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "templates" / "piece.yaml") << "name: Piece\nLineRenderer: {startWidth: 0.2}\n";
    std::ofstream(dir_ / "templates" / "splash.yaml") << "name: Splash\nSpriteRenderer: {}\n";
    std::ofstream(dir_ / "templates" / "named.yaml")
        << "name: Named\nchildren:\n  - {name: Napkin, layer: CatchableSprites}\n"
           "  - {name: Ignored, layer: Ignore Raycast}\n  - {name: Numbered, layer: 9}\n";
    std::ofstream(dir_ / "templates" / "misnamed.yaml") << "name: Misnamed\nlayer: Catchable Sprite\n";
    previous_ = content::Root();
    // The cup's and the splash's sprites draw with the game's shaders.
    std::filesystem::create_directory_symlink(std::filesystem::path(previous_) / "shaders", dir_ / "shaders");
    content::SetRoot(dir_.string());
    app = std::make_unique<App>();
  }
  void TearDown() override {
    app.reset();
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }

  /// The table, inactive: enable it with Begin once its napkins, cup and obstacles are in place.
  WineFlowPuzzle* MakeTable(glm::vec3 start = {-0.3f, 4, 0}, glm::vec3 direction = {0, -1, 0}) {
    table = Object::Create("Table");
    table->SetActive(false);
    puzzle = table->AddComponent<WineFlowPuzzle>();
    puzzle->wineLinePrefab = TemplateRef("templates/piece");
    puzzle->sploshPrefab = TemplateRef("templates/splash");
    puzzle->flowSpeed = 2;
    puzzle->startDirection = direction;
    puzzle->tableBounds.center = {0, 0, 0};
    puzzle->tableBounds.size = {12, 10, 0};
    puzzle->seamPositions = {-4, -2, 0, 2, 4};
    Object* s = Object::Create("Start", table);
    s->transform().SetPosition(start);
    puzzle->startPoint = s;
    return puzzle;
  }
  LastSupperNapkin* AddNapkin(const std::string& name, glm::vec2 at, std::vector<float> angles, int index) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    o->SetLayer(NameToLayer(kCatchableSpritesLayer));
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<BoxCollider2D>()->size = {1.6f, 0.6f};
    auto* napkin = o->AddComponent<LastSupperNapkin>();
    napkin->angles = std::move(angles);
    napkin->currentAngleIndex = index;
    o->SetActive(true);
    return napkin;
  }
  LastSupperWineCup* AddCup(glm::vec2 at, int sprites = 0) {
    Object* o = Object::Create("Cup");
    o->SetActive(false);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<BoxCollider2D>()->size = {1, 1};
    o->AddComponent<SpriteRenderer>();
    auto* c = o->AddComponent<LastSupperWineCup>();
    for (int i = 0; i < sprites; ++i) c->fillSprites.push_back(std::make_shared<Sprite>());
    c->onFilled.AddListener(o, [this] { ++filledCalls; });
    o->SetActive(true);
    return c;
  }
  Object* AddObstacle(const std::string& name, glm::vec2 at, glm::vec2 size = {1, 1}) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }
  void Begin() { table->SetActive(true); }
  void Restart() {
    app.reset();
    app = std::make_unique<App>();
  }

  void Run(double seconds, int fps) {
    int frames = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) app->Frame(1.0 / fps);
  }
  /// Plays until `done` holds, for at most `seconds`.
  template <class Fn>
  bool RunUntil(Fn done, double seconds, int fps) {
    for (int i = 0; i < static_cast<int>(seconds * fps); ++i) {
      if (done()) return true;
      app->Frame(1.0 / fps);
    }
    return done();
  }

  WineFlow* Main() const { return puzzle->currentWineFlow.get(); }
  static glm::vec3 End(const WineFlow& flow) {
    auto pieces = flow.Pieces();
    return pieces.empty() ? glm::vec3(NAN) : pieces.back()->GetPosition(1);
  }
  /// The bends of a flow: where each piece starts, then where the last ends.
  static std::vector<glm::vec2> Path(const WineFlow& flow) {
    std::vector<glm::vec2> out;
    for (LineRenderer* p : flow.Pieces()) out.emplace_back(p->GetPosition(0));
    if (!out.empty()) out.emplace_back(End(flow));
    return out;
  }
  int Draining() const {
    int n = 0;
    for (WineFlow* f : puzzle->Flows())
      if (f != Main() && f->state == State::kShrinking) ++n;
    return n;
  }

  std::unique_ptr<App> app;
  Object* table = nullptr;
  WineFlowPuzzle* puzzle = nullptr;
  int filledCalls = 0;

 private:
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(WineTest, SeamsSnapToTheNearestAndArrivingOnASeamCrossesIt) {
  MakeTable();
  struct Snap {
    float x, expected;
  } snaps[] = {{-0.3f, 0}, {1.2f, 2}, {-1.f, -2}, {3.f, 2}, {9.f, 4}, {-7.f, -4}};
  for (const Snap& c : snaps)
    EXPECT_EQ(puzzle->RepositionOnSeam({c.x, 3, 1}), glm::vec3(c.expected, 3, 1)) << c.x;

  struct Cross {
    float from, to;
    bool crossed;
  } crossings[] = {{-0.5f, 0.f, true},  {0.f, 0.5f, false}, {0.5f, 0.f, true},
                   {0.f, -0.5f, false}, {1.f, 1.5f, false}, {-3.f, 3.f, true},
                   {3.f, 1.9f, true},   {2.f, 2.f, false},  {-5.f, -4.f, true}};
  for (const Cross& c : crossings)
    EXPECT_EQ(puzzle->HasCrossedSeam({c.from, 0, 0}, {c.to, 5, 0}), c.crossed) << c.from << " to " << c.to;

  puzzle->seamPositions.clear();
  EXPECT_EQ(puzzle->RepositionOnSeam({1.3f, 2, 0}), glm::vec3(1.3f, 2, 0));
  EXPECT_FALSE(puzzle->HasCrossedSeam({-9, 0, 0}, {9, 0, 0}));
}

TEST_F(WineTest, WineStartsOnTheNearestSeamAndRunsOffTheTable) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Restart();
    MakeTable();
    std::vector<std::string> lines;
    auto sink = log::AddSink([&](log::Level, std::string_view l) { lines.emplace_back(l); }, true);
    Begin();
    ASSERT_TRUE(Main());
    EXPECT_EQ(Main()->object().Name(), "WineFlow");
    EXPECT_EQ(Main()->Pieces().front()->GetPosition(0), glm::vec3(0, 4, 0));
    Run(1, fps);
    EXPECT_NEAR(End(*Main()).y, 2, 1e-3);  // two units a second
    EXPECT_EQ(End(*Main()).x, 0);
    ASSERT_TRUE(RunUntil([&] { return Main()->state == State::kComplete; }, 6, fps));
    EXPECT_NEAR(End(*Main()).y, -5, puzzle->flowSpeed / fps + 1e-3);
    EXPECT_EQ(Main()->Pieces().size(), 1u);
    bool told = false;
    for (const std::string& l : lines) told |= l.starts_with("Wine ran off table at (0, -5.");
    EXPECT_TRUE(told);
    // Complete: it stays as it is.
    glm::vec3 end = End(*Main());
    Run(1, fps);
    EXPECT_EQ(End(*Main()), end);
  }
}

TEST_F(WineTest, DiagonalWineFollowsTheSeamItMeetsAndLevelWineStopsThere) {
  // Down and to the right: at the seam x = 2 it turns straight down.
  MakeTable({0, 4, 0}, glm::normalize(glm::vec3(1, -1, 0)));
  Begin();
  ASSERT_TRUE(RunUntil([&] { return Main()->Pieces().size() == 2; }, 3, 60));
  EXPECT_EQ(Main()->Pieces()[0]->GetPosition(1).x, 2);
  EXPECT_EQ(Main()->Pieces()[1]->GetPosition(0).x, 2);
  EXPECT_EQ(Main()->direction, glm::vec3(0, -1, 0));
  Run(1, 60);
  EXPECT_EQ(End(*Main()).x, 2);

  // Level wine has nothing left to run along the seam with: it waits there for ever, still growing.
  Restart();
  MakeTable({0, 1, 0}, {1, 0, 0});
  Begin();
  Run(3, 60);
  EXPECT_EQ(Main()->direction, glm::vec3(0));
  EXPECT_EQ(Main()->state, State::kGrowing);
  EXPECT_EQ(End(*Main()), glm::vec3(2, 1, 0));

  // Two seams in one long frame: the end snaps to the one nearest to where it got to.
  Restart();
  MakeTable({0, 1, 0}, glm::normalize(glm::vec3(1, -0.05f, 0)));
  puzzle->flowSpeed = 11.6f;
  Begin();
  app->Frame(1.0 / 3);  // 3.87 units along: past x = 2 to nearly 4
  EXPECT_EQ(Main()->Pieces().front()->GetPosition(1).x, 4);
}

TEST_F(WineTest, AnObstacleStopsTheWineWithASplashAndDisablingClearsEverything) {
  MakeTable();
  AddObstacle("Bread", {0, 0}, {1.2f, 1});
  Begin();
  ASSERT_TRUE(RunUntil([&] { return Main()->state == State::kComplete; }, 4, 60));
  ASSERT_TRUE(Main()->splosh);
  EXPECT_EQ(Main()->splosh->Parent(), table);
  EXPECT_NEAR(Main()->splosh->transform().position().y, 0.5f, 2.f / 60 + 1e-3);
  EXPECT_TRUE(Main()->splosh->ActiveInHierarchy());

  // Off and on again: every flow and splash goes, and a new flow starts afresh.
  Ref<Object> splash = Main()->splosh;
  Ref<WineFlow> before = Main();
  table->SetActive(false);
  app->Frame(1.0 / 60);
  EXPECT_FALSE(splash);
  EXPECT_FALSE(before);
  table->SetActive(true);
  app->Frame(1.0 / 60);
  ASSERT_EQ(puzzle->Flows().size(), 1u);
  EXPECT_EQ(Main()->state, State::kGrowing);
  EXPECT_EQ(Main()->Pieces().size(), 1u);

  // Without a start point or a piece template no flow is made.
  for (int missing = 0; missing < 2; ++missing) {
    Restart();
    MakeTable();
    if (missing == 0) puzzle->startPoint.Reset();
    if (missing == 1) puzzle->wineLinePrefab = {};
    Begin();
    Run(0.5, 60);
    EXPECT_TRUE(puzzle->Flows().empty()) << missing;
  }
}

// The middle napkin lies across the seam x = 0 at y = 2. At 45 degrees it sends the wine down to the left,
// at 135 degrees down to the right; at 90 it lets the wine run straight down.
TEST_F(WineTest, ANapkinTurnsTheWineAlongItselfAndTheCupFillsAsTheWineDrainsIntoIt) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Restart();
    filledCalls = 0;
    MakeTable();
    LastSupperNapkin* napkin = AddNapkin("Middle Napkin", {0, 2}, {45, 90, 135}, 0);
    LastSupperWineCup* cup = AddCup({-2, -3}, 4);
    Begin();
    ASSERT_TRUE(RunUntil([&] { return Main()->Pieces().size() == 3; }, 5, fps));
    WineFlow& flow = *Main();
    // Down the seam, along the napkin to the left, and down the seam x = -2.
    const glm::vec3 met = flow.Pieces()[1]->GetPosition(0);
    EXPECT_NEAR(met.x, 0, 1e-4);
    EXPECT_GT(met.y, 2);
    EXPECT_EQ(flow.lastNapkin.get(), &napkin->object());
    ASSERT_EQ(flow.napkinCollisions.size(), 1u);
    EXPECT_EQ(flow.napkinCollisions[0].wineLineIndex, 0);
    // The slant ends where it crossed the seam, moved onto it: a frame's growth lower at most.
    glm::vec3 along = flow.Pieces()[1]->GetPosition(1) - met;
    EXPECT_NEAR(along.x, along.y, puzzle->flowSpeed / fps + 1e-3);
    EXPECT_LT(along.x, 0);
    EXPECT_EQ(flow.Pieces()[2]->GetPosition(0).x, -2);

    // Into the cup: the cup steps through its sprites, once every 1 / (speed x count) = 0.25 s.
    ASSERT_TRUE(RunUntil([&] { return cup->isFilled; }, 5, fps));
    EXPECT_EQ(flow.state, State::kShrinking);
    const glm::vec3 end = End(flow);
    EXPECT_GT(end.y, -2.5f - 2.f / fps - 1e-3);
    EXPECT_EQ(cup->fillIndex, 0);
    auto* renderer = cup->GetComponent<SpriteRenderer>();
    std::vector<double> steps;
    int last = 0;
    const double t0 = clock::Time();
    for (int i = 0; i < fps * 2; ++i) {
      app->Frame(1.0 / fps);
      if (cup->fillIndex != last) {
        last = cup->fillIndex;
        steps.push_back(clock::Time() - t0);
        EXPECT_EQ(renderer->sprite, cup->fillSprites[size_t(last)]);
      }
    }
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[1] - steps[0], 0.25, 1.5 / fps);
    EXPECT_NEAR(steps[2] - steps[1], 0.25, 1.5 / fps);
    EXPECT_EQ(filledCalls, 1);

    // The wine drains from its source end: the first piece goes first, the end stays at the cup.
    Ref<WineFlow> drained = Main();
    EXPECT_LT(drained->Pieces().size(), 3u);
    EXPECT_EQ(End(*drained), end);
    ASSERT_TRUE(RunUntil([&] { return !drained; }, 10, fps));
    EXPECT_EQ(filledCalls, 1);
    EXPECT_TRUE(cup->isFilled);
  }
}

TEST_F(WineTest, TheWinePassesOverTheNapkinThatTurnedItLast) {
  // A long middle napkin reaches over the seam x = -2: the wine turned left along it meets that seam on
  // the napkin's own edge and runs down through its end, on to the low napkin, which sends it right.
  MakeTable();
  AddNapkin("Middle Napkin", {0, 2}, {45}, 0)->object().GetComponent<BoxCollider2D>()->size = {6, 0.6f};
  AddNapkin("Low Napkin", {-2, -1}, {135}, 0);
  Begin();
  Run(8, 60);
  WineFlow& flow = *Main();
  std::vector<std::string> met;
  for (const NapkinCollision& c : flow.napkinCollisions) met.push_back(c.napkin->Name());
  EXPECT_EQ(met, (std::vector<std::string>{"Middle Napkin", "Low Napkin"}));
  const std::vector<glm::vec2> path = Path(flow);
  ASSERT_EQ(path.size(), 6u);
  EXPECT_NEAR(path[2].x, -2, 1e-4);
  EXPECT_NEAR(path[3].x, -2, 1e-4);
  EXPECT_NEAR(path[3].y, -0.58f, 0.01f);  // at the low napkin, not caught again on the middle one
  EXPECT_NEAR(path[4].x, 0, 1e-4);
  EXPECT_EQ(flow.state, State::kComplete);
}

TEST_F(WineTest, NapkinsTurnRoundTheirAnglesBothWays) {
  MakeTable();
  Begin();
  LastSupperNapkin* napkin = AddNapkin("Napkin", {5, 4}, {10, 20, 30}, 1);
  // Enabling puts it at its angle at once and finds the puzzle.
  EXPECT_NEAR(napkin->transform().localEulerAngles().z, 20, 1e-3);
  EXPECT_EQ(napkin->winePuzzle.get(), puzzle);

  struct Turn {
    bool right;
    int expected;
  } turns[] = {{true, 2}, {true, 0}, {false, 2}, {false, 1}, {false, 0}, {false, 2}};
  for (const Turn& t : turns) {
    t.right ? napkin->RotateRight() : napkin->RotateLeft();
    EXPECT_EQ(napkin->currentAngleIndex, t.expected);
    Run(LastSupperNapkin::kTurnSeconds + 0.1, 60);
    EXPECT_NEAR(napkin->transform().localEulerAngles().z, napkin->angles[size_t(t.expected)], 1e-3);
  }

  // Without angles it stays as it lies.
  napkin->angles.clear();
  napkin->currentAngleIndex = 0;
  napkin->RotateRight();
  napkin->RotateLeft();
  EXPECT_EQ(napkin->currentAngleIndex, 0);
}

TEST_F(WineTest, TurningTheFirstNapkinAsideDrainsTheWineDownstreamAndRunsOnFromItsPlace) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Restart();
    MakeTable();
    // A long napkin beside the seam: at 135 degrees it reaches over the seam and sends the wine right;
    // upright it lies clear of it.
    LastSupperNapkin* napkin = AddNapkin("Side Napkin", {1, 2}, {135, 90}, 0);
    napkin->object().GetComponent<BoxCollider2D>()->size = {3, 0.6f};
    Begin();
    Run(6, fps);
    ASSERT_EQ(Main()->state, State::kComplete);  // down x = 2 and off the table
    const size_t pieces = Main()->Pieces().size();
    ASSERT_EQ(pieces, 3u);
    const glm::vec3 met = Main()->Pieces()[1]->GetPosition(0);

    // Upright, the napkin no longer lies where the wine met it: nothing happens until the turn ends.
    napkin->RotateRight();
    Run(LastSupperNapkin::kTurnSeconds / 2, fps);
    EXPECT_EQ(Main()->Pieces().size(), pieces);
    Run(LastSupperNapkin::kTurnSeconds / 2 + 1.0 / fps, fps);
    EXPECT_EQ(Main()->Pieces().size(), 1u);
    EXPECT_EQ(Draining(), 1);
    EXPECT_EQ(Main()->state, State::kGrowing);
    EXPECT_TRUE(Main()->napkinCollisions.empty());
    EXPECT_EQ(Main()->direction, glm::vec3(0, -1, 0));
    // It runs on straight down from the napkin's old place, and the split-off wine drains away.
    Run(0.5, fps);
    EXPECT_EQ(End(*Main()).x, 0);
    EXPECT_LT(End(*Main()).y, met.y - 0.5f);
    ASSERT_TRUE(RunUntil([&] { return Draining() == 0; }, 8, fps));
  }
}

// The fault this guards against: reverting to a piece kept the records of the napkins met further on.
// They pointed at pieces the flow had not grown yet, and turning such a napkin did nothing or cut the
// wrong wine.
TEST_F(WineTest, RevertingForgetsTheNapkinsMetDownstream) {
  MakeTable();
  // Left at the middle napkin, down x = -2 onto the low napkin, which sends the wine down to the right
  // and back over x = 0 ... Right at the middle napkin instead, and the wine runs down x = 2, far from it.
  LastSupperNapkin* middle = AddNapkin("Middle Napkin", {0, 2}, {45, 135}, 0);
  LastSupperNapkin* low = AddNapkin("Low Napkin", {-2, -1}, {135, 45}, 0);
  // On the right-hand seam a second napkin turns the wine back left, so that its flow has as many pieces.
  AddNapkin("Right Napkin", {2, -1}, {45}, 0);
  Begin();
  Run(6, 60);
  ASSERT_EQ(Main()->napkinCollisions.size(), 2u);
  EXPECT_EQ(Main()->napkinCollisions[1].napkin.get(), &low->object());
  EXPECT_EQ(Main()->napkinCollisions[1].wineLineIndex, 2);

  middle->RotateRight();
  Run(LastSupperNapkin::kTurnSeconds + 0.05, 60);
  for (const NapkinCollision& c : Main()->napkinCollisions) EXPECT_NE(c.napkin.get(), &low->object());
  Run(6, 60);
  // Down, right along the middle napkin, down x = 2, left along the right napkin, down x = 0 off the table.
  const std::vector<glm::vec2> path = Path(*Main());
  ASSERT_EQ(path.size(), 6u);
  EXPECT_NEAR(path[2].x, 2, 1e-4);
  EXPECT_NEAR(path[4].x, 0, 1e-4);
  EXPECT_EQ(Main()->state, State::kComplete);

  // The low napkin is nowhere near the wine now: turning it changes nothing.
  low->RotateRight();
  Run(LastSupperNapkin::kTurnSeconds + 0.05, 60);
  EXPECT_EQ(Path(*Main()), path);
  EXPECT_EQ(Draining(), 0);
  EXPECT_EQ(Main()->state, State::kComplete);
}

// Two napkins on one seam: the wine runs straight on through the upright one and is turned by the one
// below. The piece that meets the lower napkin starts on the upright napkin's edge. Turning the lower
// napkin, again and again, must always re-route the wine from it, never leave the wine standing at the
// upright napkin's edge with nowhere to go.
TEST_F(WineTest, TurningANapkinBelowAnUprightOneAlwaysReroutesTheWine) {
  for (float upper : {2.f, 2.13f, 2.29f, 2.41f, 2.57f, 2.66f, 2.83f}) {
    SCOPED_TRACE(upper);
    Restart();
    MakeTable();
    AddNapkin("Upright Napkin", {0, upper}, {90}, 0);
    LastSupperNapkin* lower = AddNapkin("Lower Napkin", {0, -1}, {45, 135}, 0);
    Begin();
    Run(6, 60);
    for (int turn = 0; turn < 4; ++turn) {
      SCOPED_TRACE(turn);
      lower->RotateRight();
      Run(LastSupperNapkin::kTurnSeconds + 0.05, 60);
      EXPECT_NE(Main()->direction, glm::vec3(0)) << "the wine stands still";
      Run(6, 60);
      // Left or right along the lower napkin, and down the seam beside it off the table.
      const float side = lower->currentAngleIndex == 0 ? -2.f : 2.f;
      EXPECT_EQ(Main()->state, State::kComplete);
      EXPECT_NEAR(End(*Main()).x, side, 1e-4);

      EXPECT_LT(End(*Main()).y, -4.9f);
    }
  }
}

// A long napkin beside the middle seam swings down across the place where the wine starts: it meets the
// wine where a piece starts, before that piece has run any way (as a napkin swept over the wine by a turn
// does). Turning it back and forth must go on steering the wine.
TEST_F(WineTest, ANapkinThatMeetsTheWineWhereItStartsStillSteersIt) {
  MakeTable();
  LastSupperNapkin* side = AddNapkin("Side Napkin", {-1, 4}, {90, 10}, 0);
  side->object().GetComponent<BoxCollider2D>()->size = {2.4f, 0.6f};
  Begin();
  Run(6, 60);
  ASSERT_EQ(Main()->state, State::kComplete);
  for (int turn = 0; turn < 4; ++turn) {
    side->RotateRight();
    Run(LastSupperNapkin::kTurnSeconds + 0.05, 60);
    EXPECT_NE(Main()->direction, glm::vec3(0)) << "the wine stands still after turn " << turn;
    Run(6, 60);
    // Lying across the start it sends the wine left, down x = -2; upright it lets it run down x = 0.
    const float seam = side->currentAngleIndex == 1 ? -2.f : 0.f;
    EXPECT_EQ(Main()->state, State::kComplete) << turn;
    EXPECT_NEAR(End(*Main()).x, seam, 1e-4) << turn;
    EXPECT_LT(End(*Main()).y, -4.9f) << turn;
  }
}

// Three napkins: the wine reaches the cup only with the top napkin upright (straight on down the middle
// seam), the middle napkin on the same seam at 45 (left, under the bread, to x = -2) and the low napkin
// upright. However a child turns them first, quickly or slowly, setting those angles fills the cup.
TEST_F(WineTest, AfterAnyTurnsTheRightAnglesFillTheCup) {
  int solvedByChance = 0;
  for (int fps : {30, 120}) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
      SCOPED_TRACE(testing::Message() << fps << " fps, seed " << seed);
      Restart();
      app->random().Seed(seed);
      filledCalls = 0;
      MakeTable();
      std::vector<LastSupperNapkin*> napkins = {AddNapkin("Top Napkin", {0, 2.5f}, {45, 90, 135}, 0),
                                                AddNapkin("Middle Napkin", {0, -0.5f}, {45, 90, 135}, 2),
                                                AddNapkin("Low Napkin", {-2, -3.2f}, {45, 90, 135}, 0)};
      const int right[] = {1, 0, 1};
      AddObstacle("Plate", {2, -3}, {1.4f, 1});
      AddObstacle("Bread", {-2, -1}, {1, 0.6f});
      LastSupperWineCup* cup = AddCup({-2, -4.6f});
      Begin();
      Run(1, fps);
      for (int turn = 0; turn < 25; ++turn) {
        LastSupperNapkin* n = napkins[size_t(random().Range(0, 3))];
        random().Range(0, 2) ? n->RotateRight() : n->RotateLeft();
        // Often quicker than a turn takes, sometimes long enough for the wine to run a long way.
        Run(random().Range(0, 4) == 0 ? random().Range(0.5f, 3.f) : random().Range(0.f, 0.4f), fps);
      }
      // The cup once filled stays so, and its wine drains away: a run that found the way by chance
      // proves nothing more.
      if (cup->isFilled) {
        ++solvedByChance;
        continue;
      }
      for (size_t i = 0; i < napkins.size(); ++i) {
        while (napkins[i]->currentAngleIndex != right[i]) {
          napkins[i]->RotateRight();
          Run(random().Range(0.f, 0.3f), fps);
        }
      }
      ASSERT_TRUE(RunUntil([&] { return filledCalls == 1; }, 20, fps))
          << "the wine ends at " << End(*Main()).x << ", " << End(*Main()).y;
      for (WineFlow* f : puzzle->Flows())
        for (LineRenderer* p : f->Pieces()) {
          ASSERT_TRUE(std::isfinite(p->GetPosition(0).x) && std::isfinite(p->GetPosition(1).y));
        }
    }
  }
  EXPECT_LE(solvedByChance, 4);
}

TEST_F(WineTest, AnEmptiedCupStopsFillingAndTellsNothing) {
  LastSupperWineCup* cup = AddCup({0, 0}, 5);
  auto* renderer = cup->GetComponent<SpriteRenderer>();
  cup->isFilled = true;
  Run(0.3, 60);  // two or three of its five pictures
  ASSERT_GT(cup->fillIndex, 0);
  cup->isFilled = false;
  app->Frame(1.0 / 60);
  EXPECT_EQ(cup->fillIndex, 0);
  EXPECT_EQ(renderer->sprite, cup->fillSprites[0]);
  Run(2, 60);
  EXPECT_EQ(cup->fillIndex, 0);
  EXPECT_EQ(filledCalls, 0);

  // Filled again it starts from empty; with no speed at all it fills a picture a frame, never hanging.
  cup->fillSpeed = 0;
  cup->isFilled = true;
  Run(0.2, 60);
  EXPECT_EQ(cup->fillIndex, 4);
  EXPECT_EQ(filledCalls, 1);

  // A cup that is enabled full shows as full and does not fill again.
  Object* o = &cup->object();
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(cup->fillIndex, 4);
  Run(1, 60);
  EXPECT_EQ(filledCalls, 1);
}

TEST_F(WineTest, StageDataNamesLayersByName) {
  std::shared_ptr<Template> named = TemplateRef("templates/named").LoadNow();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Root()->Find("Napkin")->Layer(), kCatchableSpritesSlot);
  EXPECT_EQ(named->Root()->Find("Ignored")->Layer(), layer::kIgnoreRaycast);
  EXPECT_EQ(named->Root()->Find("Numbered")->Layer(), 9);
  EXPECT_EQ(LayerToName(kCatchableSpritesSlot), kCatchableSpritesLayer);

  std::vector<std::string> errors;
  auto sink = log::AddSink(
      [&](log::Level level, std::string_view l) {
        if (level == log::Level::Error) errors.emplace_back(l);
      },
      false);
  EXPECT_FALSE(TemplateRef("templates/misnamed").LoadNow());
  bool told = false;
  for (const std::string& e : errors)
    told |= e.find("no layer is named \"Catchable Sprite\"") != std::string::npos;
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace kavel
