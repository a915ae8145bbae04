/*
 * Builds a sprite, putting defaults in place of a rect or scale without positive size.
 */
#include "engine/render/sprite.h"

namespace kavel::render {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit, glm::vec4 border) {
  auto s = std::make_shared<Sprite>();
  // The texture's size must be read here, since the next line moves the pointer away.
  if (texture && (rect.z <= 0 || rect.w <= 0)) rect = {0, 0, texture->width(), texture->height()};
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s->border = border;
  if (s->texture) s->name = s->texture->name;
  return s;
}

}  // namespace kavel::render
