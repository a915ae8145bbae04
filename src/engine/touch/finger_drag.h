#pragma once
// Finger components that stage data switches on and off: a finger-down event, and dragging a body of
// physics with a finger.
#include <glm/glm.hpp>

#include <optional>

#include "engine/physics/joints.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

/// Fires `onFinger` for every finger that goes down while it is enabled, or, with `onlyOverThis`, for
/// every finger that goes down on a collider of its object or below it.
class FingerDown : public Component {
 public:
  bool ignoreStartedOverGui = true;  ///< fingers that went down on the interface are left to it
  bool onlyOverThis = false;
  EventList<const Finger&> onFinger;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Down(const Finger& f);
};

/// Drags a body with a finger: while enabled, a finger that goes down on one of the body's colliders (or
/// any finger, without `requireHit`) takes hold of the point under it, and a spring pulls that point
/// towards the finger in every physics step until the finger lifts. A finger that is already down on the
/// body when the component is enabled takes hold too, so a body can be switched to draggable by the very
/// touch that picks it up.
///
/// The pull is a TargetJoint2D on the body's object (one is added when it has none), so a body held off
/// its centre swings round under the finger, and bodies hinged to it follow. Only dynamic bodies move.
class DragRigidbody2D : public Component {
 public:
  Ref<Rigidbody2D> body;  ///< empty: the body on this object
  bool requireHit = true;
  float frequency = 6;           ///< Hz, how stiffly the held point follows the finger; above 0
  float dampingRatio = 1;        ///< 1: no overshoot; 0: springy
  float maxDistance = 0;         ///< world units the held point may lag before it is let go; 0: never
  float maxAcceleration = 1000;  ///< world units per second squared: the pull's force is this times the mass

  /// Whether a finger holds the body now.
  bool IsDragging() const { return fingerIndex_.has_value(); }
  /// Lets go of the body.
  void Release();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  glm::vec2 FingerPoint(const Finger& f, const Rigidbody2D& rb) const;
  Rigidbody2D* Body() const;
  void Down(const Finger& f);
  void Up(const Finger& f);
  bool TryHold(const Finger& f);

  std::optional<int> fingerIndex_;
  Ref<TargetJoint2D> pull_;
  bool lookForFinger_ = false;  ///< just enabled: a finger already down may take hold at the next step
};

}  // namespace kavel
