#pragma once
// Circles a target while its distance wanders between two radii: the radius it heads for moves at one world
// unit per second towards a target radius drawn at random between them, and the object closes on that
// circle at `radiusSpeed`. It can fade out and go (a firefly that leaves, a rib that settles).
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

class Orbiter : public Component {
 public:
  Ref<Object> target;  ///< set before the first frame; nothing moves without it
  glm::vec3 axis{0, 0, 1};
  float minRadius = 2;           ///< world units
  float maxRadius = 2;           ///< world units, at least minRadius
  float radius = 2;              ///< world units: the distance headed for now
  float targetRadius = 2;        ///< world units: where `radius` is heading
  float radiusSpeed = 0.5f;      ///< world units per second the object moves towards its circle
  float rotationSpeed = 80;      ///< degrees per second about the target
  glm::vec3 desiredPosition{0};  ///< world: the point on the circle that the object closes on

  /// Fades the object's sprite to nothing over a second, stops its trail laying points, and deactivates
  /// the object a second later.
  void FadeOut();

 protected:
  void Start() override;
  void Update() override;

 private:
  Routine DeactivateSoon();
  Tween fade_;
};

}  // namespace kavel
