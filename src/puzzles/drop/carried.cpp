/*
 * Drives three independent drop helpers from drag, trigger and collision callbacks. The drop zone
 * rescales its target on entry and exit, and fires its events whatever the collider was. The
 * carried object adds up a drag between select and release and fires onSnatch on the move that
 * crosses the threshold. The sword check needs a recorded release point before it judges a
 * collision, and picks one of two events by the vertical distance.
 */
#include "puzzles/drop/carried.h"

#include <cmath>

#include "core/stage/stage_controller.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/touch/drop.h"

namespace kavel {

namespace {
std::string Text(glm::vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
}  // namespace

// ---- DragHighLighter ----

void DragHighLighter::ScaleTo(float scale) {
  // A collider can leave while the zone is still swelling; stopping the running tween first keeps
  // two of them from driving the same scale.
  scale_.Kill();
  if (_targetTransform) scale_ = tween::Scale(*_targetTransform, scale, kScaleSeconds).SetOwner(this);
}

void DragHighLighter::OnTriggerEnter2D(Collider2D& other) {
  log::Info("Entered Drop Zone");
  if (_targetTransform && other.object().GetComponent<DropSender>()) ScaleTo(_highlightedScale);
  _overDropZone();
}

void DragHighLighter::OnTriggerExit2D(Collider2D* other) {
  log::Info("Left Drop Zone");
  // A collider that was destroyed can no longer say whether it was droppable; the zone shrinks back
  // all the same, so that it is never left swollen with nothing over it.
  if (_targetTransform && (!other || other->object().GetComponent<DropSender>())) ScaleTo(_normalScale);
  _leftDropZone();
}

KAVEL_COMPONENT(DragHighLighter) {
  FIELD(_targetTransform);
  FIELD(_normalScale);
  FIELD(_highlightedScale);
  FIELD(_overDropZone);
  FIELD(_leftDropZone);
}

// ---- CarriedSelectable ----

void CarriedSelectable::OnSelect() {
  startPosition = transform().localPosition();
  distanceMoved = 0;
}

void CarriedSelectable::OnDistanceTravelled(float distance) {
  const float before = distanceMoved;
  distanceMoved += distance;
  // Passes just for the move that crosses the threshold: at 0.4, going from 0.3 to 0.45 snatches,
  // while the next move starts from 0.45 and returns here. The threshold has to be above 0, where
  // the count starts.
  if (!(before < distanceThreshold && distanceMoved >= distanceThreshold)) return;
  if (reparentToStageController) {
    Object* parent = object().Parent();
    if (auto* stage = parent ? parent->GetComponentInParent<StageController>(true) : nullptr)
      object().SetParent(&stage->object(), true);
  }
  onSnatch();
}

void CarriedSelectable::OnRelease() {
  transform().SetLocalPosition(startPosition);
  distanceMoved = 0;
}

KAVEL_COMPONENT(CarriedSelectable) {
  FIELD(distanceThreshold);
  FIELD(reparentToStageController);
  FIELD(onSnatch);
  FIELD(distanceMoved);
  FIELD(startPosition);
  OPERATION(OnSelect);
  OPERATION(OnDistanceTravelled);
  OPERATION(OnRelease);
}

// ---- CrossSwordStrike ----

void CrossSwordStrike::RecordReleasePoint(Ref<Object> sword) {
  if (!sword) return;
  releasePosition = sword->transform().position();
  hasReleased = true;
  log::Info("[Strike] Released at {}", Text(releasePosition));
}

void CrossSwordStrike::Strike(const Collision2D& collision) {
  if (!hasReleased) return;
  Object* reporter = collision.ownCollider ? &collision.ownCollider->object() : &object();
  log::Info("Strike! {} vs {}", collision.object ? collision.object->Name() : std::string("nothing"),
            reporter->Name());
  const glm::vec3 fall = reporter->transform().position() - releasePosition;
  log::Info("Strike distance is {}", Text(fall));
  // Height alone counts, with its sign dropped: released at y 5 over a target at y 0.5 gives 4.5,
  // which strikes at the default of 4; sideways travel adds nothing.
  if (std::abs(fall.y) >= requiredDropDistance)
    onStrike();
  else
    onInsufficientSpeed();
}

KAVEL_COMPONENT(CrossSwordStrike) {
  FIELD(requiredDropDistance);
  FIELD(onStrike);
  FIELD(onInsufficientSpeed);
  FIELD(hasReleased);
  FIELD(releasePosition);
  OPERATION(RecordReleasePoint);
  OPERATION(Strike);
}

}  // namespace kavel
