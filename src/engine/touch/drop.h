#pragma once
// Dropping scene objects on others. A DropSender makes its object droppable: whatever drags it
// (DragTranslate, DragAlongPath, DragRigidbody2D, an interface DragElement), when the finger that went
// down on it lifts, the sender looks under the finger for a DropReceiver (on the object hit, or above
// it), past its own object, and drops on the first it finds. Nothing found, it may glide back to where
// the drag began.
//
//   DropSender: {returnWhenMissed: true}
//   DropReceiver: {onDrop: [".:DropHandler HandleDroppedObject"]}
//
// A receiver takes a drop while it is enabled on an active object; `acceptTag` narrows what it takes.
#include <glm/glm.hpp>

#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class DropReceiver;

class DropSender : public Component {
 public:
  bool returnWhenMissed = true;            ///< dropped on no target, it glides back to where the drag began
  float returnSeconds = 0.35f;             ///< game seconds of that glide
  EventList<Ref<DropReceiver>> onDropped;  ///< dropped on a receiver that took it, after it heard
  EventList<> onMissed;                    ///< dropped where no target takes it
  EventList<const Finger&> onPickedUp;     ///< a finger went down on it

  /// A finger that went down on it is down now.
  bool IsHeld() const { return finger_.has_value(); }
  /// The target that a finger lifted at this screen point would drop it on; null for none.
  DropReceiver* TargetAt(glm::vec2 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Down(const Finger& f);
  void Up(const Finger& f);
  std::optional<int> finger_;
  glm::vec3 home_{0};   ///< world position where the drag began
  glm::vec3 from_{0};   ///< where the glide back began
  float gliding_ = -1;  ///< game seconds into the glide back; below 0: not gliding
};

class DropReceiver : public Component {
 public:
  std::string acceptTag;  ///< empty: takes any sender; else only senders whose object has this tag
  /// The dropped object and the finger that let it go.
  EventList<Ref<Object>, const Finger&> onDrop;

  bool Accepts(const DropSender& sender) const;
  /// Takes a drop as a sender would give it: tells onDrop. False (and nothing told) when it does not
  /// take it.
  bool Drop(DropSender& sender, const Finger& finger);
};

}  // namespace kavel
