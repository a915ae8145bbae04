// The ring puzzle, played with fingers at two frame rates: tokens slid from point to point, held back in
// front of occupied points, across the ring's closing point, onto their targets, and the hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline.h"
#include "engine/touch/select_by_finger.h"
#include "puzzles/ring/lever_puzzle_v3.h"
#include "puzzles/ring/slot_v3.h"
#include "puzzles/ring/token_v3.h"

namespace kavel {
namespace {

using platform::PointerPhase;
using Progress = PuzzleHelper::PuzzleProgress;

TEST(RingHint, DistancesRoundTheRingOfEight) {
  struct Case {
    std::array<int, 4> at;
    int total;
  };
  for (const Case& c :
       {Case{{5, 3, 1, 7}, 0}, Case{{1, 7, 5, 3}, 16}, Case{{4, 3, 1, 0}, 2}, Case{{6, 2, 2, 7}, 3}}) {
    PuzzleHelper h;
    h.UpdatePositions(c.at);
    EXPECT_EQ(h.CalculateTotalDistance(), c.total) << c.at[0] << c.at[1] << c.at[2] << c.at[3];
  }
  EXPECT_EQ(PuzzleHelper::CalculateShortestDistance(0, 7), 1);  // across the closing point
  EXPECT_EQ(PuzzleHelper::CalculateShortestDistance(7, 0), 1);
  EXPECT_EQ(PuzzleHelper::CalculateShortestDistance(2, 6), 4);

  PuzzleHelper h;
  EXPECT_EQ(h.UpdatePositions({1, 7, 5, 3}), Progress::Closer);  // the first update, from the largest int
  EXPECT_EQ(h.UpdatePositions({1, 7, 5, 3}), Progress::NoOp);
  EXPECT_EQ(h.UpdatePositions({5, 3, 1, 7}), Progress::Closer);
  EXPECT_EQ(h.UpdatePositions({4, 3, 1, 7}), Progress::Further);
  EXPECT_EQ(h.UpdatePositions({5, 3, 1, 7}), Progress::Closer);
  EXPECT_EQ(h.lastDistance, 0);
}

/// No camera: a screen pixel is a world unit. A ring of `points` rest points of radius 200 round
/// (500, 500), point 0 at the top and the numbers going clockwise, as an open linear spline whose last point
/// lies on its first. Four tokens of teams 0 to 3 (the hint's tokens, in that order), and target slots
/// where a test asks for them.
class RingTest : public ::testing::TestWithParam<int> {
 protected:
  static constexpr float kRadius = 200;

  void SetUp() override {
    platform::SetScreenSize({1000, 1000});
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view line) {
          if (line.starts_with("HELPER:")) hints.emplace_back(line);
          if (level == log::Level::Error) errors.emplace_back(line);
        },
        true);
  }

  /// Builds the board, its tokens on `starts` (team i on starts[i]) and target slots (point, team), and
  /// lets it start.
  void Build(std::vector<int> starts, std::vector<std::pair<int, int>> targets = {}, int points = 8) {
    restPoints = points;
    selector = Object::Create("Selector");
    selector->AddComponent<SelectByFinger>();
    board = Object::Create("Board");
    board->SetActive(false);
    Object* ring = Object::Create("Ring", board);
    spline = ring->AddComponent<Spline>();
    spline->shape = SplineShape::Linear;
    for (int i = 0; i <= points; ++i) {
      SplinePoint p;
      p.position = glm::vec3(PointAt(i), 0);
      spline->points.push_back(p);
    }
    puzzle = board->AddComponent<LeverPuzzleV3>();
    puzzle->slots.resize(points);
    puzzle->teamTargetSlots.resize(points);
    for (int team = 0; team < 4; ++team) {
      auto* colours = Object::Create("Team", board)->AddComponent<LeverPuzzleTeam>();
      colours->selectedColour = {1, 1, 1, 1};
      colours->unselectedColour = {0.5f, 0.5f, 0.5f, 1};
      colours->slotColour = {0.2f * team, 0.3f, 0.4f, 1};
      puzzle->teams.push_back(colours);
    }
    for (int team = 0; team < static_cast<int>(starts.size()); ++team) {
      Object* o = Object::Create("Token " + std::to_string(team), board);
      Object* light = Object::Create("Light", o);
      light->AddComponent<SpriteRenderer>();
      o->AddComponent<CircleCollider2D>()->radius = 40;
      o->AddComponent<Selectable>()->deselectOnUp = true;
      auto* t = o->AddComponent<TokenV3>();
      t->spline = spline;
      t->leverPuzzleV3 = puzzle;
      t->team = team;
      t->startingPointIndex = starts[team];
      t->visibleToken = light;
      t->fingerProximity = 250;
      tokens.push_back(t);
      puzzle->slots[starts[team]] = t;
      puzzle->quickAccessTokens.push_back(t);
    }
    for (auto [point, team] : targets) {
      Object* o = Object::Create("Target", board);
      auto* r = o->AddComponent<SpriteRenderer>();
      auto* s = o->AddComponent<Slotv3>();
      s->team = team;
      s->fillMaterials = {std::make_shared<Material>(render::Shader::Find("fill"))};
      s->_mySpriteRenderers = {r};
      s->_leverPuzzleV3 = puzzle;
      s->_splineComputer = spline;
      s->_splinePointIndex = point;
      slots.push_back(s);
    }
    puzzle->onAllSlotsFilledWin.AddListener(puzzle, [this] { ++wins; });
    puzzle->onSlotFilledByTeam.AddListener(puzzle, [this](int team) { filled.push_back(team); });
    board->SetActive(true);
    Frame();
  }

  /// Takes the board away, for the next case of a table.
  void Reset() {
    if (board) Object::DestroyImmediate(board);
    if (selector) Object::DestroyImmediate(selector);
    board = selector = nullptr;
    watched = nullptr;
    tokens.clear();
    slots.clear();
    Frame();
  }

  glm::vec2 PointAt(int i) const {
    float a = glm::radians(90.f - 360.f * float(i) / float(restPoints));
    return glm::vec2(500, 500) + kRadius * glm::vec2(std::cos(a), std::sin(a));
  }
  float Chord() const { return glm::distance(PointAt(0), PointAt(1)); }
  glm::vec2 Where(const TokenV3* t) const { return glm::vec2(t->object().transform().position()); }

  void Push(int id, PointerPhase phase, glm::vec2 at) {
    platform::Events().pointers.push_back({id, phase, at, false});
  }
  void Frame() {
    app.Frame(1.0 / GetParam());
    if (watched) furthest = std::max(furthest, glm::distance(Where(watched), watchFrom));
  }
  void Frames(double seconds) {
    for (int i = 0, n = std::max(1, int(std::lround(seconds * GetParam()))); i < n; ++i) Frame();
  }
  /// A finger put down on the token on `from`, carried along the chord to `to` (`fraction` of the way) in
  /// `steps` moves over a third of a second, held a moment, and lifted; then the glide home.
  void Slide(int from, int to, float fraction, int steps) {
    glm::vec2 a = PointAt(from), b = a + (PointAt(to) - a) * fraction;
    Push(0, PointerPhase::Down, a);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      Push(0, PointerPhase::Move, a + (b - a) * (float(i) / float(steps)));
      Frames(0.3 / steps);
    }
    Frames(0.1);
    Push(0, PointerPhase::Up, b);
    Frames(0.6);
  }
  /// Every token rests on a point of its own, and the board says so.
  void ExpectRestingApart() {
    std::vector<int> seen;
    for (TokenV3* t : tokens) {
      SCOPED_TRACE(t->Name());
      EXPECT_TRUE(t->PARStateIdentified);
      int p = t->currentRestingPoint;
      ASSERT_GE(p, 0);
      ASSERT_LT(p, restPoints);
      EXPECT_EQ(puzzle->currentSlots[p].get(), t);
      EXPECT_LT(glm::distance(Where(t), PointAt(p)), 0.01f);
      EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0);
      seen.push_back(p);
    }
  }

  App app;
  log::SinkToken sink_;
  std::vector<std::string> hints, errors;
  int restPoints = 8;
  Object* board = nullptr;
  Object* selector = nullptr;
  Spline* spline = nullptr;
  LeverPuzzleV3* puzzle = nullptr;
  std::vector<TokenV3*> tokens;
  std::vector<Slotv3*> slots;
  int wins = 0;
  std::vector<int> filled;
  TokenV3* watched = nullptr;
  glm::vec2 watchFrom{0};
  float furthest = 0;
};

INSTANTIATE_TEST_SUITE_P(Rates, RingTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(RingTest, EnablingRestsEachTokenOnItsPointTwiceAndRunsTheHint) {
  Build({5, 3, 1, 7});
  ExpectRestingApart();
  // Each token is started by the board and again by itself: eight reports. The board's starts come
  // closer as the tokens arrive on their homes; from the last on nothing changes.
  ASSERT_EQ(hints.size(), 8u);
  EXPECT_EQ(hints[0], "HELPER:Closer");
  for (size_t i = 3; i < hints.size(); ++i) EXPECT_EQ(hints[i], "HELPER:No Change");
  EXPECT_EQ(puzzle->HintGive.lastDistance, 0);
  EXPECT_TRUE(errors.empty());
}

struct SlideCase {
  const char* name;
  std::vector<int> starts;  ///< team 0, the token slid, first
  int to;                   ///< the point it is slid towards
  float fraction;           ///< how far towards it the finger goes
  int steps;                ///< moves of the finger: 1 is a flick
  int expected;             ///< where the slid token ends
};

TEST_P(RingTest, ALetGoTokenEndsOnAPointOfItsOwnNeverPassingAnother) {
  const SlideCase cases[] = {
      {"before the middle it goes back", {2, 5, 6, 0}, 3, 0.3f, 6, 2},
      {"past the middle it goes on", {2, 5, 6, 0}, 3, 0.7f, 6, 3},
      {"down the ring past the middle", {3, 5, 6, 0}, 2, 0.8f, 6, 2},
      {"held back before an occupied point", {2, 3, 6, 0}, 3, 0.9f, 6, 2},
      {"a flick onto an occupied point is held back", {2, 3, 6, 0}, 3, 1, 1, 2},
      {"from the closing point into the last segment", {0, 3, 4, 5}, 7, 0.7f, 6, 7},
      {"from the closing point, back before the middle", {0, 3, 4, 5}, 7, 0.3f, 6, 0},
      {"from the closing point into the first segment", {0, 3, 4, 5}, 1, 0.75f, 6, 1},
      {"a flick across the closing point onto an occupied point", {0, 7, 3, 4}, 7, 1, 1, 0},
      {"onto the closing point from the last segment", {7, 2, 3, 4}, 0, 0.8f, 6, 0},
      {"a flick onto an occupied closing point", {7, 0, 3, 4}, 0, 1, 1, 7},
  };
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Build(c.starts);
    watched = tokens[0];
    watchFrom = PointAt(c.starts[0]);
    furthest = 0;
    Slide(c.starts[0], c.to, c.fraction, c.steps);
    EXPECT_EQ(tokens[0]->currentRestingPoint, c.expected);
    ExpectRestingApart();
    // It went no further than the segment it was slid along: never round the ring.
    EXPECT_LE(furthest, Chord() + 0.5f);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

TEST_P(RingTest, ATokenThatCameRoundOntoTheClosingPointGoesOnWithoutGoingRound) {
  Build({7, 2, 4, 5});
  Slide(7, 0, 1, 6);  // onto the closing point from the last segment: it stands at the very end
  ASSERT_EQ(tokens[0]->currentRestingPoint, 0);
  Slide(2, 1, 1, 6);  // a neighbour comes to the other side
  watched = tokens[0];
  watchFrom = PointAt(0);
  // A flick into the first segment, held back by the neighbour, and let go: back onto the closing point,
  // the short way.
  Slide(0, 1, 0.9f, 1);
  EXPECT_LE(furthest, Chord() + 0.5f);
  EXPECT_EQ(tokens[0]->currentRestingPoint, 0);
  ExpectRestingApart();
}

TEST_P(RingTest, RandomSlidesNeverLeaveTwoTokensOnAPointNorLetOnePassAnother) {
  Build({0, 2, 4, 6});
  std::mt19937 chance(7);
  auto order = [&] {  // the teams going clockwise from team 0
    std::vector<int> teams;
    for (int k = 0; k < restPoints; ++k)
      for (TokenV3* t : tokens)
        if (t->currentRestingPoint == (tokens[0]->currentRestingPoint + k) % restPoints)
          teams.push_back(t->team);
    return teams;
  };
  const std::vector<int> first = order();
  for (int i = 0; i < 80; ++i) {
    SCOPED_TRACE(i);
    TokenV3* t = tokens[chance() % tokens.size()];
    int from = t->currentRestingPoint;
    int to = (from + (chance() % 2 ? 1 : restPoints - 1)) % restPoints;
    float fraction = 0.2f + 0.9f * float(chance() % 100) / 100.f;  // up to a little past the point
    Slide(from, to, fraction, 1 + int(chance() % 6));
    ExpectRestingApart();
    ASSERT_EQ(order(), first);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_P(RingTest, BothTokensShakeWhileOneIsHeldBackAndStopWhenItMovesAway) {
  Build({2, 3, 6, 7});
  glm::vec2 a = PointAt(2), b = PointAt(3);
  Push(0, PointerPhase::Down, a);
  Frame();
  Push(0, PointerPhase::Move, a + (b - a) * 0.8f);
  Frames(0.2);
  EXPECT_TRUE(tokens[0]->TooCloseStateToOccupied());
  EXPECT_TRUE(tokens[0]->IsShaking());
  EXPECT_TRUE(tokens[1]->IsShaking());
  EXPECT_LT(glm::distance(Where(tokens[0]), a), Chord() / 2);  // not past the middle
  // Back towards its own point: the way is clear, and both shakes stop.
  Push(0, PointerPhase::Move, a + (b - a) * 0.2f);
  Frames(0.1);
  EXPECT_FALSE(tokens[0]->TooCloseStateToOccupied());
  EXPECT_FALSE(tokens[0]->IsShaking());
  EXPECT_FALSE(tokens[1]->IsShaking());
  EXPECT_EQ(tokens[0]->object().Find("Light")->transform().localPosition(), glm::vec3(0));
  Push(0, PointerPhase::Up, a + (b - a) * 0.2f);
  Frames(0.6);
  ExpectRestingApart();
}

TEST_P(RingTest, APointThatAHeldTokenWillGlideToIsTakenByNoOther) {
  Build({2, 4, 6, 0});
  glm::vec2 a = PointAt(2), b = PointAt(3);
  Push(0, PointerPhase::Down, a);
  Frame();
  Push(0, PointerPhase::Move, a + (b - a) * 0.7f);
  Frames(0.1);
  // Token 0 is past the middle and will go on to 3 when let go: token 1, on 4, may not have it.
  EXPECT_EQ(tokens[0]->BoundPoint(), 3);
  EXPECT_FALSE(puzzle->SlotAvailable(3, tokens[1]));
  EXPECT_TRUE(puzzle->SlotAvailable(3, tokens[0]));
  EXPECT_TRUE(puzzle->SlotAvailable(2, tokens[1]));  // the point it left is free again
  Push(0, PointerPhase::Up, a + (b - a) * 0.7f);
  Frames(0.6);
  ExpectRestingApart();
  EXPECT_EQ(tokens[0]->currentRestingPoint, 3);
}

TEST_P(RingTest, OnlyTheFirstFingerMovesAToken) {
  Build({2, 4, 6, 0});
  Push(0, PointerPhase::Down, {60, 60});  // the first finger, on the empty sky
  Frame();
  glm::vec2 a = PointAt(2), b = PointAt(3);
  Push(1, PointerPhase::Down, a);  // a second finger takes the token...
  Frame();
  for (int i = 1; i <= 6; ++i) {  // ... and slides it all the way
    Push(1, PointerPhase::Move, a + (b - a) * (float(i) / 6));
    Frames(0.05);
  }
  Push(1, PointerPhase::Up, b);
  Push(0, PointerPhase::Up, {60, 60});
  Frames(0.6);
  EXPECT_EQ(tokens[0]->currentRestingPoint, 2);
  EXPECT_LT(glm::distance(Where(tokens[0]), a), 0.01f);
}

TEST_P(RingTest, ATokenComesToRestOnARingWhosePointsAreNoExactFractions) {
  // Seven rest points: k/7 is no exact float, and a token tweened onto such a point lands a hair beside it.
  Build({0, 2, 4, 5}, {}, 7);
  Slide(2, 3, 0.8f, 6);
  EXPECT_EQ(tokens[1]->currentRestingPoint, 3);
  ExpectRestingApart();
}

TEST_P(RingTest, TargetsFillForTheirOwnTeamAndTheLastOneWinsForGood) {
  // Each token one step short of its target.
  Build({4, 2, 0, 6}, {{5, 0}, {3, 1}, {1, 2}, {7, 3}});
  ASSERT_EQ(slots.size(), 4u);
  for (int p : {5, 3, 1, 7}) EXPECT_TRUE(puzzle->teamTargetSlots[p]);  // each entered itself
  auto fill = [&](int i) { return slots[i]->fillMaterials[0]->GetFloat("_FillAmount"); };

  Slide(4, 5, 1, 6);  // team 0 onto its target, and held there a moment: told on every frame it is held
  EXPECT_GT(filled.size(), 1u);
  EXPECT_EQ(std::count(filled.begin(), filled.end(), 0), static_cast<long>(filled.size()));
  EXPECT_TRUE(slots[0]->MatchingTokenHere());
  EXPECT_GT(fill(0), 0.4f);  // rising over a second
  Frames(1);
  EXPECT_FLOAT_EQ(fill(0), 1);
  EXPECT_EQ(slots[0]->object().transform().position(), glm::vec3(PointAt(5), 0));

  // A token of another team on a target neither fills it nor counts.
  filled.clear();
  Slide(2, 1, 1, 6);  // team 1 onto team 2's target
  EXPECT_TRUE(filled.empty());
  EXPECT_FALSE(slots[2]->MatchingTokenHere());
  EXPECT_FLOAT_EQ(fill(2), 0);
  Slide(1, 2, 1, 6);  // and back
  // Leaving its own target empties it.
  Slide(5, 4, 1, 6);
  Frames(1.2);
  EXPECT_FLOAT_EQ(fill(0), 0);
  EXPECT_FALSE(slots[0]->MatchingTokenHere());

  Slide(4, 5, 1, 6);
  Slide(2, 3, 1, 6);
  Slide(0, 1, 1, 6);
  EXPECT_EQ(wins, 0);
  EXPECT_TRUE(puzzle->inputAllowed);
  Slide(6, 7, 1, 6);
  EXPECT_EQ(wins, 1);
  EXPECT_FALSE(puzzle->inputAllowed);
  EXPECT_EQ(puzzle->HintGive.lastDistance, 0);

  // Won: the tokens take no more fingers, also after the board is enabled again.
  Slide(7, 6, 1, 6);
  EXPECT_EQ(tokens[3]->currentRestingPoint, 7);
  board->SetActive(false);
  board->SetActive(true);
  EXPECT_FALSE(puzzle->inputAllowed);
  EXPECT_TRUE(errors.empty());
}

TEST_P(RingTest, ABoardWithoutTargetsIsNeverWon) {
  Build({2, 4, 6, 0});
  Slide(2, 3, 1, 6);
  puzzle->CheckForWin();
  EXPECT_EQ(wins, 0);
  EXPECT_TRUE(puzzle->inputAllowed);
}

TEST_P(RingTest, TheHintTellsCloserAndFurtherWithTheDistance) {
  Build({4, 2, 0, 6});
  std::vector<std::string> told;
  puzzle->onHelperGettingCloser.AddListener(puzzle, [&] { told.push_back("closer"); });
  puzzle->onHelperGettingFurther.AddListener(puzzle, [&] { told.push_back("further"); });
  puzzle->onDistanceChangedStr.AddListener(puzzle, [&](std::string d) { told.push_back(d); });
  Slide(4, 5, 1, 6);     // 4 -> 3 steps from home
  Slide(5, 4, 1, 6);     // and back: 4
  Slide(2, 1, 0.2f, 6);  // let go before the middle: back on its point, no change
  EXPECT_EQ(told, (std::vector<std::string>{"closer", "3", "further", "4"}));
  EXPECT_EQ(hints.back(), "HELPER:No Change");
}

}  // namespace
}  // namespace kavel
