#pragma once
// Setters and tweens of one named property of a material: a float (MaterialFloatSetter) or a vector
// (MaterialVectorSetter).
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace kavel {

/// Sets or tweens the float `valueName` of one material, chosen in this order: the sprite renderer's own
/// material, the sprite shape's second (edge) material, the canvas image's, the `material` field. When
/// destroyed it puts back the value that the latest TweenFloatValue found.
class MaterialFloatSetter : public Component {
 public:
  std::string valueName;  ///< the shader's float uniform
  Ref<SpriteRenderer> spriteRenderer;
  Ref<SpriteShapeRenderer> splineShapeRenderer;
  Ref<ui::Image> uiImage;
  std::shared_ptr<Material> material;  ///< a shared asset: changes show on all its users
  float tweenDuration = 0.5f;          ///< seconds
  float originalValue = 0;             ///< the value to put back, recorded by TweenFloatValue

  void SetFloatValue(float value);
  void TweenFloatValue(float value);
  /// Tweens the main texture's offset to (value, its present y).
  void TweenTextureOffsetX(float value);
  /// The material the operations act on (null when none is set).
  Material* Chosen();

 protected:
  void OnDestroy() override;

 private:
  bool recorded_ = false;                 ///< originalValue came from the material, not from a default
  std::shared_ptr<Material> recordedIn_;  ///< the material it was read from, kept alive to put it back
};

/// Writes a vector (x, y, z, 0) into the float4 `valueName` of a material asset.
class MaterialVectorSetter : public Component {
 public:
  std::string valueName;
  std::shared_ptr<Material> material;

  void SetVectorValue(float x, float y, float z);
};

}  // namespace kavel
