/*
 * Copies each team's templates onto the grooves' points as tokens and homes, then measures once a
 * frame whether every home has a token of its team within MagnetRange. Enabling switches the touch
 * input, lays out the copies and starts the check, in that order; disabling stops the check, gives
 * the input back and destroys the copies. The two lists of copies tie these steps together: LayOut
 * fills them, CheckHomes and FadeOut read from them, and OnDisable empties them. They hold Refs,
 * so a copy that is already gone reads as null and is passed over.
 */
#include "puzzles/lever/lever_puzzle_manager.h"

#include <fmt/format.h>

#include <limits>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/checked.h"
#include "engine/scene/log.h"
#include "engine/touch/touch_input.h"
#include "engine/tween/tween.h"
#include "puzzles/lever/god_moment_receptor_v2.h"
#include "puzzles/lever/lever_draggable_sprite.h"

namespace kavel {

void LeverPuzzleManager::OnEnable() {
  // The board takes touch only; the settings are given back when it goes.
  if (TouchInput* input = TouchInput::Main()) {
    // All four switches are read before any is overwritten; otherwise OnDisable would give back
    // the board's own settings.
    savedHover_ = input->useHover;
    savedMouse_ = input->useMouse;
    savedTouch_ = input->useTouch;
    savedSimulated_ = input->useSimulatedTouch;
    // Marks the saved values as real. Without a main input at enabling, OnDisable must not write
    // the members' defaults into one that has appeared since.
    switchesRecorded_ = true;
    input->useHover = false;
    input->useMouse = false;
    input->useTouch = true;
    input->useSimulatedTouch = false;
  }
  // The check gathers its tokens once, when it starts, so the copies have to exist by then.
  LayOut();
  check_ = StartRoutine(WinCheck());
}

void LeverPuzzleManager::OnDisable() {
  // A disabled board checks nothing more: a check left running over emptied lists would call a board
  // without homes solved on every frame, and enabling the board again would start a second one.
  check_.Stop();
  if (TouchInput* input = TouchInput::Main(); input && switchesRecorded_) {
    input->useHover = savedHover_;
    input->useMouse = savedMouse_;
    input->useTouch = savedTouch_;
    input->useSimulatedTouch = savedSimulated_;
  }
  switchesRecorded_ = false;
  for (const Ref<Object>& token : allLeverObjects)
    if (Object* o = token.get()) Object::Destroy(o);
  for (const Ref<GodMomentReceptorV2>& home : AllReceptors)
    if (GodMomentReceptorV2* h = home.get()) Object::Destroy(&h->object());
  allLeverObjects.clear();
  AllReceptors.clear();
  // A token destroyed in the middle of its automatic move never gives the lock back.
  DisableTokenInteraction = false;
}

void LeverPuzzleManager::LayOut() {
  // A team counts only if both lists have an entry for it: with 3 token templates and 2 home
  // templates, teams is 2, and a vertex of team 2 is skipped just like one of team -1.
  const long long teams = static_cast<long long>(std::min(leverObjects.size(), leverObjectHomes.size()));
  std::vector<Object*> homes, tokens;
  for (const LeverPath& entry : leverPaths) {
    PointPath* path = entry.path.get();
    if (!path) continue;
    for (const PathVertex& vertex : entry.pathVertices) {
      const int team = vertex.VertexTeam;
      if (team < 0 || team >= teams) continue;
      At(path->points, vertex.VertexIndex);  // an index that the data put off the path is refused
      const glm::vec3 at = path->GetPoint(vertex.VertexIndex, 1);
      if (vertex.MyVertexType == VertexType::Start) {
        const Object* original = leverObjects[team].get();
        if (!original) continue;
        Object* copy = Object::Copy(*original, &object());
        copy->transform().SetPosition(at);
        copy->SetName(fmt::format("LeverObject (Path: {}, Vertex: {})", path->Name(), vertex.VertexIndex));
        if (auto* token = copy->GetComponent<LeverDraggableSprite>()) {
          // The token learns its manager, paths and team before PullInPaths is called and before
          // the copy is switched on, so that neither runs on a token without its data.
          token->leverPuzzleManager = this;
          token->leverPaths = leverPaths;
          token->myTeam = team;
          token->PullInPaths();
        }
        allLeverObjects.push_back(copy);
        tokens.push_back(copy);
        if (!copy->ActiveSelf()) copy->SetActive(true);
      } else if (vertex.MyVertexType == VertexType::End) {
        const Object* original = leverObjectHomes[team].get();
        if (!original) continue;
        Object* copy = Object::Copy(*original, &object());
        copy->transform().SetPosition(at);
        copy->SetName(
            fmt::format("LeverObjectHome (Path: {}, Vertex: {})", path->Name(), vertex.VertexIndex));
        if (auto* home = copy->GetComponent<GodMomentReceptorV2>()) {
          home->TeamIndex = team;
          home->InitializeUniqueMaterials();
          AllReceptors.push_back(home);
        }
        homes.push_back(copy);
        if (!copy->ActiveSelf()) copy->SetActive(true);
      }
    }
  }
  // Homes at the back of the board, tokens in front. Each home in turn goes first, so the last home made
  // ends up first of all.
  for (Object* home : homes) home->SetSiblingIndex(0);
  // Each token in turn goes to the last place, so tokens keep the order they were made in and the
  // last one made ends up frontmost.
  for (Object* token : tokens) token->SetSiblingIndex(static_cast<int>(object().Children().size()) - 1);
}

Routine LeverPuzzleManager::WinCheck() {
  const float progress = 0;
  // Gathered once for the whole run of the routine. The Refs let a token be destroyed between
  // frames; one made later is not measured until the board is enabled again.
  std::vector<Ref<LeverDraggableSprite>> tokens;
  for (LeverDraggableSprite* t : App::Current().FindObjectsOfType<LeverDraggableSprite>())
    tokens.push_back(t);
  co_await NextFrame();
  for (;;) {
    if (CheckHomes(tokens)) {
      PuzzleComplete();
    } else {
      PuzzleProgress(progress);
    }
    co_await NextFrame();
  }
}

// Takes the nearest token of each home's own team and compares it with MagnetRange. With a range
// of 0.3 and tokens at 0.5 and 0.2, the home is held by the second; a token at exactly 0.3 does
// not hold it. Tokens of other teams are ignored, however near.
bool LeverPuzzleManager::CheckHomes(const std::vector<Ref<LeverDraggableSprite>>& tokens) {
  size_t held = 0;
  for (const Ref<GodMomentReceptorV2>& ref : AllReceptors) {
    GodMomentReceptorV2* home = ref.get();
    if (!home) continue;
    const glm::vec3 at = home->transform().position();
    float nearest = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const Ref<LeverDraggableSprite>& t : tokens) {
      LeverDraggableSprite* token = t.get();
      if (!token || token->myTeam != home->TeamIndex) continue;
      const float d = glm::length(token->transform().position() - at);
      if (!found || d < nearest) nearest = d, found = true;
    }
    if (found && nearest < MagnetRange) {
      ++held;
      // The home is told only when its state changes, so one that stays held gets a single call,
      // not one per frame.
      if (!home->MatchingTokenHere()) home->SetMatchingTokenHere(true);
    } else if (home->MatchingTokenHere()) {
      home->SetMatchingTokenHere(false);
    }
  }
  // A home whose Ref has gone null is still counted in the size but never in held, so it keeps the
  // result false.
  return held == AllReceptors.size();
}

void LeverPuzzleManager::PuzzleComplete() {
  log::Info("Puzzle Completed");
  puzzleCompleteEvent();
  if (fadeOutOnComplete) FadeOut();
}

void LeverPuzzleManager::PuzzleProgress(float progress) { puzzleProgressEvent(progress); }

namespace {
// The tweens outlive this call, and OnDisable may destroy the sprites while they run. Each lambda
// therefore holds a Ref: once the sprite is gone, reading gives a default colour and writing does
// nothing.
void FadeSprites(Object& root) {
  for (SpriteRenderer* r : root.GetComponentsInChildren<SpriteRenderer>(true)) {
    Ref<SpriteRenderer> ref(r);
    tween::Fade(
        r, [ref] { return ref ? ref->color : Color{}; },
        [ref](Color c) {
          if (ref) ref->color = c;
        },
        0, LeverPuzzleManager::kFadeSeconds);
  }
}
}  // namespace

void LeverPuzzleManager::FadeOut() {
  for (const Ref<Object>& token : allLeverObjects)
    if (Object* o = token.get()) FadeSprites(*o);
  for (const Ref<GodMomentReceptorV2>& home : AllReceptors)
    if (GodMomentReceptorV2* h = home.get()) FadeSprites(h->object());
  for (const LeverPath& entry : leverPaths) {
    PointPath* path = entry.path.get();
    LineRenderer* line = path ? path->GetComponent<LineRenderer>() : nullptr;
    if (!line) continue;
    Ref<LineRenderer> ref(line);
    // The targets keep each end's own hue and drop only the alpha in w, so the line turns
    // transparent without shifting colour. The two ends need separate tweens because they may
    // differ.
    Color start = line->startColor, end = line->endColor;
    start.w = 0;
    end.w = 0;
    tween::Colour(
        line, [ref] { return ref ? ref->startColor : Color{}; },
        [ref](Color c) {
          if (ref) ref->startColor = c;
        },
        start, kFadeSeconds);
    tween::Colour(
        line, [ref] { return ref ? ref->endColor : Color{}; },
        [ref](Color c) {
          if (ref) ref->endColor = c;
        },
        end, kFadeSeconds);
  }
}

namespace {
void DescribePathVertex(TypeBuilder<LeverPuzzleManager::PathVertex>& type) {
  FIELD(MyVertexType);
  FIELD(VertexIndex);
  FIELD(VertexTeam);
}
void DescribeLeverPath(TypeBuilder<LeverPuzzleManager::LeverPath>& type) {
  FIELD(path);
  FIELD(pathVertices);
}
// These constants exist for their initialisers, which register the records at start-up. Within one
// file they run from top to bottom, so PathVertex is registered before LeverPath, which holds a
// list of it.
[[maybe_unused]] const bool kPathVertexRegistered =
    detail::RegisterType<LeverPuzzleManager::PathVertex>("PathVertex", TypeKind::Record, &DescribePathVertex);
[[maybe_unused]] const bool kLeverPathRegistered =
    detail::RegisterType<LeverPuzzleManager::LeverPath>("LeverPath", TypeKind::Record, &DescribeLeverPath);
}  // namespace

KAVEL_COMPONENT(LeverPuzzleManager) {
  FIELD(leverObjects);
  FIELD(leverObjectHomes);
  FIELD(leverPaths);
  FIELD(DisableTokenInteraction);
  FIELD(puzzleCompleteEvent);
  FIELD(puzzleProgressEvent);
  FIELD(TokenSelectedEvents);
  FIELD(fadeOutOnComplete);
  FIELD(LerpSpeedToPoint);
  FIELD(MagnetRange);
  FIELD(UseV2Identify);
  FIELD(touchRange);
  FIELD(EnablePassingCorners);
  OPERATION(PuzzleComplete);
  OPERATION(PuzzleProgress);
  OPERATION(FadeOut);
}

}  // namespace kavel
