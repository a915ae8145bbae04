#pragma once
// Motions that run every frame, for things that bob, sway, turn or face something: WaveMovement,
// SineMovement, Spin and RotateToLookAt. Times are seconds of scaled game time, distances world units,
// angles degrees.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// A figure of eight about the world position the object had when the component started: the vertical
/// swing runs twice as fast as the horizontal one.
class WaveMovement : public Component {
 public:
  glm::vec3 m_Amplitude{0.5f};  ///< world units of swing along x and y (z is not used)
  /// Seconds per radian of the horizontal swing: larger is slower (2: one sweep in about 12.6 s). Not 0.
  float m_frequency = 2;
  glm::vec3 offset{0};  ///< world units added to the origin
  glm::vec3 origin{0};  ///< world position taken when the component starts

 protected:
  void Start() override;
  void Update() override;
};

/// Slides to and fro along an axis about the local position the object had when the component started.
class SineMovement : public Component {
 public:
  float moveSpeed = 1;         ///< cycles per second
  float moveAmount = 1;        ///< world units from the middle to either end, times the axis
  glm::vec3 axis{1, 0, 0};     ///< in the parent's space
  glm::vec3 localStartPos{0};  ///< local position taken when the component starts

 protected:
  void Start() override;
  void Update() override;
};

/// Turns the object about its own axes.
class Spin : public Component {
 public:
  glm::vec3 speed{0};  ///< degrees per second about the object's x, y and z axes

  /// Mirrors the object left to right (negates the x of its local scale).
  void FlipX();

 protected:
  void Update() override;
};

/// Keeps the object's up axis pointing at the target, in the picture plane (its forward axis stays the
/// world's).
class RotateToLookAt : public Component {
 public:
  Ref<Object> target;

 protected:
  void Update() override;
};

}  // namespace kavel
