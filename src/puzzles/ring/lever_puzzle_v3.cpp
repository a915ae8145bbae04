/*
 * Keeps the state of the ring board and judges it: which token rests where, which target slots are
 * matched, whether the hint tokens as a group came nearer home, and whether the board is won.
 * Enabling restores the starting layout, redraws the ring and starts the tokens. A token coming to
 * rest goes through SetSlot, which updates the list, then the hint, then the target slot and, on a
 * match, the win test. ClearSlot undoes the resting, and SlotAvailable answers whether a point can
 * be taken.
 */
#include "puzzles/ring/lever_puzzle_v3.h"

#include <cstdlib>

#include "engine/data/scenes.h"
#include "engine/scene/checked.h"
#include "engine/scene/log.h"
#include "engine/touch/point_path.h"
#include "puzzles/ring/slot_v3.h"
#include "puzzles/ring/token_v3.h"

namespace kavel {

namespace {
constexpr const char* kVisualPaths = "VisualPaths";
constexpr int kSegmentSmoothing = 25;
}  // namespace

// ---- PuzzleHelper ----

int PuzzleHelper::CalculateShortestDistance(int from, int to) {
  // The remainder of a negative number is negative in C++, so TotalPoints is added and the
  // remainder taken again: from 7 to 1 gives -6, then 2 steps up against 6 down, so the result is
  // 2. It is at most 4.
  int up = ((to - from) % TotalPoints + TotalPoints) % TotalPoints;
  int down = ((from - to) % TotalPoints + TotalPoints) % TotalPoints;
  return std::min(up, down);
}

int PuzzleHelper::CalculateTotalDistance() const {
  int total = 0;
  for (size_t i = 0; i < currentPositions.size(); ++i)
    total += CalculateShortestDistance(currentPositions[i], homePositions[i]);
  return total;
}

// Tokens at 0, 2, 4, 6 with homes 5, 3, 1, 7 are 3 + 1 + 3 + 1 = 8 steps away. Moving the first to
// 7 leaves 2 + 1 + 3 + 1 = 7, which is Closer. An equal total gives NoOp even when positions
// changed.
PuzzleHelper::PuzzleProgress PuzzleHelper::UpdatePositions(const std::array<int, 4>& positions) {
  currentPositions = positions;
  int total = CalculateTotalDistance();
  PuzzleProgress result = PuzzleProgress::NoOp;
  if (total < lastDistance) {
    result = PuzzleProgress::Closer;
  } else if (total > lastDistance) {
    result = PuzzleProgress::Further;
  }
  lastDistance = total;
  return result;
}

// ---- LeverPuzzleV3 ----

Spline* LeverPuzzleV3::Ring() {
  if (!splineComputer) splineComputer = object().GetComponentInChildren<Spline>(true);
  return splineComputer.get();
}

void LeverPuzzleV3::OnEnable() {
  currentSlots = slots;
  RebuildVisualPaths();
  // A copy: each token's start rests it on its point, which writes into the list.
  std::vector<Ref<TokenV3>> tokens = currentSlots;
  for (const Ref<TokenV3>& token : tokens) {
    TokenV3* t = token.get();
    if (!t) continue;
    t->ConfigureColours(this);
    t->StartToken();
  }
  // Runs after the tokens' starts, so each target slot begins unmatched whatever those starts left
  // in its flag.
  for (const Ref<Slotv3>& slot : teamTargetSlots) {
    if (Slotv3* s = slot.get()) {
      s->SetMatchingTokenHere(false);
      s->RefreshFillStat();
    }
  }
}

void LeverPuzzleV3::RebuildVisualPaths() {
  Spline* ring = Ring();
  if (!visualPaths_) visualPaths_ = object().Find(kVisualPaths);
  // The old container goes at once, before a new one of the same name is created. As it is looked
  // up by name, one that already stands in the scene is replaced too.
  if (Object* old = visualPaths_.get()) Object::DestroyImmediate(old);
  Object* container = Object::Create(kVisualPaths, &object());
  container->transform().SetLocalPosition(glm::vec3(0));
  visualPaths_ = container;
  if (!ring) return;
  std::shared_ptr<Template> segment = segmentTemplate.LoadNow();
  if (!segment) return;
  // Nine spline points give eight segments, the last one closing the ring because point 8 lies on
  // point 0. Fewer than two points draw nothing.
  for (int i = 0; i + 1 < ring->PointCount(); ++i) {
    Object* copy = segment->Instantiate(container);
    if (!copy) continue;
    auto* path = copy->GetComponent<PointPath>();
    if (!path) {
      log::Error("{}: the segment template {} has no PointPath", Path(), segmentTemplate.Key());
      return;
    }
    path->useWorldSpace = true;
    path->points = {ring->PointPosition(i), ring->PointPosition(i + 1)};
    path->smoothing = kSegmentSmoothing;
  }
}

void LeverPuzzleV3::SetSlot(Ref<TokenV3> token, int point) {
  // The list is written first because FillSlot reads the resting token from it. DoFeedback reads
  // currentRestingPoint from the tokens themselves, so the token must hold its new point before
  // this call.
  At(currentSlots, point) = token;
  DoFeedback();
  if (At(teamTargetSlots, point)) {
    log::Info("Filling Slot");
    if (token) FillSlot(point);
  }
}

void LeverPuzzleV3::FillSlot(int point) {
  Slotv3* slot = At(teamTargetSlots, point).get();
  if (!slot) return;
  TokenV3* resting = At(currentSlots, point).get();
  bool matching = resting && resting->team == slot->team;
  slot->SetMatchingTokenHere(matching);
  // A token of another team only clears the flag; the fill it shows stays until the slot is refreshed.
  if (!matching) return;
  log::Info("Slot Filled");
  slot->RefreshFillStat();
  onSlotFilledByTeam(slot->team);
  CheckForWin();
}

void LeverPuzzleV3::CheckForWin() {
  bool any = false;
  for (const Ref<Slotv3>& slot : teamTargetSlots) {
    Slotv3* s = slot.get();
    if (!s) continue;
    if (!s->MatchingTokenHere()) return;
    any = true;
  }
  // A board without target slots has nothing to win.
  if (!any) return;
  onAllSlotsFilledWin();
  inputAllowed = false;
}

void LeverPuzzleV3::ClearSlot(int point) {
  // Only the flag falls here; the slot still looks filled until RefreshSlot is called. The list
  // entry is emptied after the event, so listeners still find the token in it.
  if (Slotv3* slot = At(teamTargetSlots, point).get()) slot->SetMatchingTokenHere(false);
  Ref<TokenV3>& resting = At(currentSlots, point);
  if (TokenV3* t = resting.get()) {
    onSlotClearedByTeam(t->team);
    resting.Reset();
  }
}

void LeverPuzzleV3::RefreshSlot(int point) {
  if (Slotv3* slot = At(teamTargetSlots, point).get()) slot->RefreshFillStat();
}

bool LeverPuzzleV3::SlotAvailable(int point, Ref<TokenV3> token) {
  if (currentSlots.empty()) return false;
  const int count = static_cast<int>(currentSlots.size());
  if (point >= count) point = 0;
  if (point < 0) point = count - 1;
  TokenV3* resting = currentSlots[static_cast<size_t>(point)].get();
  if (resting && resting != token.get()) return false;
  // A token that a finger holds, or that glides home, is bound to the point its release goes to: no other
  // token may take that point meanwhile, or both would end on it.
  for (const std::vector<Ref<TokenV3>>* list : {&slots, &currentSlots}) {
    // Both lists are searched, as a token lifted off its point is gone from currentSlots but can
    // still be found in slots. The comparison uses the point as wrapped above, with -1 turned into
    // the last index.
    for (const Ref<TokenV3>& other : *list) {
      TokenV3* o = other.get();
      if (!o || o == token.get() || !o->IsActiveAndEnabled()) continue;
      if (o->BoundPoint() == point) return false;
    }
  }
  return true;
}

void LeverPuzzleV3::ShakeSlot(int point) {
  // A point out of range is ignored here, not wrapped as in SlotAvailable.
  if (point < 0 || point >= static_cast<int>(currentSlots.size())) return;
  if (TokenV3* t = currentSlots[static_cast<size_t>(point)].get()) t->StartShakingMe();
}

void LeverPuzzleV3::StopShakingSlot(int point) {
  if (point < 0 || point >= static_cast<int>(currentSlots.size())) return;
  if (TokenV3* t = currentSlots[static_cast<size_t>(point)].get()) t->StopShakingMe();
}

void LeverPuzzleV3::DoFeedback() {
  std::array<int, 4> positions{};
  for (size_t i = 0; i < positions.size(); ++i) {
    TokenV3* t = i < quickAccessTokens.size() ? quickAccessTokens[i].get() : nullptr;
    // Without all four tokens the hint stops before its update, so lastDistance keeps its value
    // and no event is raised.
    if (!t) {
      log::Error("{}: the hint needs four quickAccessTokens, and number {} is missing", Path(), i);
      return;
    }
    positions[i] = t->currentRestingPoint;
  }
  switch (HintGive.UpdatePositions(positions)) {
    case PuzzleHelper::PuzzleProgress::Further:
      log::Info("HELPER:Further");
      onHelperGettingFurther();
      break;
    case PuzzleHelper::PuzzleProgress::Closer:
      log::Info("HELPER:Closer");
      onHelperGettingCloser();
      break;
    case PuzzleHelper::PuzzleProgress::NoOp:
      log::Info("HELPER:No Change");
      return;
  }
  onDistanceChanged(HintGive.lastDistance);
  onDistanceChangedStr(std::to_string(HintGive.lastDistance));
}

void LeverPuzzleV3::TestReset() {
  std::vector<std::string> scenes = SceneList();
  if (scenes.empty()) {
    log::Error("{}: no scenes listed to start over from", Path());
    return;
  }
  LoadScene(scenes.front(), SceneMode::Replace);
}

KAVEL_COMPONENT(LeverPuzzleTeam) {
  FIELD(selectedColour);
  FIELD(unselectedColour);
  FIELD(slotColour);
}

KAVEL_COMPONENT(LeverPuzzleV3) {
  FIELD(slots);
  FIELD(currentSlots);
  FIELD(teams);
  FIELD(teamTargetSlots);
  FIELD(segmentTemplate);
  FIELD(splineComputer);
  FIELD(inputAllowed);
  FIELD(quickAccessTokens);
  FIELD(onSlotFilledByTeam);
  FIELD(onSlotClearedByTeam);
  FIELD(onAllSlotsFilledWin);
  FIELD(onHelperGettingCloser);
  FIELD(onHelperGettingFurther);
  FIELD(onDistanceChanged);
  FIELD(onDistanceChangedStr);
  OPERATION(SetSlot);
  OPERATION(ClearSlot);
  OPERATION(RefreshSlot);
  OPERATION(SlotAvailable);
  OPERATION(ShakeSlot);
  OPERATION(StopShakingSlot);
  OPERATION(FillSlot);
  OPERATION(CheckForWin);
  OPERATION(DoFeedback);
  OPERATION(RebuildVisualPaths);
  OPERATION(TestReset);
}

}  // namespace kavel
