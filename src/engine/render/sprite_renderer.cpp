/*
 * Turns a sprite into triangles appended to the caller's vertex and index lists. The geometry step
 * lays out a grid of corners in local units, mirrors them, places them with the draw matrix and
 * joins them into quads. That matrix comes from the skin while one is attached, and from the
 * object's own transform otherwise.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/render/sprite_skin.h"
#include "engine/scene/object.h"

namespace kavel {

void SpriteRenderer::AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
  if (!sprite || !sprite->texture || sprite->rect.z <= 0 || sprite->rect.w <= 0) return;
  const Sprite& s = *sprite;
  const glm::mat4 m = DrawMatrix();
  glm::vec2 texSize(std::max(s.texture->width(), 1), std::max(s.texture->height(), 1));
  glm::vec2 uv0 = glm::vec2(s.rect.x, s.rect.y) / texSize;
  glm::vec2 uv1 = glm::vec2(s.rect.x + s.rect.z, s.rect.y + s.rect.w) / texSize;
  glm::vec2 flip(flipX ? -1.f : 1.f, flipY ? -1.f : 1.f);

  // A grid of columns xs and rows ys (local units) with their texture coordinates: 2x2 for a simple
  // sprite, 4x4 for a sliced one.
  float xs[4], ys[4], us[4], vs[4];
  int n = 2;
  if (drawMode == SpriteDrawMode::Simple) {
    glm::vec2 lo = s.localMin(), hi = s.localMax();
    xs[0] = lo.x, xs[1] = hi.x, ys[0] = lo.y, ys[1] = hi.y;
    us[0] = uv0.x, us[1] = uv1.x, vs[0] = uv0.y, vs[1] = uv1.y;
  } else {
    n = 4;
    glm::vec2 sz = glm::abs(size);
    glm::vec2 lo = -s.pivot * sz, hi = lo + sz;
    // Borders shrink evenly when the size is smaller than both together.
    glm::vec2 b0 = glm::vec2(s.border.x, s.border.y) / s.pixelsPerUnit;
    glm::vec2 b1 = glm::vec2(s.border.z, s.border.w) / s.pixelsPerUnit;
    // With a width of 1 and borders of 1 on both sides, fit is 0.5: each border takes 0.5 and the
    // middle column has no width. The floor on the divisor avoids a division by zero when there
    // are no borders.
    glm::vec2 fit = glm::min(glm::vec2(1), sz / glm::max(b0 + b1, glm::vec2(1e-6f)));
    b0 *= fit, b1 *= fit;
    xs[0] = lo.x, xs[1] = lo.x + b0.x, xs[2] = hi.x - b1.x, xs[3] = hi.x;
    ys[0] = lo.y, ys[1] = lo.y + b0.y, ys[2] = hi.y - b1.y, ys[3] = hi.y;
    us[0] = uv0.x, us[1] = (s.rect.x + s.border.x) / texSize.x,
    us[2] = (s.rect.x + s.rect.z - s.border.z) / texSize.x, us[3] = uv1.x;
    vs[0] = uv0.y, vs[1] = (s.rect.y + s.border.y) / texSize.y,
    vs[2] = (s.rect.y + s.rect.w - s.border.w) / texSize.y, vs[3] = uv1.y;
  }
  uint32_t base = static_cast<uint32_t>(vertices.size());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // The pivot is the local origin, so negating positions mirrors about it while the uvs stay
      // as they are.
      glm::vec4 p = m * glm::vec4(xs[i] * flip.x, ys[j] * flip.y, 0, 1);
      vertices.push_back({glm::vec3(p), {us[i], vs[j]}, color});
    }
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      // Corner a is the cell's bottom left, b is right of a, c above a and d above b. In a 4x4
      // grid the cell at column 1, row 2 starts at base + 9.
      uint32_t a = base + uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
}

glm::mat4 SpriteRenderer::DrawMatrix() const {
  if (const SpriteSkin* skin = skin_.get()) return skin->SkinMatrix();
  return transform().localToWorld();
}

KAVEL_COMPONENT(SpriteRenderer) {
  BASE(Renderer);
  FIELD(sprite);
  FIELD(color);
  FIELD(flipX);
  FIELD(flipY);
  FIELD(drawMode);
  FIELD(size);
}

}  // namespace kavel
