#pragma once
// A steady push on the body of its object: `force` is added before every physics step while the component
// is enabled (a current, a wind). Without a Rigidbody2D on its object it does nothing.
#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace kavel {

class ConstantForce2D : public Component {
 public:
  glm::vec2 force{0};  ///< newtons, world axes
  float torque = 0;    ///< newton-metres, anticlockwise

 protected:
  void FixedUpdate() override;
};

}  // namespace kavel
