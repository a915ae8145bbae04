#pragma once
// Depth for flat scenery: a ParallaxLayer shifts its object by a share of how far the main camera has
// moved from a starting place, so that far layers drift slower than the ground. The starting place is the
// `cameraReferencePosition` of a ParallaxReferencePoint on the layer or above it, the framing at which the
// stage's layers were drawn; without one it is wherever the camera is a second after the layer starts.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class ParallaxLayer : public Component {
 public:
  /// The share of the camera's movement the layer follows: 0 stays with the ground, 1 moves with the
  /// camera (infinitely far), between gives depth.
  float multiplier = 0;
  bool horizontalOnly = true;   ///< follow only the stage's horizontal (the layer's y when it is rotated)
  Ref<Object> cameraTransform;  ///< the main camera's object, taken on initialising
  glm::vec3 startCameraPos{0};  ///< world: the camera place at which the layer sits at startPos
  glm::vec3 startPos{0};        ///< world: the layer's place on waking
  bool isRotated = false;       ///< the layer is turned by exactly 90 degrees: its y is the stage's x
  bool hasInitialised = false;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  Routine Initialise();
};

/// Holds the camera place at which the parallax layers below it sit where they were drawn.
class ParallaxReferencePoint : public Component {
 public:
  glm::vec3 cameraReferencePosition{0};  ///< world units
};

}  // namespace kavel
