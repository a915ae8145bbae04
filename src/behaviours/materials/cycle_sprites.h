#pragma once
// Cross-fades its sprite into the next of a list through the shader's "_SecondaryTex" and "_Lerp" (see
// content/shaders/crossfade.glsl), one transition at a time.
#include <memory>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

class CycleSprites : public Component {
 public:
  std::vector<std::shared_ptr<Sprite>> sprites;
  int targetSprite = 0;                ///< index into sprites: the one being blended in
  float transitionTime = 1;            ///< seconds of one cross-fade
  Ref<SpriteRenderer> spriteRenderer;  ///< its own, found when it starts
  int currentSprite = 0;               ///< index into sprites: the one shown
  float currentValue = 0;              ///< the blend, 0..1
  bool preventNextCycle = false;       ///< set while a transition runs

  /// Moves on to the next sprite of the list (wrapping), unless a transition is running.
  void IncrementTargetSprite();
  /// Starts a transition to that sprite, even while another runs (which stops where it is).
  void SetTargetSprite(int index);

 protected:
  void Start() override;

 private:
  void Transition();
  Tween tween_;
};

}  // namespace kavel
