#pragma once
// A sprite: a rectangle of a texture, with a pivot and a scale from pixels to world units.
#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace kavel::render {

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  glm::vec4 rect{0};      ///< pixels of the texture: x, y (from the bottom left), width, height
  glm::vec2 pivot{0.5f};  ///< the sprite's origin, as a fraction of rect (0, 0 the bottom left)
  float pixelsPerUnit = 100;
  glm::vec4 border{0};  ///< pixels kept unstretched when sliced: left, bottom, right, top

  /// A sprite of a texture; a zero-sized rect takes the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, glm::vec4 rect = glm::vec4(0),
                                        glm::vec2 pivot = glm::vec2(0.5f), float pixelsPerUnit = 100,
                                        glm::vec4 border = glm::vec4(0));

  /// Size in world units.
  glm::vec2 size() const { return glm::vec2(rect.z, rect.w) / pixelsPerUnit; }
  /// The local rectangle the sprite covers, in world units: min corner and max corner.
  glm::vec2 localMin() const { return -pivot * size(); }
  glm::vec2 localMax() const { return (1.f - pivot) * size(); }
  /// The uvs of its bottom-left and top-right corners in its texture (x, y, x, y): what shaders that
  /// follow the picture (the fill, the reveal) take as their rectangle.
  glm::vec4 UvRect() const {
    glm::vec2 tex(1);
    if (texture) tex = glm::max(glm::vec2(texture->width(), texture->height()), glm::vec2(1));
    return {rect.x / tex.x, rect.y / tex.y, (rect.x + rect.z) / tex.x, (rect.y + rect.w) / tex.y};
  }
};

}  // namespace kavel::render

namespace kavel {}  // namespace kavel
