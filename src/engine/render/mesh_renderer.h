#pragma once
// Draws triangles that code fills in: text, the canvas, anything made at run time.
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace kavel {

class MeshRenderer : public Renderer {
 public:
  /// Positions local to the object (world units), or screen pixels (origin bottom left) when
  /// drawInScreenSpace is set.
  std::vector<Vertex> vertices;
  /// Triangles, three indices each; when empty every three vertices make one.
  std::vector<uint32_t> indices;
  std::shared_ptr<render::Texture> texture;  ///< drawn as "_MainTex"; null takes the material's, else white
  /// Screen pixels, drawn over every camera's picture (sorted among the other screen-space meshes).
  bool drawInScreenSpace = false;

  void SetMesh(std::vector<Vertex> v, std::vector<uint32_t> i) {
    vertices = std::move(v);
    indices = std::move(i);
  }
  void AppendGeometry(std::vector<Vertex>& out, std::vector<uint32_t>& outIndices) const override;
  std::shared_ptr<render::Texture> mainTexture() const override { return texture; }
  bool screenSpace() const override { return drawInScreenSpace; }
};

}  // namespace kavel
