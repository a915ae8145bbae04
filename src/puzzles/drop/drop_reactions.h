#pragma once
// What happens when something is dropped on a drop receiver. The receiver's onDrop passes the dropped
// object and the finger on to one of these:
//
//   DropReceiver: {onDrop: [".:AttachOnDrop AttachGameObject"]}
//
//   DropHandler     hides what was dropped and tells onDrop
//   ActivateOnDrop  hides what was dropped and moves a sequence of objects on by one
//   AttachOnDrop    hides what was dropped and shows the attachment of the same name
//   PlantOnDrop     tells onPlant while enabled; what was dropped stays where it fell
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class DropHandler : public Component {
 public:
  EventList<> onDrop;

  void HandleDroppedObject(Ref<Object> dropped, const Finger& finger);
};

/// The stages of a sequence, shown one drop at a time. It keeps no state of its own: which of `objects`
/// are active is the sequence, so stage data may start it over by hiding them.
class ActivateOnDrop : public Component {
 public:
  std::vector<Ref<Object>> objects;  ///< the stages, in order
  bool deactivateExisting = true;    ///< hide the stage that showed before; false: reveal one more
  EventList<> onAttach;              ///< after every drop
  EventList<> onComplete;            ///< after the drop that shows the last stage

  /// Hides the dropped object; shows the first hidden stage after the first shown one (the first stage
  /// when none shows), and hides the one that showed when deactivateExisting.
  void ActivateGameObject(Ref<Object> dropped, const Finger& finger);
};

class AttachOnDrop : public Component {
 public:
  std::vector<Ref<Object>> attachments;  ///< matched to dropped objects by name
  EventList<> onAttach;                  ///< after every drop
  EventList<> onComplete;                ///< after a drop, when every attachment shows

  /// Hides the dropped object and shows the first attachment of its name.
  void AttachGameObject(Ref<Object> dropped, const Finger& finger);
};

class PlantOnDrop : public Component {
 public:
  EventList<> onPlant;

  void PlantGameObject(Ref<Object> dropped, const Finger& finger);
};

}  // namespace kavel
