#pragma once
// Draws a curve through control points as a shape of cut paper: the inside filled with one picture (closed
// shapes) and a strip of another picture laid along the curve and repeated down its length (a hill's
// grassy top, a path, a serpent's body). Like a sprite renderer it has a colour that tints both, and a
// material; the edge may take a material of its own.
//
// Control points are local to the object. They can be inserted, moved and removed by index; a point that
// would lie closer than `minPointDistance` to a neighbour is refused with std::invalid_argument, whose
// message says "too close to neighbor" (callers that move points every frame catch that one and go on).
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace kavel {

class SpriteShapeRenderer : public Renderer {
 public:
  std::vector<glm::vec3> points;  ///< control points, local units; z is kept for depth but not drawn
  /// Closed: the curve runs on from the last point back to the first and its inside is filled. Open: only
  /// the edge is drawn.
  bool closed = false;
  bool smooth = true;        ///< a Catmull-Rom curve through the points; false: straight lines
  int stepsPerSegment = 10;  ///< straight pieces per curved segment, 1..64
  std::shared_ptr<render::Sprite> fillSprite;  ///< stretched over the shape's box; null: plain colour
  std::shared_ptr<render::Sprite> edgeSprite;  ///< repeated along the curve, its top outwards; null: none
  float edgeWidth = 0.5f;                      ///< local units across the strip
  /// Where the strip lies across the curve, -0.5..0.5 of its width: 0 centred on it, 0.5 wholly outside
  /// (to the left of the direction of the points on an open shape; outwards on a closed one).
  float edgeOffset = 0;
  Color color{1, 1, 1, 1};  ///< multiplies both pictures; straight alpha
  /// The edge's material; null draws the edge with the renderer's material too.
  std::shared_ptr<Material> edgeMaterial;
  float minPointDistance = 0.01f;  ///< local units; closer neighbours are refused

  int PointCount() const { return static_cast<int>(points.size()); }
  /// Throws std::out_of_range for an index outside the points.
  glm::vec3 GetPosition(int index) const;
  /// Puts a point before `index` (PointCount() appends). Throws std::out_of_range, or
  /// std::invalid_argument when it is too close to a neighbour.
  void InsertPointAt(int index, const glm::vec3& position);
  /// Moves a point. Throws as InsertPointAt does.
  void SetPosition(int index, const glm::vec3& position);
  /// Throws std::out_of_range for an index outside the points.
  void RemovePointAt(int index);
  void Clear() { points.clear(); }

  /// Its own copy of material 0 (the fill's, and the edge's when it has none of its own) or 1 (the
  /// edge's), made on first use as Renderer::material() does; null for another index.
  Material* GetMaterial(int index);
  int MaterialCount() const { return 2; }

  void AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const override;
  std::shared_ptr<Texture> mainTexture() const override { return fillSprite ? fillSprite->texture : nullptr; }
  int PartCount() const override { return 2; }
  void AppendPart(int part, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const override;
  Material& PartMaterial(int part) const override;
  std::shared_ptr<Texture> PartTexture(int part) const override;

  /// The curve as drawn, local units: the sampled points (a closed one does not repeat its first).
  std::vector<glm::vec2> Outline() const;

 private:
  void CheckNeighbours(int index, const glm::vec3& position, int skip) const;
  void Build() const;

  struct Mesh {
    std::vector<glm::vec2> positions, uvs;
    std::vector<uint32_t> indices;
  };
  struct Inputs {
    std::vector<glm::vec3> points;
    bool closed = false, smooth = true;
    int steps = 0;
    const render::Sprite* fill = nullptr;
    const render::Sprite* edge = nullptr;
    float width = 0, offset = 0;
    bool operator==(const Inputs&) const = default;
  };
  mutable Inputs built_;
  mutable bool hasBuilt_ = false;
  mutable Mesh fill_, edge_;
  std::shared_ptr<Material> edgeInstance_;
};

}  // namespace kavel
