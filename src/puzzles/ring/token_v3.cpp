#include "puzzles/ring/token_v3.h"

#include <cmath>
#include <exception>

#include "engine/scene/checked.h"
#include "engine/scene/log.h"
#include "engine/touch/select_by_finger.h"
#include "engine/touch/touch_input.h"
#include "puzzles/ring/lever_puzzle_v3.h"
#include "puzzles/ring/slot_v3.h"

namespace kavel {

namespace {
/// How near (in points: 1 is a whole segment) a position must be to a point to stand on it. A fraction
/// such as 1/7 is not exact in a float, so a token tweened onto a point may land a hair beside it.
constexpr double kOnPoint = 1e-4;
/// How far outside its segment a touch may project and still move the token (fraction of the ring).
constexpr double kTouchSlack = 0.01;
}  // namespace

Selectable* TokenV3::Selection() const { return GetComponent<Selectable>(); }

SpriteRenderer* TokenV3::Sprite() const {
  if (SpriteRenderer* r = spriteRenderer.get()) return r;
  Object* visible = visibleToken.get();
  return visible ? visible->GetComponent<SpriteRenderer>() : nullptr;
}

int TokenV3::SplinePoints() const {
  Spline* s = spline.get();
  return s ? s->PointCount() : 0;
}

int TokenV3::PointAt(double percent) const {
  const int n = SplinePoints();
  if (n < 2 || percent < -kOnPoint) return -1;
  double x = percent * (n - 1);
  double nearest = std::round(x);
  if (std::abs(x - nearest) >= kOnPoint || nearest > n - 1) return -1;
  return static_cast<int>(nearest);
}

int TokenV3::BoundPoint() const {
  int point = PointAt(shouldResetTo);
  if (point < 0) return -1;
  return point == SplinePoints() - 1 ? 0 : point;
}

void TokenV3::ConfigureColours(Ref<LeverPuzzleV3> board) {
  LeverPuzzleV3* b = board.get();
  if (!b || team < 0 || team >= static_cast<int>(b->teams.size())) return;
  LeverPuzzleTeam* colours = b->teams[static_cast<size_t>(team)].get();
  if (!colours) return;
  selectedColor = colours->selectedColour;
  unselectedColor = colours->unselectedColour;
  if (SpriteRenderer* r = Sprite()) r->color = unselectedColor;
}

void TokenV3::Start() { StartToken(); }

void TokenV3::StartToken() {
  Rebuild();
  currentRestingPoint = startingPointIndex;
  PARStateIdentified = true;
  if (LeverPuzzleV3* board = leverPuzzleV3.get()) board->SetSlot(this, currentRestingPoint);
  if (Spline* s = spline.get()) position = static_cast<float>(s->PointPercent(startingPointIndex));
  shouldResetTo = position;
  Apply();
  if (Selectable* selectable = Selection()) {
    selectable->onDeselected.AddListener(this, &TokenV3::OnReleased);
    selectable->onSelected.AddListener(this, &TokenV3::OnSelected);
  }
}

void TokenV3::TweenColour(Color to) {
  SpriteRenderer* r = Sprite();
  if (!r) return;
  colour_.Kill();
  Ref<SpriteRenderer> renderer(r);
  colour_ = tween::Colour(
      r, [renderer] { return renderer ? renderer->color : Color(1); },
      [renderer](Color c) {
        if (renderer) renderer->color = c;
      },
      to, kColourSeconds);
}

void TokenV3::OnSelected(const Finger&) {
  LeverPuzzleV3* board = leverPuzzleV3.get();
  if (board && board->inputAllowed) TweenColour(selectedColor);
}

void TokenV3::OnReleased() {
  LeverPuzzleV3* board = leverPuzzleV3.get();
  if (!board || !board->inputAllowed) return;
  Slotv3* slot = nullptr;
  if (currentRestingPoint >= 0 && currentRestingPoint < static_cast<int>(board->teamTargetSlots.size()))
    slot = board->teamTargetSlots[static_cast<size_t>(currentRestingPoint)].get();
  // A token at rest on its own team's target keeps the selected colour.
  if (!PARStateIdentified || !slot || slot->team != team) TweenColour(unselectedColor);
  Ref<TokenV3> self(this);
  release_ = tween::To(
      this, [self] { return self ? self->position : 0.f; },
      [self](float v) {
        if (self) self->position = v;
      },
      static_cast<float>(shouldResetTo), kReleaseSeconds);
}

void TokenV3::Update() {
  LeverPuzzleV3* board = leverPuzzleV3.get();
  Spline* ring = spline.get();
  if (!board || !ring || !board->inputAllowed || Gliding()) return;
  const int n = ring->PointCount();
  if (n < 3) return;
  const std::vector<Finger>& fingers = TouchInput::Fingers();
  Selectable* selectable = Selection();
  if (!fingers.empty()) {
    // Measured across the screen: the camera's depth says nothing about where the finger is.
    glm::vec2 first(fingers.front().GetWorldPosition(0));
    Object* visible = visibleToken.get();
    glm::vec2 drawn(visible ? visible->transform().position() : transform().position());
    if (glm::distance(first, drawn) > fingerProximity) {
      if (selectable) selectable->Deselect();
      grabOffsetSet_ = false;
    }
  }
  if (!selectable || !selectable->IsSelected() || fingers.empty() || Gliding()) {
    CheckAtRest();
    grabOffsetSet_ = false;
    return;
  }

  // Held: the token leaves its point.
  PARStateIdentified = false;
  board->ClearSlot(currentRestingPoint);
  const float z = transform().position().z;
  glm::vec3 finger = fingers.front().GetWorldPosition(z);
  if (!grabOffsetSet_) {
    grabOffset_ = transform().position() - finger;
    grabOffsetSet_ = true;
  }
  const glm::vec3 target = finger + grabOffset_;

  const double p = position;
  int at = PointAt(p);
  int lower = at >= 0 ? at : static_cast<int>(std::floor(p * (n - 1)));
  int upper = at >= 0 ? at : static_cast<int>(std::ceil(p * (n - 1)));
  if (at >= 0) {
    bool wrap = at == 0 || at == n - 1;
    if (wrap) log::Info("Wrap around");
    CheckAtRest();
    if (wrap) {
      // On the closing point: the touch chooses the first segment or the last.
      double s = ring->Project(target).percent;
      const double p1 = ring->PointPercent(1);
      log::Info("FirstSegment CHec {0} between {1} & {2}", s, ring->PointPercent(0), p1);
      if (s > 0 && s < p1) {
        log::Info("Wrapping : First Segment :- Touching the spline at {}", s);
        // Seen from the first segment the closing point is 0: a glide from here must never go round.
        position = 0;
        if (BoundPoint() == 0) shouldResetTo = 0;
        MoveWithin(0, 1, 0, s);
      } else {
        log::Info("Wrapping : in the last segment");
        s = ring->Project(target, ring->PointPercent(n - 2), 1).percent;
        position = 1;
        if (BoundPoint() == 0) shouldResetTo = 1;
        MoveWithin(n - 2, n - 1, 1, s);
      }
      LeaveIfMoved();
      return;
    }
    lower = at - 1;
    upper = at + 1;
  }

  const double pL = ring->PointPercent(lower), pU = ring->PointPercent(upper);
  const double s = ring->Project(target, pL, pU).percent;
  if (!(s > pL - kTouchSlack && s < pU + kTouchSlack)) {
    log::Info("Not touching the spline");
    CheckAtRest();
    return;
  }
  log::Info("Normal: Repositioning the token to  {0} , which should be between ({1})- ({2}) {3}-{4}", s,
            lower, upper, pL, pU);
  if (at >= 0) {
    // Standing on a point, the touch picks the segment on its side: its middle is what the way ahead is
    // judged by, not the middle of both segments together.
    if (s >= p)
      lower = at;
    else
      upper = at;
  }
  MoveWithin(lower, upper, p, s);
  LeaveIfMoved();
  CheckAtRest();
}

void TokenV3::LeaveIfMoved() {
  // Reported on its point earlier in the frame and moved off it since: it is no longer there, and must
  // not be taken for resting there when it is let go and glides to the next point.
  if (!PARStateIdentified || PointAt(position) >= 0) return;
  PARStateIdentified = false;
  if (LeverPuzzleV3* board = leverPuzzleV3.get()) board->ClearSlot(currentRestingPoint);
}

void TokenV3::MoveWithin(int lower, int upper, double from, double target) {
  LeverPuzzleV3* board = leverPuzzleV3.get();
  Spline* ring = spline.get();
  if (!board || !ring) return;
  const double pL = ring->PointPercent(lower), pU = ring->PointPercent(upper);
  if (std::abs(static_cast<float>(target - pU)) < std::abs(static_cast<float>(from - pU))) {
    log::Info("About to Check Condition 1");
    if (PathAheadClear(upper, pU, pL, target)) {
      log::Info("About to set position to touchSample.percent 1 ({0})", target);
      position = static_cast<float>(target);
      log::Info("Done 1");
    }
    log::Info("Condition 1 done.");
    return;
  }
  log::Info("About to Check Condition 2");
  bool clear = false;
  try {
    clear = PathAheadClear(lower, pL, pU, target);
  } catch (const std::exception& e) {
    log::Error("Something happened{}", e.what());
    throw;
  }
  log::Info("Returned From CHECK CONDITION 2");
  if (clear) {
    log::Info("About to set position to touchSample.percent 2");
    try {
      position = static_cast<float>(target);
    } catch (const std::exception& e) {
      log::Error("Something Strange Happened{}", e.what());
      throw;
    }
    log::Info("Done 2");
  }
  log::Info("Condition 2 done.");
}

bool TokenV3::PathAheadClear(int k, double pk, double po, double target) {
  LeverPuzzleV3* board = leverPuzzleV3.get();
  if (!board) return false;
  const bool free = board->SlotAvailable(k, this);
  const float half = std::abs(static_cast<float>(pk - po)) / 2;
  log::Info("Current Position={0} PointPercent={1} OtherPercent={2} HalfSegmentDistance={3}, Midpoint={4}",
            position, pk, po, half, pk - half);
  // Judged by where the finger would put the token, not where it stood a frame ago: a quick finger
  // would otherwise carry it past the middle, onto an occupied point, in one frame.
  bool past;
  if (pk > po) {
    past = target > po + half;
    if (past) log::Info("TOO CLOSE TO POINT:1");
  } else {
    log::Info("About to compare position < otherpercent-halfSegmentDistance");
    past = target < po - half;
  }
  if (past && !free) {
    shouldResetTo = po;
    SetTooCloseStateToOccupied(true);
    StartShakingMe();
    board->ShakeSlot(k);
    repulsedPair = k;
    return false;
  }
  // Let go now, the token goes on to the point ahead once past the middle, and back before it.
  shouldResetTo = past ? pk : po;
  if (pk <= po) log::Info("Compare complete");
  log::Info("returning from method");
  SetTooCloseStateToOccupied(false);
  StopShakingMe();
  return true;
}

void TokenV3::CheckAtRest() {
  if (PARStateIdentified) return;
  LeverPuzzleV3* board = leverPuzzleV3.get();
  Spline* ring = spline.get();
  if (!board || !ring) return;
  const int n = ring->PointCount();
  const int at = PointAt(position);
  if (at < 0) {
    board->ClearSlot(currentRestingPoint);
    board->RefreshSlot(currentRestingPoint);
    return;
  }
  PARStateIdentified = true;
  currentRestingPoint = at == n - 1 ? 0 : at;
  position = static_cast<float>(ring->PointPercent(at));
  shouldResetTo = position;
  board->SetSlot(this, currentRestingPoint);
  log::Info("Point is at rest at {0} max spline points {1}    ", at, n);
}

void TokenV3::SetTooCloseStateToOccupied(bool value) {
  tooClose_ = value;
  if (value)
    StartShakingMe();
  else
    StopShakingMe();
}

void TokenV3::StartShakingMe() {
  Object* visible = visibleToken.get();
  if (shake_.IsActive() || !visible) return;
  Ref<Object> v(visible);
  shake_ = tween::ShakePosition(*visible, kShakeSeconds, glm::vec3(kShakeStrength, kShakeStrength, 0),
                                kShakeVibrato, kShakeRandomness, true)
               .OnKill(this, [v] {
                 if (v) v->transform().SetLocalPosition(glm::vec3(0));
               });
}

void TokenV3::StopShakingMe() {
  if (shake_.IsActive()) shake_.Kill();
  if (LeverPuzzleV3* board = leverPuzzleV3.get()) {
    if (repulsedPair >= 0 && repulsedPair < static_cast<int>(board->currentSlots.size())) {
      TokenV3* other = board->currentSlots[static_cast<size_t>(repulsedPair)].get();
      if (other && other->IsShaking()) board->StopShakingSlot(repulsedPair);
    }
  }
  if (Object* visible = visibleToken.get()) visible->transform().SetLocalPosition(glm::vec3(0));
}

KAVEL_COMPONENT(TokenV3) {
  BASE(SplinePositioner);
  FIELD(team);
  FIELD(startingPointIndex);
  FIELD(leverPuzzleV3);
  FIELD(visibleToken);
  FIELD(spriteRenderer);
  FIELD(fingerProximity);
  FIELD(selectedColor);
  FIELD(unselectedColor);
  FIELD(PARStateIdentified);
  FIELD(currentRestingPoint);
  FIELD(shouldResetTo);
  FIELD(repulsedPair);
  OPERATION(ConfigureColours);
  type.Operation("Start", &TokenV3::StartToken);
  OPERATION(StartShakingMe);
  OPERATION(StopShakingMe);
  OPERATION(SetTooCloseStateToOccupied);
}

}  // namespace kavel
