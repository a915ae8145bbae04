#pragma once
// Tweened moves that start whenever the component is enabled: EaseInPosition comes in from an offset,
// EaseOutPosition goes out to one, RotateArc swings back to upright over and over. Nothing stops them on
// disabling; each enabling starts another.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/tween/ease.h"

namespace kavel {

/// Jumps out to its world position plus `offset` and comes back over `duration`.
class EaseInPosition : public Component {
 public:
  glm::vec3 offset{0};  ///< world units
  float duration = 3;   ///< seconds
  Ease ease = Ease::OutQuad;

  /// Moves from where the object is now to there plus `offset` over `duration`.
  void ReverseTween();

 protected:
  void OnEnable() override;
};

/// Moves from its world position to there plus `offset` over `duration`.
class EaseOutPosition : public Component {
 public:
  glm::vec3 offset{0};  ///< world units
  float duration = 3;   ///< seconds
  Ease ease = Ease::OutQuad;

 protected:
  void OnEnable() override;
};

/// Turns from its rotation on enabling back to upright (0, 0, 0) the short way in 2 s, again and again,
/// each time from that first rotation.
class RotateArc : public Component {
 protected:
  void OnEnable() override;
};

}  // namespace kavel
