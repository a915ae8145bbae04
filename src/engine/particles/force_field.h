#pragma once
// A force field pulls the particles of the systems it reaches (those whose `externalForces` is above 0)
// with a constant acceleration, in world space:
//
//   ParticleForceField: {direction: [0.3, -1, 0], strength: 2, range: 6}
//
// A field reaches a system whose object stands within `range` of the field's object (a range of 0 reaches
// every system). Fields may change at any time; the next simulation reads them.
#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace kavel {

class ParticleForceField : public Component {
 public:
  /// World axes; its length counts (a tilt controller keeps it a unit vector and lets `strength` scale it).
  glm::vec3 direction{0, 0, 0};
  float strength = 1;  ///< world units per second squared, times `direction`
  float range = 0;     ///< world units from the field's object; 0: everywhere

  /// The pull of this field at a world point: direction × strength within range, else zero.
  glm::vec3 PullAt(const glm::vec3& worldPoint) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

namespace particles {
/// The sum of the enabled fields' pulls at a world point, in world units per second squared.
glm::vec3 ForceFieldsAt(const glm::vec3& worldPoint);
}  // namespace particles

}  // namespace kavel
