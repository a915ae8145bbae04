#pragma once
// Fades in every sprite and sprite shape below it when enabled, and fades the sprites out on request.
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class SpriteFader : public Component {
 public:
  float fadeInDuration = 0;                          ///< seconds; 0 leaves every alpha as it is
  double fadeInSince = 0;                            ///< game time (seconds) at which the fade-in started
  double fadeInUntil = 0;                            ///< game time (seconds) at which it ends
  std::vector<Ref<SpriteRenderer>> spriteRenderers;  ///< the subtree's, inactive ones included
  std::vector<Ref<SpriteShapeRenderer>> spriteShapeRenderers;  ///< the same

  /// Fades every sprite renderer to alpha 0 over `duration` seconds, each deactivating its own object when
  /// done, and disables this (which ends a running fade-in). Sprite shapes keep their alpha.
  void FadeOut(float duration);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Gather();
  void Apply(float alpha);
  bool gathered_ = false;
  bool fadingIn_ = false;  ///< a fade-in that has not yet written its last alpha (1)
};

}  // namespace kavel
