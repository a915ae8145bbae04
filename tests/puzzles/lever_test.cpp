// The lever puzzle at two frame rates: its board lays out tokens and homes, checks the homes, and its
// tokens are dragged along the grooves by fingers as the player's would be.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/fixtures.h"
#include "engine/physics/colliders.h"
#include "engine/platform/events.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/select_by_finger.h"
#include "engine/touch/touch_input.h"
#include "engine/tween/tween_animation.h"
#include "puzzles/lever/god_moment_receptor_v2.h"
#include "puzzles/lever/lever_draggable_sprite.h"
#include "puzzles/lever/lever_puzzle_manager.h"

namespace kavel {
namespace {

using platform::PointerPhase;
using VertexType = LeverPuzzleManager::VertexType;

/// Binds an event list of stage data's kind (copied with its object) to an operation of `target`, passing
/// the list's arguments on.
template <class... A>
void Bind(EventList<A...>& list, Component& target, const char* operation) {
  BoundCall call;
  call.target = target.Id();
  call.operation = target.Type().FindOperations(operation).at(0);
  call.passOn = true;
  call.text = operation;
  list.AddCall(call);
}

/// The board seen through a camera of orthographic size 5 on a screen 1000 pixels square: 100 pixels a
/// world unit, the world's origin in the middle of the screen. Grooves are a few units long, and the
/// board's ranges are set to match.
class LeverTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1000, 1000});
    fixtures::MakeMainCamera();
    Object* input = Object::Create("Input");
    touch = input->AddComponent<TouchInput>();
    input->AddComponent<SelectByFinger>();
    logSink = log::AddSink([this](log::Level, std::string_view line) { lines.emplace_back(line); }, true);

    boardObject = Object::Create("Board");
    boardObject->SetActive(false);
    board = boardObject->AddComponent<LeverPuzzleManager>();
    board->MagnetRange = 0.3f;
    board->touchRange = 0.6f;
    board->UseV2Identify = false;
    Object* templates = Object::Create("Templates", boardObject);
    templates->SetActive(false);
    for (int team = 0; team < 2; ++team) {
      board->leverObjects.push_back(TokenTemplate(templates, team));
      board->leverObjectHomes.push_back(HomeTemplate(templates, team));
    }
    board->puzzleCompleteEvent.AddListener(nullptr, [this] { ++completions; });
    board->puzzleProgressEvent.AddListener(nullptr, [this](float p) { progress.push_back(p); });
  }
  int Fps() const { return GetParam(); }

  Object* TokenTemplate(Object* parent, int team) {
    Object* o = Object::Create("Token " + std::to_string(team), parent);
    o->AddComponent<CircleCollider2D>()->radius = 0.4f;
    o->AddComponent<SpriteRenderer>();
    auto* s = o->AddComponent<Selectable>();
    s->deselectOnUp = true;
    auto* token = o->AddComponent<LeverDraggableSprite>();
    token->closePointThreshold = 0.5f;
    Object* shake = Object::Create("Shake", o);
    auto* effect = shake->AddComponent<TweenAnimation>();
    effect->kind = TweenAnimationKind::ShakePosition;
    effect->value = {0.1f, 0, 0};
    effect->duration = 0.5f;
    effect->playOnEnable = false;
    token->_stayAwayEffect = effect;
    Bind(s->onSelected, *token, "OnSelected");
    Bind(s->onSelectedUp, *token, "OnDeselected");
    return o;
  }
  Object* HomeTemplate(Object* parent, int team) {
    Object* o = Object::Create("Home " + std::to_string(team), parent);
    auto* r = o->AddComponent<SpriteRenderer>();
    auto* home = o->AddComponent<GodMomentReceptorV2>();
    home->fillMaterials = {std::make_shared<Material>(render::Shader::Find("sprite"))};
    home->mySpriteRenderers = {r};
    return o;
  }
  /// A groove from a to b, drawn by a line.
  PointPath* Groove(const char* name, glm::vec2 a, glm::vec2 b,
                    std::vector<LeverPuzzleManager::PathVertex> vertices = {}) {
    Object* o = Object::Create(name, boardObject);
    auto* path = o->AddComponent<PointPath>();
    path->points = {glm::vec3(a, 0), glm::vec3(b, 0)};
    o->AddComponent<LineRenderer>();
    LeverPuzzleManager::LeverPath entry;
    entry.path = path;
    entry.pathVertices = std::move(vertices);
    board->leverPaths.push_back(entry);
    return path;
  }
  static LeverPuzzleManager::PathVertex V(VertexType type, int index, int team) {
    LeverPuzzleManager::PathVertex v;
    v.MyVertexType = type;
    v.VertexIndex = index;
    v.VertexTeam = team;
    return v;
  }
  void Enable() {
    boardObject->SetActive(true);
    Frame();
  }

  void Frame() { app.Frame(1.0 / Fps()); }
  void Frames(double seconds) {
    int n = std::max(1, int(std::lround(seconds * Fps())));
    for (int i = 0; i < n; ++i) Frame();
  }
  static glm::vec2 Screen(glm::vec2 world) { return world * 100.f + glm::vec2(500); }
  void Push(int id, PointerPhase phase, glm::vec2 world) {
    platform::Events().pointers.push_back({id, phase, Screen(world), false});
  }
  /// A finger put down at `from` and drawn to `to` over a third of a second; lifted unless told not to.
  void Drag(int id, glm::vec2 from, glm::vec2 to, bool lift = true) {
    Push(id, PointerPhase::Down, from);
    Frame();
    int n = std::max(10, Fps() / 3);
    for (int i = 1; i <= n; ++i) {
      Push(id, PointerPhase::Move, from + (to - from) * (float(i) / float(n)));
      Frame();
    }
    if (lift) Lift(id, to);
  }
  void Lift(int id, glm::vec2 at) {
    Push(id, PointerPhase::Up, at);
    Frame();
  }

  Object* Token(size_t i) { return board->allLeverObjects.at(i).get(); }
  LeverDraggableSprite* TokenOf(size_t i) { return Token(i)->GetComponent<LeverDraggableSprite>(); }
  glm::vec2 At(size_t i) { return glm::vec2(Token(i)->transform().position()); }
  int Count(std::string_view line) const { return int(std::count(lines.begin(), lines.end(), line)); }

  App app;
  TouchInput* touch = nullptr;
  Object* boardObject = nullptr;
  LeverPuzzleManager* board = nullptr;
  int completions = 0;
  std::vector<float> progress;
  std::vector<std::string> lines;
  log::SinkToken logSink;
};

INSTANTIATE_TEST_SUITE_P(Rates, LeverTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(LeverTest, LaysOutTokensAndHomesFromThePathTable) {
  PointPath* north =
      Groove("North", {0, 0}, {0, 2},
             {V(VertexType::Start, 0, 0), V(VertexType::End, 1, 1), V(VertexType::Start, 1, 5)});
  Groove("East", {0, 0}, {2, 0},
         {V(VertexType::Middle, 0, 0), V(VertexType::Start, 1, 1), V(VertexType::End, 0, -1)});
  PointPath* hidden = Groove("Hidden", {2, 0}, {2, 2}, {V(VertexType::End, 1, 0)});
  hidden->object().SetActive(false);
  board->leverObjects[1].get()->SetName("Token 1");
  Enable();

  // Team 5 and team -1 have no templates: they place nothing. The hidden groove still gets its home.
  ASSERT_EQ(board->allLeverObjects.size(), 2u);
  ASSERT_EQ(board->AllReceptors.size(), 2u);
  EXPECT_EQ(Token(0)->Name(), "LeverObject (Path: North, Vertex: 0)");
  EXPECT_EQ(Token(1)->Name(), "LeverObject (Path: East, Vertex: 1)");
  EXPECT_EQ(board->AllReceptors[0]->Name(), "LeverObjectHome (Path: North, Vertex: 1)");
  EXPECT_EQ(board->AllReceptors[1]->Name(), "LeverObjectHome (Path: Hidden, Vertex: 1)");
  EXPECT_EQ(At(1), glm::vec2(2, 0));
  EXPECT_TRUE(Token(0)->ActiveInHierarchy());
  EXPECT_EQ(TokenOf(1)->myTeam, 1);
  EXPECT_EQ(board->AllReceptors[0]->TeamIndex, 1);
  // Usable paths leave the hidden groove out; homes sit first among the board's children, tokens last.
  EXPECT_EQ(TokenOf(0)->UsablePaths().size(), 2u);
  EXPECT_EQ(TokenOf(0)->leverPuzzleManager.get(), board);
  const auto& children = boardObject->Children();
  EXPECT_EQ(children[0], &board->AllReceptors[1]->object()) << "each home went first in turn";
  EXPECT_EQ(children[1], &board->AllReceptors[0]->object());
  EXPECT_EQ(children.back(), Token(1));
  EXPECT_EQ(children[children.size() - 2], Token(0));
  // Each home fills its own copy of the material, which starts empty.
  GodMomentReceptorV2* home = board->AllReceptors[0].get();
  EXPECT_NE(home->fillMaterials[0],
            board->leverObjectHomes[1]->GetComponent<GodMomentReceptorV2>()->fillMaterials[0]);
  EXPECT_EQ(home->mySpriteRenderers[0]->sharedMaterial, home->fillMaterials[0]);
  EXPECT_EQ(home->fillMaterials[0]->GetFloat("_FillAmount"), 0);
  // The board takes touch only while it is enabled.
  EXPECT_FALSE(touch->useMouse);
  EXPECT_FALSE(touch->useSimulatedTouch);
  (void)north;
}

TEST_P(LeverTest, TheCheckMatchesTheNearestTokenOfEachHomesTeamWithinTheMagnetRange) {
  Groove("A", {0, 0}, {3, 0}, {V(VertexType::Start, 0, 0), V(VertexType::End, 1, 0)});
  Groove("B", {0, -2}, {3, -2},
         {V(VertexType::Start, 0, 1), V(VertexType::Start, 1, 1), V(VertexType::End, 1, 1)});
  Enable();
  EXPECT_EQ(completions, 0);
  ASSERT_FALSE(progress.empty());
  for (float p : progress) EXPECT_EQ(p, 0);

  // Team 1's second token stands on its home; team 0's home waits. A token exactly at the range is out.
  GodMomentReceptorV2* home0 = board->AllReceptors[0].get();
  GodMomentReceptorV2* home1 = board->AllReceptors[1].get();
  Frame();
  EXPECT_TRUE(home1->MatchingTokenHere());
  EXPECT_FALSE(home0->MatchingTokenHere());
  board->MagnetRange = 0.25f;
  Token(0)->transform().SetPosition(glm::vec3(2.75f, 0, 0));
  Frame();
  EXPECT_FALSE(home0->MatchingTokenHere());
  EXPECT_EQ(completions, 0);
  Token(0)->transform().SetPosition(glm::vec3(2.8f, 0, 0));
  Frame();
  EXPECT_TRUE(home0->MatchingTokenHere());
  // Solved: completion on every frame while it holds, and the fill rises to full over fillSpeed.
  Frames(0.5);
  const int once = completions;
  EXPECT_GE(once, Fps() / 2 - 1);
  EXPECT_EQ(Count("Puzzle Completed"), once);
  Frames(0.6);
  EXPECT_GT(completions, once);
  EXPECT_FLOAT_EQ(home0->ShownFill(), 1);
  EXPECT_FLOAT_EQ(home0->fillProgress, 1);
  // Taken away, the home empties.
  Token(0)->transform().SetPosition(glm::vec3(1, 0, 0));
  Frames(1.1);
  EXPECT_FALSE(home0->MatchingTokenHere());
  EXPECT_FLOAT_EQ(home0->ShownFill(), 0);
}

TEST_P(LeverTest, ABoardWithoutHomesIsSolvedAtOnceAndADisabledOneStopsChecking) {
  Groove("A", {0, 0}, {3, 0}, {V(VertexType::Start, 0, 0)});
  Enable();
  EXPECT_EQ(completions, 1);
  Frame();
  EXPECT_EQ(completions, 2);
  Ref<Object> token(Token(0));  // held weakly: it goes with the layout
  board->SetEnabled(false);
  Frames(0.2);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(board->allLeverObjects.empty());
  EXPECT_EQ(token.get(), nullptr);
  EXPECT_TRUE(touch->useMouse);
  EXPECT_TRUE(touch->useSimulatedTouch);
  // Enabled again, one check runs over a new layout.
  board->SetEnabled(true);
  Frames(0.2);
  EXPECT_EQ(board->allLeverObjects.size(), 1u);
  EXPECT_NEAR(completions - 2, Fps() / 5, 1);
}

TEST_P(LeverTest, AFillRequestInTheDirectionUnderWayIsIgnored) {
  Object* o = Object::Create("Home");
  auto* home = o->AddComponent<GodMomentReceptorV2>();
  home->fillMaterials = {std::make_shared<Material>(render::Shader::Find("sprite"))};
  home->mySpriteRenderers = {o->AddComponent<SpriteRenderer>()};
  home->InitializeUniqueMaterials();
  home->SetMatchingTokenHere(true);
  Frames(0.3);
  home->LerpTheFillFeedback(0.25f);  // same direction: ignored
  EXPECT_EQ(Count(">>>>>>Checkin the fill feedback to 1 for Home"), 1);
  EXPECT_EQ(Count(">>>>>>Checkin the fill feedback to 0.25 for Home"), 0);
  Frames(0.8);
  EXPECT_EQ(home->lerpStatus, GodMomentReceptorV2::LERP::NONE);
  EXPECT_FLOAT_EQ(home->fillProgress, 1);
  EXPECT_FLOAT_EQ(home->fillMaterials[0]->GetFloat("_FillAmount"), 1);
  // Now a quarter is a new request; emptying midway starts a second tween, and the later one shows.
  home->LerpTheFillFeedback(0.25f);
  EXPECT_EQ(Count(">>>>>>Checkin the fill feedback to 0.25 for Home"), 1);
  Frames(1.1);
  EXPECT_FLOAT_EQ(home->ShownFill(), 0.25f);
  home->fillSpeed = 2;
  home->LerpTheFillFeedback(1);
  Frames(0.5);
  home->LerpTheFillFeedback(0);
  Frames(1);
  EXPECT_LT(home->ShownFill(), 0.25f);  // the emptying, started later, writes last
  Frames(1.1);
  EXPECT_FLOAT_EQ(home->ShownFill(), 0);
  EXPECT_FLOAT_EQ(home->fillProgress, 0);
  // Two tokens of its team at it fill it by half.
  Object* a = Object::Create("A");
  Object* b = Object::Create("B");
  a->AddComponent<LeverDraggableSprite>()->closePointThreshold = 0.5f;
  b->AddComponent<LeverDraggableSprite>()->closePointThreshold = 0.5f;
  b->transform().SetPosition(glm::vec3(0.2f, 0, 0));
  EXPECT_FALSE(home->TotalUpTokensAtHome({a, b}));
  Frames(2.1);
  EXPECT_FLOAT_EQ(home->fillProgress, 0.5f);
}

TEST_P(LeverTest, ADraggedTokenFollowsItsGrooveAndMovesOnOrBackWhenLetGo) {
  Groove("A", {-2, 0}, {1, 0}, {V(VertexType::Start, 0, 0)});
  Enable();
  // Drawn two thirds of the way, and pulled off the groove: it follows the finger's projection.
  Drag(1, {-2, 0}, {0, 0.7f}, false);
  Frames(0.05);  // placed on the next physics step
  EXPECT_NEAR(At(0).x, 0, 0.02);
  EXPECT_NEAR(At(0).y, 0, 1e-5);
  EXPECT_EQ(TokenOf(0)->PickedPath()->Name(), "A");
  EXPECT_EQ(Count("Selected path is A"), 1);
  Lift(1, {0, 0.7f});
  EXPECT_TRUE(board->DisableTokenInteraction);
  EXPECT_EQ(Count("Autopilot Movement"), 1);
  // One unit to go at six a second.
  Frames(0.1);
  EXPECT_TRUE(board->DisableTokenInteraction);
  EXPECT_LT(At(0).x, 1);
  Frames(0.15);
  EXPECT_FALSE(board->DisableTokenInteraction);
  EXPECT_EQ(At(0), glm::vec2(1, 0));
  EXPECT_FALSE(TokenOf(0)->CurrentPath());

  // Drawn back less than half way: it goes back to where it came from, after a pause.
  Drag(1, {1, 0}, {0, 0});
  EXPECT_EQ(Count("Rewinding Movement"), 1);
  EXPECT_EQ(Count("Start is occupied False and end is occupied False"), 1);
  Frames(0.05);
  EXPECT_NEAR(At(0).x, 0, 0.05);
  Frames(0.4);
  EXPECT_EQ(At(0), glm::vec2(1, 0));
  EXPECT_EQ(Count("Rewind Completed."), 1);

  // A tap without a drag chooses nothing, and its release changes nothing.
  Drag(1, {1, 0}, {1, 0});
  Frames(0.3);
  EXPECT_EQ(At(0), glm::vec2(1, 0));
  EXPECT_FALSE(board->DisableTokenInteraction);
}

TEST_P(LeverTest, TheScreenDistanceChoiceNeedsExactlyTwoPathsAndTenUpdates) {
  board->UseV2Identify = true;
  Groove("West", {-2, 0}, {0, 0}, {V(VertexType::Start, 1, 0)});
  Groove("North", {0, 0}, {0, 2});
  Groove("Alone", {3, -3}, {3, 0}, {V(VertexType::Start, 0, 0)});
  Enable();
  // At the corner of two grooves: nothing moves until the tenth update, then the one the finger ran
  // along is taken.
  Push(1, PointerPhase::Down, {0, 0});
  Frame();
  for (int i = 1; i <= 8; ++i) {
    Push(1, PointerPhase::Move, {0.02f, 0.1f * i});
    Frame();
  }
  EXPECT_FALSE(TokenOf(0)->CurrentPath());
  EXPECT_EQ(At(0), glm::vec2(0, 0));
  Push(1, PointerPhase::Move, {0.02f, 0.9f});
  Frame();
  ASSERT_TRUE(TokenOf(0)->CurrentPath());
  EXPECT_EQ(TokenOf(0)->CurrentPath()->Name(), "North");
  Frame();
  EXPECT_NEAR(At(0).y, 0.9f, 0.02);
  Lift(1, {0, 0.9f});
  Frames(0.4);
  EXPECT_EQ(At(0), glm::vec2(0, 0));  // less than half way: back
  // A token with one groove near it never chooses.
  Drag(2, {3, -3}, {3, -0.5f});
  Frames(0.3);
  EXPECT_EQ(At(1), glm::vec2(3, -3));
  EXPECT_FALSE(TokenOf(1)->PickedPath());
}

TEST_P(LeverTest, ATokenIsHeldBackFromAnOccupiedEndAndGoesToTheOtherEnd) {
  Groove("A", {-2, 0}, {2, 0}, {V(VertexType::Start, 0, 0), V(VertexType::Start, 1, 1)});
  Enable();
  // Free up to half way; beyond, refused, with both tokens shaking; back again is allowed.
  Drag(1, {-2, 0}, {1.5f, 0}, false);
  Frames(0.05);
  EXPECT_NEAR(At(0).x, 0, 0.1);
  EXPECT_GT(Count("Can get closer to the occupied target....1"), 0);
  EXPECT_TRUE(TokenOf(0)->_stayAwayEffect->IsPlaying());
  EXPECT_TRUE(TokenOf(1)->_stayAwayEffect->IsPlaying());
  Push(1, PointerPhase::Move, {-1, 0});
  Frames(0.05);
  EXPECT_NEAR(At(0).x, -1, 0.02);
  EXPECT_FALSE(TokenOf(0)->_stayAwayEffect->IsPlaying());
  EXPECT_FALSE(TokenOf(1)->_stayAwayEffect->IsPlaying());
  EXPECT_EQ(TokenOf(1)->_stayAwayEffect->object().transform().localPosition(), glm::vec3(0));
  // Let go nearer the held end: it goes back to its own.
  Push(1, PointerPhase::Move, {-0.1f, 0});
  Frames(0.05);
  Lift(1, {-0.1f, 0});
  Frames(0.6);
  EXPECT_EQ(At(0), glm::vec2(-2, 0));
  EXPECT_EQ(At(1), glm::vec2(2, 0));
}

TEST_P(LeverTest, ATokenTurnsTheCornerOntoTheNextGroove) {
  Groove("East", {-2, 0}, {0, 0}, {V(VertexType::Start, 0, 0)});
  Groove("North", {0, 0}, {0, 2});
  Enable();
  Push(1, PointerPhase::Down, {-2, 0});
  Frame();
  const int n = std::max(20, Fps() / 2);
  for (int i = 1; i <= n; ++i) {  // along the groove, round the corner and up
    float k = float(i) / float(n);
    glm::vec2 at = k < 0.5f ? glm::vec2(-2 + 4 * k, 0) : glm::vec2(0, (k - 0.5f) * 3.2f);
    Push(1, PointerPhase::Move, at);
    Frame();
  }
  Frames(0.05);
  ASSERT_TRUE(TokenOf(0)->CurrentPath());
  EXPECT_EQ(TokenOf(0)->CurrentPath()->Name(), "North");
  EXPECT_NEAR(At(0).y, 1.6f, 0.1);
  EXPECT_NEAR(At(0).x, 0, 1e-4);
  // Let go: it goes back to the corner it passed, where it rests on a point.
  Lift(1, {0, 1.6f});
  Frames(0.6);
  EXPECT_EQ(At(0), glm::vec2(0, 0));
  EXPECT_FALSE(board->DisableTokenInteraction);
}

// A finger that lifts while another token moves by itself used to leave its token holding that finger
// for good, half way along its groove and refusing every other finger.
TEST_P(LeverTest, ATokenLetGoWhileTheBoardIsLockedSettlesAndTakesANewFinger) {
  Groove("A", {-3, 0}, {0, 0}, {V(VertexType::Start, 0, 0)});
  Groove("B", {-3, -2}, {0, -2}, {V(VertexType::Start, 0, 1)});
  Enable();
  // Finger 1 drags A two thirds along and holds; finger 2 lets B go on, which locks the board.
  Drag(1, {-3, 0}, {-1, 0}, false);
  Drag(2, {-3, -2}, {-0.8f, -2});
  ASSERT_TRUE(board->DisableTokenInteraction);
  Lift(1, {-1, 0});  // ignored for now
  EXPECT_NEAR(At(0).x, -1, 0.05);
  Frames(0.5);
  EXPECT_FALSE(board->DisableTokenInteraction);
  EXPECT_EQ(At(1), glm::vec2(0, -2));
  // Once the board was free, A settled on the end it was heading for, and it takes a new finger.
  Frames(0.4);
  EXPECT_EQ(At(0), glm::vec2(0, 0));
  EXPECT_FALSE(TokenOf(0)->HasFinger());
  Drag(3, {0, 0}, {-2.2f, 0});
  Frames(0.5);
  EXPECT_EQ(At(0), glm::vec2(-3, 0));
}

// With both ends of its groove held, the move on and the rewind used to hand over to each other without
// end.
TEST_P(LeverTest, ATokenBetweenTwoHeldEndsSettlesWhereItIsAndFreesTheBoard) {
  Groove("A", {-2, 0}, {2, 0}, {V(VertexType::Start, 0, 0), V(VertexType::Start, 1, 1)});
  Groove("Side", {-2, 0}, {-2, 2}, {V(VertexType::Start, 1, 0)});
  Enable();
  // The first token is drawn a little way; the third comes down its side groove onto the first's start.
  Drag(1, {-2, 0}, {-0.5f, 0}, false);
  Drag(2, {-2, 2}, {-2, 0.4f});
  Frames(0.6);
  ASSERT_EQ(At(2), glm::vec2(-2, 0));
  Lift(1, {-0.5f, 0});
  Frames(0.3);
  EXPECT_FALSE(board->DisableTokenInteraction);
  EXPECT_NEAR(At(0).x, -0.5f, 0.05);
  EXPECT_EQ(TokenOf(0)->RestingPath()->Name(), "A");
  // Once an end is free again it goes on along the groove it rests on.
  Drag(3, {-2, 0}, {-2, 1.8f});
  Frames(0.6);
  ASSERT_EQ(At(2), glm::vec2(-2, 2));
  Drag(4, {-0.5f, 0}, {-1.5f, 0});
  Frames(0.6);
  EXPECT_EQ(At(0), glm::vec2(-2, 0));
}

// Two tokens whose effects point at each other used to hand the stop back and forth without end.
TEST_P(LeverTest, TwoTokensShakingAtEachOtherStopTogether) {
  Groove("A", {-2, 0}, {2, 0}, {V(VertexType::Start, 0, 0), V(VertexType::Start, 1, 1)});
  Enable();
  LeverDraggableSprite* a = TokenOf(0);
  LeverDraggableSprite* b = TokenOf(1);
  a->_stayAwayEffect->duration = 2;
  b->_stayAwayEffect->duration = 0.2f;
  a->StayAwayFrom(b);  // both shake, a pointing at b
  EXPECT_TRUE(a->_stayAwayEffect->IsPlaying());
  EXPECT_TRUE(b->_stayAwayEffect->IsPlaying());
  Frames(0.3);
  ASSERT_FALSE(b->_stayAwayEffect->IsPlaying());
  b->StayAwayFrom(a);  // now b points at a too
  ASSERT_TRUE(b->_stayAwayEffect->IsPlaying());
  a->StopStayAway();
  EXPECT_FALSE(a->_stayAwayEffect->IsPlaying());
  EXPECT_FALSE(b->_stayAwayEffect->IsPlaying());
  EXPECT_EQ(Count("Pausing Stay Away Effect"), 2);
}

TEST_P(LeverTest, CompletionFadesTheBoardOut) {
  Groove("A", {0, 0}, {3, 0}, {V(VertexType::Start, 0, 0), V(VertexType::End, 1, 0)});
  Enable();
  Drag(1, {0, 0}, {2.5f, 0});
  Frames(0.3);
  EXPECT_GT(completions, 0);
  Frames(1.1);
  EXPECT_LT(Token(0)->GetComponent<SpriteRenderer>()->color.w, 0.05f);
  EXPECT_LT(board->leverPaths[0].path->GetComponent<LineRenderer>()->startColor.w, 0.05f);
  boardObject->SetActive(false);
  const int done = completions;
  Frames(0.2);
  EXPECT_EQ(completions, done);
}

}  // namespace
}  // namespace kavel
