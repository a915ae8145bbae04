#pragma once
// The vertex every drawn mesh uses: sprites, lines, text and the canvas.
#include <glm/glm.hpp>

namespace kavel {

struct Vertex {
  glm::vec3 position{0};  ///< world units (canvas: canvas units)
  glm::vec2 uv{0};
  glm::vec4 color{1};  ///< straight (not premultiplied) alpha
};

}  // namespace kavel
