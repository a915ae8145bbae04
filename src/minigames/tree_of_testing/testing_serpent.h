#pragma once
// Draws things a little closer to a place, a step at a time: each DrawCloser moves every target a
// quarter of a world unit towards the destination.
#include <vector>

#include "engine/scene/component.h"

namespace kavel {

class TestingSerpent : public Component {
 public:
  static constexpr float kStep = 0.25f;        ///< world units per DrawCloser
  static constexpr float kStepSeconds = 0.5f;  ///< how long each step takes

  std::vector<Ref<Object>> targets;  ///< what is drawn closer
  Ref<Object> destination;           ///< where they are drawn to; nothing moves without it

  /// Moves every target kStep towards the destination over kStepSeconds (a target already there stays).
  void DrawCloser();
};

}  // namespace kavel
