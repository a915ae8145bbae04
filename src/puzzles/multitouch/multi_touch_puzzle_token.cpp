/*
 * Drives a pair of tokens, each on its own path, that solve the puzzle when both stand at their
 * end points in the same check. Selecting a token stores its finger, finger updates then move it
 * to the closest point of its path, and deselecting runs CheckWinState, which either completes the
 * pair or slides this token back to its start. Whichever token notices the win marks both as
 * complete and unsubscribes both, so the pair completes once until a token is enabled again.
 */
#include "puzzles/multitouch/multi_touch_puzzle_token.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/touch/touch_input.h"
#include "puzzles/lever/god_moment_receptor_v2.h"

namespace kavel {

// ---- PuzzlePath ----

glm::vec3 PuzzlePath::PuzzlePoint(int index) const {
  glm::vec3 at = transform().position();
  if (points.empty()) return at;
  // Points are offsets from the object's position; rotation and scale play no part. Indices are
  // clamped: with 3 points, 5 gives the last point and -1 the first.
  return at + points[std::clamp(index, 0, PointCount() - 1)];
}

KAVEL_COMPONENT(PuzzlePath) {
  BASE(PointPath);
  FIELD(_startPointIndex);
  FIELD(_endPointIndex);
}

// ---- MultiTouchPuzzleToken ----

void MultiTouchPuzzleToken::OnEnable() {
  _puzzleComplete = false;
  selectable_ = GetComponent<Selectable>();
  // The flag keeps repeated enabling from adding the listener twice. Unsubscribe clears it, so a
  // solved token listens again when it is next enabled.
  if (!subscribed_) {
    TouchInput::OnFingerUpdate().AddListener(this, &MultiTouchPuzzleToken::FingerUpdate);
    subscribed_ = true;
  }
  if (!_myCamera) _myCamera = Camera::Main();
  if (PuzzlePath* path = _associatedPath.get()) {
    // A slide left over from the last release would move the token off the start point set here.
    reset_.Kill();
    transform().SetPosition(path->StartPoint());
    if (Object* home = _myHomeObject.get()) {
      home->transform().SetPosition(path->EndPoint());
      SetHomeMatched(home, false);
    }
  }
  _onPuzzleStart();
}

void MultiTouchPuzzleToken::OnSelected(const Finger& finger) {
  _chosenFinger = finger.index;
  log::Info("Finger {0} selected", _chosenFinger);
  _touchStartPos = finger.screenPosition;
}

void MultiTouchPuzzleToken::OnDeselected() {
  _chosenFinger = -1;
  CheckWinState(true);
}

void MultiTouchPuzzleToken::FingerUpdate(const Finger& finger) {
  Selectable* sel = selectable_.get();
  PuzzlePath* path = _associatedPath.get();
  // Finger updates arrive for other fingers too; only the one that selected this token may move
  // it.
  if (!sel || !sel->IsSelected() || finger.index != _chosenFinger || !path) return;
  glm::vec3 closest;
  int a = 0, b = 0;
  bool found = false;
  if (Camera* cam = _myCamera.get()) {
    Ray ray = cam->ScreenPointToRay(finger.screenPosition);
    found = path->TryGetClosestToRay(ray.origin, ray.direction, closest, a, b);
  } else {
    found = path->TryGetClosestToScreenPoint(finger.screenPosition, closest, a, b);
  }
  if (!found) return;
  reset_.Kill();
  transform().SetPosition(closest);
  if (_continuousCheckWinState) CheckWinState(false);
}

bool MultiTouchPuzzleToken::AtEnd() const {
  PuzzlePath* path = _associatedPath.get();
  // The range is inclusive: a token exactly _endPointRange away counts as at the end. Without a
  // path it never does.
  return path && glm::distance(transform().position(), path->EndPoint()) <= _endPointRange;
}

// Called with reset false during a drag, so a pair that is not yet solved just carries on, and
// with true on release, when the token goes back even if it stood at its own end.
void MultiTouchPuzzleToken::CheckWinState(bool reset) {
  if (_puzzleComplete) return;
  MultiTouchPuzzleToken* other = _otherToken.get();
  if (AtEnd() && other && other->AtEnd()) {
    _onPuzzleComplete();
    SetHomeMatched(_myHomeObject.get(), true);
    SetHomeMatched(other->_myHomeObject.get(), true);
    _puzzleComplete = true;
    other->_puzzleComplete = true;
    // Both let go of their fingers: a partner still held would otherwise be dragged back from its end
    // after the pair has said it is solved.
    Unsubscribe();
    other->Unsubscribe();
    // The fanfare waits for the slower of the two homes: fills of 1 and 2.5 seconds give a wait of
    // 2.5. Only the token that noticed the win raises it, and no routine starts if nobody listens.
    if (!_onPuzzleFanfareComplete.Empty())
      StartRoutine(FanfareAfter(
          std::max(HomeFillSeconds(_myHomeObject.get()), HomeFillSeconds(other->_myHomeObject.get()))));
    return;
  }
  if (!reset) return;
  _onPuzzleReset();
  if (PuzzlePath* path = _associatedPath.get()) {
    reset_.Kill();
    reset_ = tween::Move(object(), path->StartPoint(), kResetSeconds).SetEase(Ease::InOutSine);
  }
}

void MultiTouchPuzzleToken::CallFanfareComplete() { _onPuzzleFanfareComplete(); }

Routine MultiTouchPuzzleToken::FanfareAfter(float seconds) {
  co_await Seconds(seconds);
  CallFanfareComplete();
}

void MultiTouchPuzzleToken::Unsubscribe() {
  TouchInput::OnFingerUpdate().RemoveListeners(this);
  subscribed_ = false;
}

void MultiTouchPuzzleToken::SetHomeMatched(Object* home, bool matched) {
  auto* receptor = home ? home->GetComponent<GodMomentReceptorV2>() : nullptr;
  if (!receptor) return;
  if (matched)
    receptor->LerpTheFillFeedback(1);
  else
    receptor->SetMatchingTokenHere(false);
}

float MultiTouchPuzzleToken::HomeFillSeconds(const Object* home) {
  auto* receptor = home ? home->GetComponent<GodMomentReceptorV2>() : nullptr;
  // A home without a receptor, or no home at all, still yields a wait, so the fanfare follows
  // after the default time.
  return receptor ? receptor->fillSpeed : kHomeFillSeconds;
}

KAVEL_COMPONENT(MultiTouchPuzzleToken) {
  FIELD(_associatedPath).Required();
  FIELD(_myHomeObject);
  FIELD(_otherToken).Required();
  FIELD(_endPointRange);
  FIELD(_continuousCheckWinState);
  FIELD(_onPuzzleStart);
  FIELD(_onPuzzleComplete);
  FIELD(_onPuzzleReset);
  FIELD(_onPuzzleFanfareComplete);
  FIELD(_chosenFinger);
  FIELD(_myCamera);
  FIELD(_touchStartPos);
  FIELD(_puzzleComplete);
  OPERATION(OnSelected);
  OPERATION(OnDeselected);
  OPERATION(CheckWinState);
  OPERATION(CallFanfareComplete);
}

}  // namespace kavel
