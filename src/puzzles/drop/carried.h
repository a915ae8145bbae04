#pragma once
// Dragging helpers round drops: a drop zone that swells while a droppable thing is over it, a thing that
// someone carries until a finger pulls it far enough away, and a sword dropped on a target that strikes
// only when it fell from high enough.
//
//   DragTranslate: {onDragStart: [".:CarriedSelectable OnSelect"],
//                   onDistanceTravelled: [".:CarriedSelectable OnDistanceTravelled"],
//                   onDragEnd: [".:CarriedSelectable OnRelease"]}
//   CarriedSelectable: {distanceThreshold: 0.4, reparentToStageController: false, onSnatch: [...]}
#include <glm/glm.hpp>

#include "engine/physics/colliders.h"
#include "engine/physics/contacts.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/tween/tween.h"

namespace kavel {

/// A trigger area that tells when colliders come into it and leave it, and scales `_targetTransform`
/// up while the one that came in is droppable (carries a DropSender). Heard while disabled too.
class DragHighLighter : public Component, public ContactListener2D {
 public:
  static constexpr float kScaleSeconds = 0.2f;

  Ref<Object> _targetTransform;  ///< what swells; empty: nothing scales
  float _normalScale = 1;
  float _highlightedScale = 1.2f;
  EventList<> _overDropZone;
  EventList<> _leftDropZone;

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D* other) override;

 private:
  void ScaleTo(float scale);
  Tween scale_;
};

/// Something that a character carries (its object under the carrier's) until a finger snatches it: once
/// the drag has carried it `distanceThreshold` it is the player's, and may be lifted out of the carrier
/// into the stage.
class CarriedSelectable : public Component {
 public:
  float distanceThreshold = 0.1f;         ///< world units of dragging that snatch it
  bool reparentToStageController = true;  ///< a snatched thing goes under the stage, keeping its place
  EventList<> onSnatch;                   ///< once per selection
  float distanceMoved = 0;                ///< world units dragged since the selection
  glm::vec3 startPosition{0.f};           ///< local position when selected

  /// A finger took it: remembers where it is and starts counting.
  void OnSelect();
  /// Adds a drag's move (world units); snatches it when the total first reaches the threshold.
  void OnDistanceTravelled(float distance);
  /// Back to startPosition under whatever parent it has now, and the count starts over.
  void OnRelease();
};

/// Judges a dropped sword: it strikes when it fell at least requiredDropDistance (vertically) from the
/// point where it was let go to the target that reported the collision.
class CrossSwordStrike : public Component {
 public:
  float requiredDropDistance = 4;  ///< world units
  EventList<> onStrike;
  EventList<> onInsufficientSpeed;
  bool hasReleased = false;        ///< a release point is recorded; cleared when enabled
  glm::vec3 releasePosition{0.f};  ///< world units

  void RecordReleasePoint(Ref<Object> sword);
  /// Judges every collision after a release against the same release point.
  void Strike(const Collision2D& collision);

 protected:
  void OnEnable() override { hasReleased = false; }
};

}  // namespace kavel
