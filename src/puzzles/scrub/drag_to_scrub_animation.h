#pragma once
// Dragging an object towards a point of the screen plays an animation along: the state stands at the
// share of the way from this object to that point that the dragged object has covered. Let go early, and
// the animation runs back, a whole way in a second; once it has reached the end it is done (once per
// enabling) and follows the object without running back.
//
//   - name: Stone
//     DragToScrubAnimation: {animator: ., animationClipName: Roll, controlObject: Handle,
//                            requiredSelectable: Handle, targetScreenPoint: [0.85, 0.3],
//                            onComplete: ["/Story:StateMachine TriggerByLabel Rolled"]}
//     children:
//       - name: Handle
//         CircleCollider2D: {radius: 0.8}
//         Selectable: {deselectOnUp: true}
//         DragTranslate: {}
//
// The target is given in fractions of the screen (0, 0 the bottom left, 1, 1 the top right), so that the
// same drag fits every screen. Each axis counts as arrived once the dragged object reaches or passes the
// target's line on that axis; the progress is the straight-line distance covered, so a drag that wanders
// sideways counts too.
#include <glm/glm.hpp>

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class Animator;
class Selectable;

class DragToScrubAnimation : public Component {
 public:
  Ref<Animator> animator;
  std::string animationClipName;
  /// While set, the drag counts only while this is selected (it runs back otherwise); none: always.
  Ref<Selectable> requiredSelectable;
  Ref<Object> controlObject;  ///< the object the finger drags
  /// Where the drag leads, as fractions of the screen's width and height (y up).
  glm::vec2 targetScreenPoint{0.5f, 0.1f};
  EventList<> onStart;     ///< the first time the animation leaves its start, once per component life
  EventList<> onComplete;  ///< once per enabling

  // Run-time values.
  glm::vec3 targetPoint{0};  ///< the target in the world, at this object's depth
  float dist = 0;            ///< progress, 0..1
  bool hasStarted = false;
  bool isCompleted = false;

 protected:
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  /// Measures how far the control object has come, and completes at the end of the way.
  void Measure();
};

}  // namespace kavel
