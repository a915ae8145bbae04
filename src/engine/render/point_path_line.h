#pragma once
// Draws the PointPath on its object through the LineRenderer there: every frame that the path's points,
// smoothing or place changed, the line takes the path's points (smoothed as the path is) in world units.
//
//   PointPath: {points: [[0, 0], [4, 1]], smoothing: 8}
//   LineRenderer: {startWidth: 0.15, endWidth: 0.15}
//   PointPathLine: {}
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"

namespace kavel {

class PointPathLine : public Component {
 public:
  /// Makes the line follow the path now (it does so by itself in the late update).
  void Refresh();

 protected:
  void LateUpdate() override;

 private:
  std::vector<glm::vec3> drawn_;
};

}  // namespace kavel
