#pragma once
// A ring that marks a spot: it grows while it fades in over its first second and out over its last, then
// removes its object.
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace kavel {

class TapPulse : public Component {
 public:
  float maxAge = 4;                    ///< seconds of game time until the object is destroyed
  float scaleScale = 2;                ///< scale gained per second
  float minScale = 1;                  ///< scale at age 0
  float maxAlpha = 0.9f;               ///< alpha at full strength (0..1)
  float t = 0;                         ///< age in seconds
  Ref<SpriteRenderer> spriteRenderer;  ///< the one on its object, found when it wakes; may be empty

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace kavel
