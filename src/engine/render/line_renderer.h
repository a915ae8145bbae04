#pragma once
// Draws a strip through points, in the xy plane, with widths and colours along it.
#include "engine/render/renderer.h"

namespace kavel {

class LineRenderer : public Renderer {
 public:
  std::vector<glm::vec3> positions;  ///< world units (local to the object unless useWorldSpace)
  /// Per-point widths, world units; when empty the width runs from startWidth to endWidth.
  std::vector<float> widths;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  /// Per-point colours; when empty the colour runs from startColor to endColor.
  std::vector<Color> colors;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  bool loop = false;  ///< joins the last point back to the first
  bool useWorldSpace = true;
  std::shared_ptr<Texture> texture;  ///< stretched once along the line; null is white

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }
  void SetPosition(int index, const glm::vec3& p);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }

  void AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const override;
  std::shared_ptr<Texture> mainTexture() const override { return texture; }
};

}  // namespace kavel
