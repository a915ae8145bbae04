#pragma once
// The base of everything drawn: its sorting keys, its material and its per-renderer overrides.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/vertex.h"
#include "engine/scene/component.h"

namespace kavel {

namespace render {
class RenderSystem;
}

/// A world-space box: min and max corners.
struct Bounds {
  glm::vec3 min{0}, max{0};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
};

class Renderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;  ///< higher draws in front within the layer
  /// The material shared with other renderers; null draws with the default sprite material. Stage data
  /// writes it as "material".
  std::shared_ptr<Material> sharedMaterial;

  /// This renderer's own material: made on first use as a copy of the shared one, and from then on also
  /// its shared material, so that changes show here only.
  Material* material();
  /// The material drawn with (the shared one, or the default).
  Material& effectiveMaterial() const;

  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  /// Drawn by some camera in the last frame drawn.
  bool isVisible() const;
  /// The world box around what it draws (empty at its position when it draws nothing).
  Bounds bounds() const;

  /// Appends its triangles: positions in world units (screen pixels when screenSpace()), indices counting
  /// from the start of `vertices`. The renderer calls this every frame.
  virtual void AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const = 0;
  /// The texture drawn as "_MainTex" (null: the material's, else white).
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  /// Drawn in screen pixels over every camera's picture instead of in the world.
  virtual bool screenSpace() const { return false; }

  // A renderer may draw in several parts, each with its own material and texture, one over the other in
  // part order (a sprite shape: its fill, then its edge). Most draw one part: AppendGeometry with the
  // shared material and mainTexture().
  virtual int PartCount() const { return 1; }
  virtual void AppendPart(int part, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
    AppendGeometry(vertices, indices);
  }
  virtual Material& PartMaterial(int part) const { return effectiveMaterial(); }
  virtual std::shared_ptr<Texture> PartTexture(int part) const { return mainTexture(); }

 private:
  friend class render::RenderSystem;
  MaterialPropertyBlock block_;
  std::shared_ptr<Material> instance_;
  uint64_t visibleFrame_ = 0;
  bool visibilityWatched_ = false;  ///< in the render system's list of renderers with listeners
  bool visibleTold_ = false;        ///< the visibility last told to the listeners
};

}  // namespace kavel
