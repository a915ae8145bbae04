#pragma once
// Relays of activation: event lists run when objects come on or a component goes off, objects that follow
// another's activation, and objects that keep their place or outlive their scene.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

/// Runs onComplete once all its objects are active themselves (their parents aside), checking every frame.
/// It fires once per enabling, however its objects come and go afterwards.
class ActiveObjectCounter : public Component {
 public:
  std::vector<Ref<Object>> objects;  ///< an empty list completes in the first frame
  EventList<> onComplete;
  bool hasCompleted = false;  ///< cleared on every enabling

 protected:
  void OnEnable() override { hasCompleted = false; }
  void Update() override;
};

/// Runs onDisabled whenever it is switched off (its object deactivated or destroyed included).
class DisabledCallback : public Component {
 public:
  EventList<> onDisabled;

 protected:
  void OnDisable() override;
};

/// Keeps its target's activation the same as its own: activated on enabling, deactivated on disabling.
class MirrorActivatedState : public Component {
 public:
  Ref<Object> target;  ///< nothing happens without one

  void ActivateTarget();
  void DeactivateTarget();

 protected:
  void OnEnable() override { ActivateTarget(); }
  void OnDisable() override { DeactivateTarget(); }
};

/// Activates its target when asked (an entry point for event lists).
class ObjectEnabler : public Component {
 public:
  Ref<Object> target;

  void EnableObject();
};

/// Takes its object to the root and out of its scene when enabled, so that it survives scene changes.
class DoNotDestroy : public Component {
 protected:
  void OnEnable() override;
};

/// Remembers its object's local placement on every enabling, to put it back when asked.
class TransformTracker : public Component {
 public:
  glm::vec3 recordedPosition{0};  ///< local, world units; recorded on enabling
  glm::quat recordedRotation{1, 0, 0, 0};
  glm::vec3 recordedScale{1};

  void RestorePosition();
  void RestoreRotation();
  void RestoreScale();

 protected:
  void OnEnable() override;
};

}  // namespace kavel
