#pragma once
// Draws a sprite at its object, tinted by `color`.
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace kavel {

using render::Sprite;
using render::Texture;

KAVEL_ENUM(SpriteDrawMode, Simple, Sliced);

class SpriteSkin;

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color{1, 1, 1, 1};  ///< multiplies the sprite's colours; straight alpha
  bool flipX = false;       ///< mirrors about the pivot
  bool flipY = false;
  /// Simple draws the sprite at its own size; Sliced stretches it to `size`, keeping its borders.
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  glm::vec2 size{1, 1};  ///< world units, for Sliced

  void AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const override;
  std::shared_ptr<Texture> mainTexture() const override { return sprite ? sprite->texture : nullptr; }
  /// What its corners are placed by: its object's world matrix, or, while an enabled SpriteSkin carries it,
  /// the bone's.
  glm::mat4 DrawMatrix() const;

 private:
  friend class SpriteSkin;
  Ref<SpriteSkin> skin_;  ///< set by the enabled skin on this object
};

}  // namespace kavel
