#pragma once
// Draws the Spline on its object through the LineRenderer there: every frame that the curve's points,
// shape or place changed, the line takes `segments` + 1 points of the curve, even in percent, in world
// units. A spline with no points draws nothing.
//
//   Spline: {points: [[0, 0], [2, 1], [4, 0]]}
//   LineRenderer: {startWidth: 0.12, endWidth: 0.04}
//   SplineLine: {segments: 24}
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"

namespace kavel {

class SplineLine : public Component {
 public:
  int segments = 24;  ///< straight pieces along the whole curve, 1 and up

  /// Makes the line follow the curve now (it does so by itself in the late update).
  void Refresh();

 protected:
  void LateUpdate() override;

 private:
  std::vector<glm::vec3> drawn_;
};

}  // namespace kavel
