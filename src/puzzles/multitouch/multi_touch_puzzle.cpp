/*
 * Moves tokens along splines under the player's fingers and raises the win events while no token
 * is off its target. A selected token projects its finger onto the spline each frame, then
 * compares its place with the target point; a change lights or empties its slot and fades its
 * visual. The same check asks the manager to count the tokens still off, so AmAtTarget is the
 * state that links all tokens of a puzzle. Letting go before the puzzle is solved sends the token
 * home. Apart from this, the manager draws the splines as line segments, and a separate component
 * switches touch instances.
 */
#include "puzzles/multitouch/multi_touch_puzzle.h"

#include "engine/camera/camera.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/point_path.h"
#include "puzzles/multitouch/fill_feedback.h"

namespace kavel {

// ---- MultiTouchPuzzleManager ----

int MultiTouchPuzzleManager::tokensNotInCorrectPosition() const {
  // Missing tokens are passed over, so an empty list gives 0, which the callers read as solved.
  int off = 0;
  for (const Ref<MultiTouchToken>& t : _tokens)
    if (MultiTouchToken* token = t.get(); token && !token->AmAtTarget) ++off;
  return off;
}

void MultiTouchPuzzleManager::DoWinEvents() {
  log::Info("MultiTouchPuzzleManager DoWinEvents Executed.");
  puzzleCompleteEvents();
}

void MultiTouchPuzzleManager::RebuildVisualPaths() {
  // The Ref may be unset although the child exists, so it is looked up by name before a new one is
  // made; otherwise a second "VisualPaths" would pile up beside the first.
  if (!_segmentContainer) _segmentContainer = object().Find("VisualPaths");
  if (Object* old = _segmentContainer.get()) Object::DestroyImmediate(old);
  Object* container = Object::Create("VisualPaths", &object());
  container->transform().SetLocalPosition(glm::vec3(0));
  _segmentContainer = container;
  Object* segment = _segmentTemplate.get();
  if (!segment) return;
  for (const Ref<Spline>& s : _splineComputers) {
    Spline* spline = s.get();
    if (!spline) continue;
    // One line joins each pair of neighbouring points: 4 points give 3 lines, and a spline of 0 or
    // 1 points gives none.
    for (int i = 0; i + 1 < spline->PointCount(); ++i) {
      Object* line = Object::Copy(*segment, container);
      line->SetActive(true);
      if (auto* path = line->GetComponent<PointPath>()) {
        path->useWorldSpace = true;
        path->points = {spline->PointPosition(i), spline->PointPosition(i + 1)};
        path->smoothing = 25;
      }
    }
  }
}

KAVEL_COMPONENT(SplineBasedPuzzle) {}

KAVEL_COMPONENT(MultiTouchPuzzleManager) {
  FIELD(_splineComputers);
  FIELD(_segmentTemplate);
  FIELD(_segmentContainer);
  FIELD(puzzleCompleteEvents);
  FIELD(_tokens);
  OPERATION(DoWinEvents);
  OPERATION(RebuildVisualPaths);
}

// ---- MultiTouchSlot ----

void MultiTouchSlot::InitSlot() {
  puzzles::GiveEmptyCopies(fillMaterials, _mySpriteRenderers);
  if (Spline* spline = _splineComputer.get())
    transform().SetPosition(spline->PointPosition(_splinePointIndex));
}

void MultiTouchSlot::LerpTheFillFeedback(int value) {
  // A fill still running would go on writing to the same material and fight the new one, so the
  // old tweens are stopped first.
  for (Tween& t : fills_) t.Kill();
  fills_.clear();
  for (const auto& m : fillMaterials)
    fills_.push_back(puzzles::TweenFill(m, static_cast<float>(value), kFillSeconds, Ease::InOutSine, this));
}

KAVEL_COMPONENT(MultiTouchSlot) {
  FIELD(_splineComputer);
  FIELD(_splinePointIndex);
  FIELD(fillMaterials);
  FIELD(_mySpriteRenderers);
  OPERATION(InitSlot);
  OPERATION(LerpTheFillFeedback);
}

// ---- MultiTouchToken ----

void MultiTouchToken::OnEnable() {
  // The token is put on its starting point before the base class is enabled, so the base starts
  // from that position and not from the last one.
  if (Spline* s = spline.get()) StandAt(s->PointPercent(_startingPointIndex));
  // Added again on every enabling, as the selectable's other listeners are: an object enabled twice hears
  // each selection twice.
  if (Selectable* sel = selectable.get()) {
    sel->onSelected.AddListener(this, &MultiTouchToken::Selected);
    sel->onDeselected.AddListener(this, &MultiTouchToken::DeSelected);
  }
  SplinePositioner::OnEnable();
}

void MultiTouchToken::OnDisable() { SplinePositioner::OnDisable(); }

void MultiTouchToken::StandAt(double percent) {
  position = static_cast<float>(percent);
  Apply();
}

void MultiTouchToken::Update() {
  Selectable* sel = selectable.get();
  Spline* s = spline.get();
  if (!sel || !sel->IsSelected() || !s) return;
  if (const Finger* f = sel->SelectingFinger()) {
    float depth = 0;
    // The finger is read on a plane kFingerDepth in front of the camera along z: a camera at z =
    // -10 gives depth 0. Without a main camera the depth is 0 too.
    if (Camera* cam = Camera::Main()) depth = cam->transform().position().z + kFingerDepth;
    // A finger that catches the token on its way home takes over; the slide would otherwise keep
    // pulling it back.
    homing_.Kill();
    StandAt(s->Project(f->GetWorldPosition(depth)).percent);
  }
  CheckAndUpdateMyPosition();
}

void MultiTouchToken::CheckAndUpdateMyPosition() {
  Spline* s = spline.get();
  if (!s) return;
  AmAtTarget = glm::distance(transform().position(), s->PointPosition(_targetPointIndex)) < kTargetRange;
  // Slot and visual react only to a change. Update calls this every frame while the token is held,
  // and restarting the tweens each time would keep them from finishing.
  if (AmAtTarget != oldAmAtTarget) {
    if (MultiTouchSlot* slot = _targetSlot.get()) slot->LerpTheFillFeedback(AmAtTarget ? 1 : 0);
    if (_fadeOutWhenAtTarget) {
      if (SpriteRenderer* visual = _visualToken.get()) {
        fade_.Kill();
        fade_ = tween::Fade(
            visual, [visual] { return visual->color; }, [visual](Color c) { visual->color = c; },
            AmAtTarget ? 0.f : 1.f, kMoveSeconds);
      }
    }
  }
  oldAmAtTarget = AmAtTarget;
  // This stands outside the change test, so the win events are raised again on every check while
  // all tokens are at their targets; listeners must bear repeats.
  if (MultiTouchPuzzleManager* m = _multiTouchPuzzleManager.get(); m && m->tokensNotInCorrectPosition() == 0)
    m->DoWinEvents();
}

void MultiTouchToken::Selected(const Finger& finger) {
  log::Info("{0} Selected by finger {1}", Name(), finger.index);
}

void MultiTouchToken::DeSelected() {
  log::Info("{} Deselected", Name());
  // Checked first, so the decision below uses the place where the token was let go. If that solves
  // the puzzle, the token stays there.
  CheckAndUpdateMyPosition();
  MultiTouchPuzzleManager* m = _multiTouchPuzzleManager.get();
  if ((m && m->tokensNotInCorrectPosition() == 0) || !_whenDeselectedReturnToHome) return;
  // Cleared by hand because Update skips a token that is not selected. While it slides, a
  // partner's check would otherwise still count it as at its target.
  AmAtTarget = false;
  if (Spline* s = spline.get()) {
    homing_.Kill();
    Ref<MultiTouchToken> self(this);
    homing_ = tween::To(
        this, [self] { return self ? self->position : 0.f; },
        [self](float p) {
          if (self) self->StandAt(p);
        },
        static_cast<float>(s->PointPercent(_startingPointIndex)), kMoveSeconds);
  }
  if (MultiTouchSlot* slot = _targetSlot.get()) slot->LerpTheFillFeedback(0);
  if (_fadeOutWhenAtTarget) {
    if (SpriteRenderer* visual = _visualToken.get()) {
      fade_.Kill();
      fade_ = tween::Fade(
          visual, [visual] { return visual->color; }, [visual](Color c) { visual->color = c; }, 1.f,
          kMoveSeconds);
    }
  }
  log::Info("Returning to home");
}

KAVEL_COMPONENT(MultiTouchToken) {
  BASE(SplinePositioner);
  FIELD(_startingPointIndex);
  FIELD(_targetPointIndex);
  FIELD(_targetSlot);
  FIELD(_visualToken);
  FIELD(selectable);
  FIELD(_multiTouchPuzzleManager);
  FIELD(_whenDeselectedReturnToHome);
  FIELD(_fadeOutWhenAtTarget);
  FIELD(AmAtTarget);
  FIELD(oldAmAtTarget);
  OPERATION(CheckAndUpdateMyPosition);
  OPERATION(Selected);
  OPERATION(DeSelected);
}

// ---- MakeMeTheActiveTouch ----

void MakeMeTheActiveTouch::OnEnable() {
  recorded_.clear();
  TouchInput* own = GetComponent<TouchInput>();
  // The list includes the instance on this object, which is switched off with the rest and then on
  // again after the loop.
  for (TouchInput* t : App::Current().FindObjectsOfType<TouchInput>(true)) {
    recorded_.emplace_back(Ref<TouchInput>(t), t->enabled());
    t->SetEnabled(false);
  }
  if (own) own->SetEnabled(true);
}

void MakeMeTheActiveTouch::OnDisable() {
  for (auto& [t, wasEnabled] : recorded_)
    if (TouchInput* input = t.get()) input->SetEnabled(wasEnabled);
  recorded_.clear();
  // Comes after the loop, so the object's own instance ends up off even if it was recorded as
  // enabled.
  if (TouchInput* own = GetComponent<TouchInput>()) own->SetEnabled(false);
}

KAVEL_COMPONENT(MakeMeTheActiveTouch) {}

}  // namespace kavel
