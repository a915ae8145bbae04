#pragma once
// Something drawn on a canvas: an image or a text. Graphics are what the raycast hits.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/vertex.h"
#include "engine/scene/component.h"

namespace kavel::text {
class GlyphAtlas;
}
namespace kavel::render {
class Texture;
}
namespace kavel {
class Material;
}

namespace kavel::ui {

class RectTransform;

/// What a graphic samples: a sprite by its content key, the glyph atlas, or nothing (plain colour).
struct CanvasTexture {
  std::string sprite;                       ///< empty: none
  const text::GlyphAtlas* atlas = nullptr;  ///< set for text: an 8-bit distance field
  /// Set by graphics that hold their picture themselves (particles): drawn as it is, before any sprite.
  std::shared_ptr<render::Texture> texture;
};

/// Geometry in the element's local space, canvas units; three indices per triangle.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};
/// A view of a graphic's geometry, valid until the graphic next changes.
struct CanvasMesh {
  const std::vector<Vertex>* vertices = nullptr;
  const std::vector<uint32_t>* indices = nullptr;
};

class Graphic {
 public:
  virtual ~Graphic() = default;
  virtual Component& AsComponent() = 0;
  virtual bool IsRaycastTarget() const = 0;
  /// The mesh, rebuilt first when the rectangle or a field changed.
  virtual CanvasMesh Mesh() = 0;
  virtual CanvasTexture Texture() = 0;
  virtual unsigned MeshVersion() const = 0;
  /// The material it is drawn with; null: the canvas's own (sprites, or text's distance fields).
  virtual std::shared_ptr<Material> DrawMaterial() const { return nullptr; }

  /// A colour multiplied over the mesh's vertex colours when drawn: buttons fade it between states.
  Color tint{1};
};

}  // namespace kavel::ui
