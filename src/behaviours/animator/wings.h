#pragma once
// A bird that flaps next to a wind source: flapping toggles a wing flag and wakes the first wind source
// its circle collider overlaps.
#include "behaviours/animator/animator_properties.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

/// A wind source that a flapping WingsController sets off.
class WindActivator : public Component {
 public:
  /// Player collider radii, world units: grown while the wind can reach, and back to the bird's own.
  static constexpr float kIncreasedRadius = 1.5f;
  static constexpr float kNormalRadius = 0.43f;

  EventList<> onActivate;

  void Activate() { onActivate(); }
  /// Grows the player's circle collider so that it reaches the wind from further off.
  void IncreaseColliderSize(Ref<Object> player);
  void ResetColliderSize(Ref<Object> player);
};

/// A wing flag (SetAnimatorBoolProperty) that ToggleWings flips, and then sets off the first wind source
/// found overlapping the circle collider of its own object.
class WingsController : public SetAnimatorBoolProperty {
 public:
  void ToggleWings();
};

}  // namespace kavel
