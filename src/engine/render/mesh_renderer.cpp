/*
 * Appends the mesh to buffers that may already hold other geometry, moving object-local positions
 * into the world unless they are screen pixels.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void MeshRenderer::AppendGeometry(std::vector<Vertex>& out, std::vector<uint32_t>& outIndices) const {
  if (vertices.empty()) return;
  // Taken before the vertices go in: indices count from this mesh's own first vertex, so after 10
  // earlier vertices its index 2 becomes 12.
  uint32_t base = static_cast<uint32_t>(out.size());
  uint32_t count = static_cast<uint32_t>(vertices.size());
  if (drawInScreenSpace) {
    out.insert(out.end(), vertices.begin(), vertices.end());
  } else {
    const glm::mat4& m = transform().localToWorld();
    for (const Vertex& v : vertices) out.push_back({glm::vec3(m * glm::vec4(v.position, 1)), v.uv, v.color});
  }
  if (indices.empty()) {
    // Leftover vertices make no triangle: 7 vertices give two.
    for (uint32_t i = 0; i + 2 < count; i += 3)
      outIndices.insert(outIndices.end(), {base + i, base + i + 1, base + i + 2});
    return;
  }
  // Rounded down to full triples, 8 indices to 6, so that i + 2 stays inside the list.
  size_t whole = indices.size() - indices.size() % 3;
  for (size_t i = 0; i < whole; i += 3) {
    // An index past the vertices would read outside the buffer on the GPU: the triangle is dropped.
    if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
    outIndices.insert(outIndices.end(), {base + indices[i], base + indices[i + 1], base + indices[i + 2]});
  }
}

KAVEL_COMPONENT(MeshRenderer) {
  BASE(Renderer);
  FIELD(texture);
  FIELD(drawInScreenSpace);
}

}  // namespace kavel
