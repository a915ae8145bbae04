#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/render/sprite.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/drag_gestures.h"
#include "engine/touch/screen.h"
#include "puzzles/lever/god_moment_receptor_v2.h"
#include "puzzles/multitouch/fill_feedback.h"
#include "puzzles/multitouch/multi_touch_puzzle.h"
#include "puzzles/multitouch/multi_touch_puzzle_token.h"
#include "puzzles/multitouch/team_fill.h"

namespace kavel {
namespace {

using platform::PointerPhase;

/// A screen of 1000 x 1000 pixels seen by a camera of 100 pixels to the unit, looking along +z.
class PuzzleTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1000, 1000});
    GetScreenHooks().toWorld = [](glm::vec2 s, float z) { return glm::vec3(s / 100.f, z); };
    GetScreenHooks().ray = [](glm::vec2 s) { return ScreenRay{glm::vec3(s / 100.f, -10), {0, 0, 1}}; };
    Object* selector = Object::Create("Selector");
    selector->AddComponent<SelectByFinger>()->deselectWithFingers = false;
    sink = log::AddSink([this](log::Level, std::string_view line) { lines.emplace_back(line); }, true);
  }
  int Fps() const { return GetParam(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / Fps());
  }
  void Seconds(double s) { Frames(static_cast<int>(s * Fps() + 0.5)); }
  static glm::vec2 Screen(glm::vec2 world) { return world * 100.f; }
  void Down(int finger, glm::vec2 world) {
    platform::Events().pointers.push_back({finger, PointerPhase::Down, Screen(world), false});
    Frames(1);
  }
  void Move(int finger, glm::vec2 world) {
    platform::Events().pointers.push_back({finger, PointerPhase::Move, Screen(world), false});
    Frames(1);
  }
  void Up(int finger, glm::vec2 world) {
    platform::Events().pointers.push_back({finger, PointerPhase::Up, Screen(world), false});
    Frames(1);
  }
  /// Down at `from`, dragged to `to` over a few frames; the finger stays down.
  void Drag(int finger, glm::vec2 from, glm::vec2 to) {
    Down(finger, from);
    for (int i = 1; i <= 6; ++i) Move(finger, from + (to - from) * (i / 6.f));
  }
  int Lines(const std::string& text) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }

  App app;
  log::SinkToken sink;
  std::vector<std::string> lines;
};

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PuzzleTest);

// ---- The spline hold puzzle ----

/// Tokens on splines of their own, side by side: token i runs from (0, 2i) to its target at (3, 2i).
class SplineHoldTest : public PuzzleTest {
 protected:
  void Build(int count) {
    Object* board = Object::Create("Board");
    board->SetActive(false);
    manager = board->AddComponent<MultiTouchPuzzleManager>();
    Object* segment = Object::Create("Segment", board);
    segment->SetActive(false);
    segment->AddComponent<PointPath>();
    manager->_segmentTemplate = segment;
    manager->puzzleCompleteEvents.AddListener(nullptr, [this] {
      ++wins;
      ++allWins;
    });
    for (int i = 0; i < count; ++i) {
      const float y = 2.f * i;
      Object* rail = Object::Create("Rail " + std::to_string(i), board);
      auto* spline = rail->AddComponent<Spline>();
      spline->shape = SplineShape::Linear;
      spline->points = {{.position = {0, y, 0}}, {.position = {1.5f, y, 0}}, {.position = {3, y, 0}}};
      manager->_splineComputers.push_back(spline);

      Object* slotObject = Object::Create("Slot " + std::to_string(i), board);
      auto* slot = slotObject->AddComponent<MultiTouchSlot>();
      slot->_splineComputer = spline;
      slot->_splinePointIndex = 2;
      auto* glow = slotObject->AddComponent<SpriteRenderer>();
      slot->fillMaterials = {std::make_shared<Material>(nullptr)};
      slot->_mySpriteRenderers = {glow};
      slots.push_back(slot);

      Object* tokenObject = Object::Create("Token " + std::to_string(i), board);
      tokenObject->AddComponent<CircleCollider2D>()->radius = 0.4f;
      auto* sel = tokenObject->AddComponent<Selectable>();
      sel->deselectOnUp = true;
      auto* token = tokenObject->AddComponent<MultiTouchToken>();
      token->spline = spline;
      token->selectable = sel;
      token->_startingPointIndex = 0;
      token->_targetPointIndex = 2;
      token->_targetSlot = slot;
      token->_visualToken = tokenObject->AddComponent<SpriteRenderer>();
      token->_multiTouchPuzzleManager = manager;
      manager->_tokens.push_back(token);
      tokens.push_back(token);
    }
    board->SetActive(true);
    Frames(1);
  }
  glm::vec2 Home(int i) const { return {0, 2.f * i}; }
  glm::vec2 Past(int i) const { return {3.6f, 2.f * i}; }  // beyond the target end of its spline
  glm::vec2 At(int i) const { return glm::vec2(tokens[i]->transform().position()); }
  float Fill(int i) const { return slots[i]->fillMaterials[0]->GetFloat(puzzles::kFillAmount); }
  float Alpha(int i) const { return tokens[i]->_visualToken->color.w; }

  MultiTouchPuzzleManager* manager = nullptr;
  std::vector<MultiTouchToken*> tokens;
  std::vector<MultiTouchSlot*> slots;
  int wins = 0, allWins = 0;
};

INSTANTIATE_TEST_SUITE_P(Rates, SplineHoldTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(SplineHoldTest, BoardDrawsEverySegmentAndSlotsStandOnTheirPoints) {
  Build(2);
  Object* lines = manager->object().Find("VisualPaths");
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->Children().size(), 4u);  // two segments on each of two splines
  auto* last = lines->Children()[3]->GetComponent<PointPath>();
  EXPECT_TRUE(last->useWorldSpace);
  EXPECT_EQ(last->smoothing, 25);
  EXPECT_EQ(last->points[0], glm::vec3(1.5f, 2, 0));
  EXPECT_EQ(last->points[1], glm::vec3(3, 2, 0));
  // Rebuilt, the old lines go and as many new ones come.
  manager->RebuildVisualPaths();
  EXPECT_EQ(manager->object().Find("VisualPaths")->Children().size(), 4u);
  EXPECT_EQ(glm::vec2(slots[1]->transform().position()), glm::vec2(3, 2));
  EXPECT_EQ(At(1), Home(1));
  EXPECT_EQ(manager->tokensNotInCorrectPosition(), 2);
}

TEST_P(SplineHoldTest, ATokenReleasedOnItsTargetGoesHomeWhileAnotherIsOff) {
  Build(4);
  Drag(1, Home(0), Past(0));
  Drag(2, Home(1), Past(1));
  Drag(3, Home(2), Past(2));
  EXPECT_NEAR(glm::distance(At(2), glm::vec2(3, 4)), 0,
              1e-4f);  // held at the end of its spline, the nearest point to the finger
  EXPECT_TRUE(tokens[2]->AmAtTarget);
  Seconds(1.1);
  EXPECT_NEAR(Fill(2), 1, 1e-5f);
  EXPECT_NEAR(Alpha(2), 0, 1e-5f);
  EXPECT_EQ(wins, 0);  // the fourth is still at home

  Up(3, Past(2));
  EXPECT_FALSE(tokens[2]->AmAtTarget);
  Seconds(0.25);
  EXPECT_GT(At(2).x, 0.1f);  // sliding, not jumped
  EXPECT_LT(At(2).x, 2.9f);
  Seconds(1);
  EXPECT_NEAR(At(2).x, 0, 1e-4f);
  EXPECT_NEAR(Fill(2), 0, 1e-5f);
  EXPECT_NEAR(Alpha(2), 1, 1e-5f);
  EXPECT_EQ(Lines("Returning to home"), 1);
  // The two still held stay on their targets.
  EXPECT_NEAR(glm::distance(At(0), glm::vec2(3, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(At(1), glm::vec2(3, 2)), 0, 1e-4f);
  EXPECT_EQ(wins, 0);
}

TEST_P(SplineHoldTest, TheLastTokenOnItsTargetCompletesAndEveryTokenStays) {
  Build(3);
  Drag(1, Home(0), Past(0));
  Drag(2, Home(1), Past(1));
  EXPECT_EQ(wins, 0);
  Drag(3, Home(2), Past(2));
  // While all three are held on their targets, the completion comes every frame from each held token.
  wins = 0;
  Frames(5);
  EXPECT_EQ(wins, 15);

  wins = 0;
  Up(3, Past(2));
  EXPECT_EQ(wins, 2 + 1);  // the two still held, and the release
  Up(1, Past(0));
  Up(2, Past(1));
  Seconds(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(glm::distance(At(i), glm::vec2(3, 2.f * i)), 0, 1e-4f) << "token " << i;
    EXPECT_TRUE(tokens[i]->AmAtTarget);
  }
  EXPECT_EQ(Lines("Returning to home"), 0);
  EXPECT_EQ(Lines("MultiTouchPuzzleManager DoWinEvents Executed."), allWins);
}

TEST_P(SplineHoldTest, ATokenEnabledAgainHearsEachSelectionOnceMore) {
  Build(2);
  tokens[0]->SetEnabled(false);
  tokens[0]->SetEnabled(true);
  Drag(1, Home(0), {1, 0});
  Up(1, {1, 0});
  EXPECT_EQ(Lines("Token 0 Selected by finger 1"), 2);
  EXPECT_EQ(Lines("Token 0 Deselected"), 2);
  Drag(2, Home(1), {1, 2});
  Up(2, {1, 2});
  EXPECT_EQ(Lines("Token 1 Selected by finger 2"), 1);
  EXPECT_EQ(Lines("Token 1 Deselected"), 1);
}

TEST_P(SplineHoldTest, ThePuzzlesOwnTouchInstanceRulesWhileItShows) {
  Object* game = Object::Create("Game Touch");
  auto* gameTouch = game->AddComponent<TouchInput>();
  Object* spare = Object::Create("Spare Touch");
  spare->SetActive(false);
  auto* spareTouch = spare->AddComponent<TouchInput>();
  spareTouch->SetEnabled(false);
  Object* puzzle = Object::Create("Puzzle Touch");
  puzzle->SetActive(false);
  auto* own = puzzle->AddComponent<TouchInput>();
  own->useSimulatedTouch = false;
  own->SetEnabled(false);
  puzzle->AddComponent<MakeMeTheActiveTouch>();
  ASSERT_EQ(TouchInput::Main(), gameTouch);

  puzzle->SetActive(true);
  EXPECT_EQ(TouchInput::Main(), own);
  EXPECT_FALSE(gameTouch->enabled());
  EXPECT_FALSE(spareTouch->enabled());
  EXPECT_FALSE(TouchInput::CurrentSettings().useSimulatedTouch);

  puzzle->SetActive(false);
  EXPECT_TRUE(gameTouch->enabled());
  EXPECT_FALSE(spareTouch->enabled());  // it was off, and is off again
  EXPECT_FALSE(own->enabled());
  EXPECT_EQ(TouchInput::Main(), gameTouch);
}

// ---- The two-token path puzzle ----

/// Two tokens, each on a path 3 units long whose points are local to a moved path object.
class PathPairTest : public PuzzleTest {
 protected:
  struct Pair {
    MultiTouchPuzzleToken* left = nullptr;
    MultiTouchPuzzleToken* right = nullptr;
  };
  Pair Build(float y) {
    Object* board = Object::Create("Pair");
    board->SetActive(false);
    MultiTouchPuzzleToken* made[2];
    for (int i = 0; i < 2; ++i) {
      Object* pathObject = Object::Create("Path " + std::to_string(i), board);
      pathObject->transform().SetPosition(glm::vec3(4.f * i, y, 0));
      auto* path = pathObject->AddComponent<PuzzlePath>();
      path->points = {{0, 0, 0}, {3, 0, 0}};
      Object* home = Object::Create("Home " + std::to_string(i), board);
      Object* tokenObject = Object::Create("Token " + std::to_string(i), board);
      tokenObject->AddComponent<CircleCollider2D>()->radius = 0.4f;
      auto* sel = tokenObject->AddComponent<Selectable>();
      sel->deselectOnUp = true;
      auto* token = tokenObject->AddComponent<MultiTouchPuzzleToken>();
      token->_associatedPath = path;
      token->_myHomeObject = home;
      sel->onSelected.AddListener(token, &MultiTouchPuzzleToken::OnSelected);
      sel->onDeselected.AddListener(token, &MultiTouchPuzzleToken::OnDeselected);
      // The tally outlives the fixture: the tokens still tell it things as the app takes them down.
      token->_onPuzzleComplete.AddListener(nullptr, [t = tally] { ++t->completions; });
      token->_onPuzzleReset.AddListener(nullptr, [t = tally] { ++t->resets; });
      token->_onPuzzleFanfareComplete.AddListener(nullptr,
                                                  [t = tally] { t->fanfares.push_back(clock::Time()); });
      made[i] = token;
    }
    made[0]->_otherToken = made[1];
    made[1]->_otherToken = made[0];
    board->SetActive(true);
    Frames(1);
    return {made[0], made[1]};
  }
  static glm::vec2 At(const MultiTouchPuzzleToken* t) { return glm::vec2(t->transform().position()); }
  /// Drags the token of path i (on the pair at height y) to x along its path and lets go.
  void Solve(int finger, float y) {
    Drag(finger, {0, y}, {3.4f, y});
    Drag(finger + 1, {4, y}, {7.4f, y});
  }

  struct Tally {
    int completions = 0, resets = 0;
    std::vector<double> fanfares;
  };
  std::shared_ptr<Tally> tally = std::make_shared<Tally>();
  int& completions = tally->completions;
  int& resets = tally->resets;
  std::vector<double>& fanfares = tally->fanfares;
};

INSTANTIATE_TEST_SUITE_P(Rates, PathPairTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(PathPairTest, TokensStartOnTheirPathsAndHomesStandAtTheEnds) {
  Pair p = Build(1);
  EXPECT_NEAR(glm::distance(At(p.left), glm::vec2(0, 1)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(At(p.right), glm::vec2(4, 1)), 0, 1e-4f);
  EXPECT_EQ(glm::vec2(p.right->_myHomeObject->transform().position()), glm::vec2(7, 1));
}

TEST_P(PathPairTest, AReleaseShortOfTheEndSlidesBackAndTheOtherStays) {
  Pair p = Build(1);
  Drag(1, {0, 1}, {3.5f, 1});  // beyond the end: stands on it
  EXPECT_NEAR(glm::distance(At(p.left), glm::vec2(3, 1)), 0, 1e-4f);
  Up(1, {3.5f, 1});
  EXPECT_EQ(resets, 1);  // alone at its end, it too is reset on release
  Seconds(1.1);
  EXPECT_NEAR(glm::distance(At(p.left), glm::vec2(0, 1)), 0, 1e-4f);

  Drag(2, {0, 1}, {3.5f, 1});
  Drag(3, {4, 1}, {6.8f, 1});  // 0.2 short of its end
  Up(3, {6.8f, 1});
  EXPECT_EQ(resets, 2);
  Seconds(0.5);
  EXPECT_GT(At(p.right).x, 4.1f);  // on its way back, over a second
  Seconds(0.6);
  EXPECT_NEAR(At(p.right).x, 4, 1e-4f);
  EXPECT_NEAR(glm::distance(At(p.left), glm::vec2(3, 1)), 0, 1e-4f);  // still held at its end
  EXPECT_EQ(completions, 0);
}

TEST_P(PathPairTest, BothAtTheirEndsCompleteAndTheFanfareFollowsTheFill) {
  Pair p = Build(1);
  Drag(1, {0, 1}, {3.5f, 1});
  Drag(2, {4, 1}, {7.5f, 1});
  EXPECT_EQ(completions, 1);
  const double completedAt = clock::Time();
  EXPECT_FALSE(p.right->FollowsFingers());  // the token that completed lets go of fingers
  Up(1, {3.5f, 1});
  Up(2, {7.5f, 1});
  EXPECT_EQ(resets, 0);  // no check runs after the completion
  Seconds(0.8);
  EXPECT_TRUE(fanfares.empty());
  Seconds(0.4);
  ASSERT_EQ(fanfares.size(), 1u);
  EXPECT_NEAR(fanfares[0] - completedAt, MultiTouchPuzzleToken::kHomeFillSeconds, 1.5 / Fps());
  EXPECT_EQ(completions, 1);
}

// Once the pair completes, neither token follows a finger: the partner, still held, used to be dragged
// back from its end after the puzzle had said it was solved.
TEST_P(PathPairTest, AfterCompletionAHeldPartnerStaysAtItsEnd) {
  Pair p = Build(1);
  Drag(1, {0, 1}, {3.5f, 1});
  Drag(2, {4, 1}, {7.5f, 1});  // the right token's check completes the pair
  ASSERT_EQ(completions, 1);
  EXPECT_FALSE(p.left->FollowsFingers());
  EXPECT_FALSE(p.right->FollowsFingers());
  for (int i = 1; i <= 6; ++i) Move(1, {3.5f - 0.6f * i, 1});  // the finger on the left one goes back
  Move(2, {4, 1});
  EXPECT_NEAR(glm::distance(At(p.left), glm::vec2(3, 1)), 0, 1e-4f);
  EXPECT_TRUE(p.right->AtEnd());
  Up(1, {0, 1});
  Up(2, {4, 1});
  Seconds(1.2);
  EXPECT_TRUE(p.left->AtEnd());
  EXPECT_TRUE(p.right->AtEnd());
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(completions, 1);
}

// The homes are the lever board's: enabling a token empties its home, completion fills both, and the
// fanfare waits for the slower of the two fills.
TEST_P(PathPairTest, HomesFillAtCompletionAndTheFanfareWaitsForTheSlowerOne) {
  Object* board = Object::Create("Homes");
  GodMomentReceptorV2* homes[2];
  for (int i = 0; i < 2; ++i) {
    homes[i] = Object::Create("Home " + std::to_string(i), board)->AddComponent<GodMomentReceptorV2>();
    homes[i]->fillSpeed = i == 0 ? 0.5f : 1.5f;
    homes[i]->SetMatchingTokenHere(true);
  }
  Seconds(1.6);
  Pair p = Build(1);
  p.left->_myHomeObject = &homes[0]->object();
  p.right->_myHomeObject = &homes[1]->object();
  p.left->object().SetActive(false);  // enabled again with its home: the home's flag is cleared
  p.left->object().SetActive(true);
  p.right->object().SetActive(false);
  p.right->object().SetActive(true);
  EXPECT_FALSE(homes[0]->MatchingTokenHere());
  EXPECT_FALSE(homes[1]->MatchingTokenHere());
  Seconds(1.6);
  EXPECT_NEAR(homes[1]->ShownFill(), 0, 1e-4f);

  Drag(1, {0, 1}, {3.5f, 1});
  Drag(2, {4, 1}, {7.5f, 1});
  ASSERT_EQ(completions, 1);
  const double completedAt = clock::Time();
  Seconds(1.2);
  EXPECT_TRUE(fanfares.empty()) << "the slower home takes 1.5 s to fill";
  EXPECT_NEAR(homes[0]->ShownFill(), 1, 1e-4f);
  Seconds(0.5);
  ASSERT_EQ(fanfares.size(), 1u);
  EXPECT_NEAR(fanfares[0] - completedAt, 1.5, 1.5 / Fps());
  EXPECT_NEAR(homes[1]->ShownFill(), 1, 1e-4f);
}

// Completion was once kept for the whole run: every later pair, and a pair shown again, could never be
// solved. It belongs to the pair, and enabling a token clears it.
TEST_P(PathPairTest, EveryPairCanBeSolvedAndAPairShownAgainToo) {
  Pair first = Build(1);
  Solve(1, 1);
  EXPECT_EQ(completions, 1);
  Up(1, {3.4f, 1});
  Up(2, {7.4f, 1});

  Pair second = Build(4);
  Solve(3, 4);
  EXPECT_EQ(completions, 2);
  Up(3, {3.4f, 4});
  Up(4, {7.4f, 4});

  // The first pair shown again starts over at its start points and can be solved again.
  first.left->object().Parent()->SetActive(false);
  first.left->object().Parent()->SetActive(true);
  EXPECT_NEAR(glm::distance(At(first.left), glm::vec2(0, 1)), 0, 1e-4f);
  EXPECT_TRUE(first.left->FollowsFingers());
  Solve(5, 1);
  EXPECT_EQ(completions, 3);
  (void)second;
}

// ---- The team fill ----

/// A receptor of team 1: a trigger circle of radius 1 at (10, 0). Handles are small dynamic bodies
/// without gravity, moved into it by hand.
class TeamFillTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    Object* o = Object::Create("Receptor");
    o->SetActive(false);
    o->transform().SetPosition(glm::vec3(10, 0, 0));
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->radius = 1;
    circle->isTrigger = true;
    receptor = o->AddComponent<GodMomentReceptor>();
    receptor->teamIndex = 1;
    auto* picture = o->AddComponent<SpriteRenderer>();
    picture->sharedMaterial = std::make_shared<Material>(nullptr);
    receptor->mySpriteRenderers = {picture};
    indicator = Object::Create("Indicator", o);
    receptor->fillIndicator = indicator;
    receptor->onComplete.AddListener(nullptr, [this] { ++completed; });
    receptor->onTeamMismatch.AddListener(nullptr, [this] { ++mismatches; });
  }
  GodMomentHandle* Handle(const std::string& name, int team, float fill, glm::vec2 at) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<Rigidbody2D>()->gravityScale = 0;
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = 0.3f;
    c->isTrigger = true;
    auto* h = o->AddComponent<GodMomentHandle>();
    h->teamIndex = team;
    h->fillAmount = fill;
    h->onUsed.AddListener(nullptr, [this, name] { used.push_back(name); });
    return h;
  }
  static void Put(GodMomentHandle* h, glm::vec2 at) { h->transform().SetPosition(glm::vec3(at, 0)); }
  float Shown() const { return receptor->fillMaterials.at(0)->GetFloat(puzzles::kFillAmount); }

  GodMomentReceptor* receptor = nullptr;
  Object* indicator = nullptr;
  int completed = 0, mismatches = 0;
  std::vector<std::string> used;
};

INSTANTIATE_TEST_SUITE_P(Rates, TeamFillTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(TeamFillTest, AFullHandleFillsAnEmptyReceptorInASecondAndIsTaken) {
  receptor->deactivateOnFilled = false;
  receptor->object().SetActive(true);
  GodMomentHandle* h = Handle("Lamp", 1, 1, {0, 0});
  Seconds(0.05);
  EXPECT_EQ(Shown(), 0);
  Put(h, {10, 0});
  Seconds(0.5);
  EXPECT_GT(receptor->fillProgress, 0.3f);
  EXPECT_LT(receptor->fillProgress, 0.95f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(used, std::vector<std::string>{"Lamp"});
  EXPECT_FALSE(h->GetComponent<Collider2D>()->enabled());
  EXPECT_FALSE(receptor->GetComponent<CircleCollider2D>()->enabled());  // full once this fill is in
  Seconds(0.6);
  EXPECT_EQ(receptor->fillProgress, 1);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(indicator->transform().localScale(), glm::vec3(1, 1, 1));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(receptor->hasCompleted);
}

// A fill takes its amount over fillSpeed, so a speed of 0 would divide by nothing: it fills at once.
TEST_P(TeamFillTest, AReceptorWithoutAFillSpeedFillsAtOnce) {
  receptor->fillSpeed = 0;
  receptor->object().SetActive(true);
  GodMomentHandle* h = Handle("Lamp", 1, 1, {0, 0});
  Seconds(0.05);
  Put(h, {10, 0});
  Seconds(0.1);
  EXPECT_EQ(receptor->fillProgress, 1);
  EXPECT_EQ(completed, 1);
}

TEST_P(TeamFillTest, HalfHandlesNeedTwoEntriesAndAFullReceptorTakesNoMore) {
  receptor->deactivateOnFilled = false;
  receptor->object().SetActive(true);
  GodMomentHandle* a = Handle("A", 1, 0.5f, {0, 0});
  GodMomentHandle* b = Handle("B", 1, 0.5f, {0, 3});
  GodMomentHandle* c = Handle("C", 1, 0.5f, {0, 6});
  Seconds(0.05);
  Put(a, {10, 0});
  Seconds(1);
  EXPECT_NEAR(receptor->fillProgress, 0.5f, 1e-5f);
  EXPECT_EQ(completed, 0);
  Put(b, {10, 0});
  Seconds(1);
  EXPECT_EQ(receptor->fillProgress, 1);
  EXPECT_EQ(completed, 1);
  // Full: a third handle is neither taken nor pulled in, whatever the receptor's collider does.
  receptor->GetComponent<CircleCollider2D>()->SetEnabled(true);
  Put(c, {10.5f, 0});
  Seconds(1.2);
  EXPECT_EQ(used, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(c->GetComponent<Collider2D>()->enabled());
  EXPECT_EQ(glm::vec2(c->transform().position()), glm::vec2(10.5f, 0));
  // The taken handles were pulled to the receptor.
  EXPECT_LT(glm::distance(glm::vec2(a->transform().position()), glm::vec2(10, 0)), 1e-3f);
}

// A fill once began anew from where it stood, so a handle taken while a fill ran lost part of the one
// before: now it adds to that fill's end.
TEST_P(TeamFillTest, AHandleTakenWhileAFillRunsAddsToIt) {
  receptor->deactivateOnFilled = false;
  receptor->object().SetActive(true);
  GodMomentHandle* a = Handle("A", 1, 0.5f, {0, 0});
  GodMomentHandle* b = Handle("B", 1, 0.5f, {0, 3});
  Seconds(0.05);
  Put(a, {10, 0});
  Seconds(0.2);
  ASSERT_TRUE(receptor->Filling());
  Put(b, {10, 0});
  Seconds(0.05);
  EXPECT_EQ(receptor->FillTarget(), 1);
  Seconds(1.5);
  EXPECT_EQ(receptor->fillProgress, 1);
  EXPECT_EQ(completed, 1);
}

// Any handle leaving used to stop the fill that ran, a wrong one passing through included: only the
// handle that started a fill stops it.
TEST_P(TeamFillTest, AWrongHandlePassingThroughLeavesTheFillAlone) {
  receptor->object().SetActive(true);
  GodMomentHandle* right = Handle("Right", 1, 1, {0, 0});
  GodMomentHandle* wrong = Handle("Wrong", 0, 1, {0, 3});
  Seconds(0.05);
  Put(wrong, {10, 0.5f});
  Seconds(0.05);
  EXPECT_EQ(mismatches, 1);
  Put(right, {10, 0});
  Seconds(0.3);
  Put(wrong, {0, 3});  // out of the circle while the fill runs
  Seconds(1);
  EXPECT_EQ(receptor->fillProgress, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(receptor->object().ActiveSelf());  // switched off when filled
}

TEST_P(TeamFillTest, AWrongHandleIsRefusedAndMaySlideBackAlongItsPath) {
  receptor->deactivateOnFilled = false;
  receptor->object().SetActive(true);
  Object* rail = Object::Create("Rail");
  auto* path = rail->AddComponent<PointPath>();
  path->points = {{2, 0, 0}, {12, 0, 0}};
  GodMomentHandle* h = Handle("Wrong", 0, 1, {2, 0});
  h->object().AddComponent<DragAlongPath>()->paths = {path};

  struct Case {
    GodMomentReceptor::TeamMismatchBehaviour behaviour;
    bool returns;
  };
  for (Case c : {Case{GodMomentReceptor::TeamMismatchBehaviour::kIgnoreTeamMismatch, false},
                 Case{GodMomentReceptor::TeamMismatchBehaviour::kReturnToHomeOnTeamMismatch, true}}) {
    receptor->teamMismatchBehaviour = c.behaviour;
    mismatches = 0;
    Put(h, {10, 0});
    Seconds(0.05);
    EXPECT_EQ(mismatches, 1);
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(receptor->fillProgress, 0);
    EXPECT_TRUE(h->GetComponent<Collider2D>()->enabled());
    Seconds(1);
    const float x = h->transform().position().x;
    EXPECT_EQ(x < 9.9f && x > 2.5f, c.returns) << "on its way back";
    Seconds(1.1);
    EXPECT_EQ(std::abs(h->transform().position().x - 2) < 1e-3f, c.returns);
    Put(h, {2, 0});
    Seconds(0.05);
  }
}

// A handle let go short of the receptor slides home; taken again on its way, it follows the finger and
// the slide is given up, instead of pulling the handle home from under the finger for two seconds.
TEST_P(TeamFillTest, AHandleTakenAgainOnItsWayHomeFollowsTheFinger) {
  receptor->object().SetActive(true);
  Object* rail = Object::Create("Rail");
  auto* path = rail->AddComponent<PointPath>();
  path->points = {{2, 0, 0}, {8, 0, 0}};
  GodMomentHandle* h = Handle("Jar", 1, 0.5f, {2, 0});
  auto* drag = h->object().AddComponent<DragAlongPath>();
  drag->paths = {path};
  drag->onDragEnd.AddListener(h, [h](const Finger&) { h->ReturnToHome(); });
  Drag(1, {2, 0}, {6, 0});
  Up(1, {6, 0});
  Seconds(0.5);
  const float x = h->transform().position().x;
  ASSERT_LT(x, 5.9f);  // on its way home
  ASSERT_GT(x, 2.1f);
  Drag(2, {x, 0}, {7.5f, 0});
  Seconds(0.3);
  EXPECT_NEAR(h->transform().position().x, 7.5f, 1e-3f);
  Seconds(2);
  EXPECT_NEAR(h->transform().position().x, 7.5f, 1e-3f) << "the slide home was not given up";
  Up(2, {7.5f, 0});
  Seconds(2.1);
  EXPECT_NEAR(h->transform().position().x, 2, 1e-3f);  // let go again, it goes home

  // Sent home while a finger still holds it (as a wrong handle is), it slides home all the same.
  drag->onDragEnd.RemoveListeners(h);
  Drag(3, {2, 0}, {6, 0});
  h->ReturnToHome();
  Seconds(0.2);
  Up(3, {6, 0});
  Seconds(2);
  EXPECT_NEAR(h->transform().position().x, 2, 1e-3f);
}

TEST_P(TeamFillTest, TheFlashBlowsUpCompletesAndShrinksBackIntoPlace) {
  Object* pathway = Object::Create("Pathway");
  receptor->inputPathways = {pathway};
  Object* flash = Object::Create("Flash", &receptor->object());
  flash->SetActive(false);
  receptor->blindingFlash = flash;
  receptor->object().SetActive(true);
  GodMomentHandle* h = Handle("Lamp", 1, 1, {0, 0});
  Seconds(0.05);
  Put(h, {10, 0});
  Seconds(1.15);
  EXPECT_FALSE(pathway->ActiveSelf());
  EXPECT_TRUE(flash->ActiveInHierarchy());
  EXPECT_EQ(completed, 0);
  Seconds(0.5);
  EXPECT_EQ(completed, 1);  // between the growing and the shrinking
  EXPECT_FALSE(receptor->object().ActiveSelf());
  EXPECT_TRUE(flash->ActiveInHierarchy());  // detached, it still shrinks
  EXPECT_GT(flash->transform().localScale().x, 20);
  Seconds(0.6);
  EXPECT_EQ(flash->Parent(), &receptor->object());
  EXPECT_FALSE(flash->ActiveSelf());
  EXPECT_EQ(flash->transform().localScale().x, 0);
}

TEST_P(TeamFillTest, OneRandomHandleTakesTheReceptorsTeamAndShowsInTheHole) {
  Object* o = Object::Create("Shapes");
  o->SetActive(false);
  auto* controller = o->AddComponent<RandomShapedPuzzleController>();
  controller->receptor = receptor;
  Object* hole = Object::Create("Hole");
  controller->holeRenderer = hole->AddComponent<SpriteRenderer>();
  for (int i = 0; i < 3; ++i) {
    GodMomentHandle* h = Handle("Peg " + std::to_string(i), 7, 1, {0, 2.f * i});
    h->object().AddComponent<SpriteRenderer>();
    controller->handles.push_back(h);
    controller->shapeSprites.push_back(std::make_shared<Sprite>());
    controller->holeSprites.push_back(std::make_shared<Sprite>());
  }
  std::vector<int> chosen(3, 0);
  for (int round = 0; round < 30; ++round) {
    o->SetActive(true);
    int matching = 0;
    for (size_t i = 0; i < 3; ++i) {
      GodMomentHandle* h = controller->handles[i].get();
      if (h->teamIndex == receptor->teamIndex) {
        ++matching;
        ++chosen[i];
        EXPECT_EQ(controller->holeRenderer->sprite, controller->holeSprites[i]);
      } else {
        EXPECT_EQ(h->teamIndex, receptor->teamIndex - 1);
      }
      EXPECT_EQ(h->GetComponent<SpriteRenderer>()->sprite, controller->shapeSprites[i]);
    }
    EXPECT_EQ(matching, 1);
    o->SetActive(false);
  }
  for (int n : chosen) EXPECT_GT(n, 0);  // each may be the one

  // Lists of other lengths are refused with a warning; no handles at all choose nothing.
  controller->holeSprites.pop_back();
  o->SetActive(true);
  EXPECT_EQ(controller->Chosen(), -1);
  EXPECT_EQ(Lines("Different number of shapes and handles on Shapes"), 1);
  o->SetActive(false);
  controller->handles.clear();
  controller->shapeSprites.clear();
  controller->holeSprites.clear();
  o->SetActive(true);
  EXPECT_EQ(controller->Chosen(), -1);
}

TEST_P(TeamFillTest, AHandleTellsItsFirstMoveOnce) {
  GodMomentHandle* h = Handle("Lamp", 1, 1, {0, 0});
  int moves = 0;
  h->onFirstMoved.AddListener(nullptr, [&] { ++moves; });
  Frames(1);
  Put(h, {1.4f, 0});
  Frames(2);
  EXPECT_EQ(moves, 0);
  Put(h, {1.6f, 0});
  Frames(2);
  Put(h, {0, 0});
  Frames(1);
  Put(h, {3, 0});
  Frames(2);
  EXPECT_EQ(moves, 1);
}

}  // namespace
}  // namespace kavel
