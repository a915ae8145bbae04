#pragma once
// A probe for trying out the serpent game's occupancy test: the keys S, W, A and D move it a square at a
// time, and it swells and turns red while a serpent's body lies on its square.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class SnakeMiniGame;
class SpriteRenderer;

class SnakeCollisionDetector : public Component {
 public:
  Ref<SnakeMiniGame> miniGame;
  Ref<SpriteRenderer> indicator;  ///< its own when not set
  float maxScale = 1.5f;          ///< the indicator's scale while lit
  bool isOn = false;
  glm::vec3 _pos{0};  ///< the square it is moving to, local units

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace kavel
