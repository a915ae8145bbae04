#pragma once
// A trail behind a moving object: it lays a point wherever the object has moved far enough, and every
// point fades and narrows with its age until it is `time` seconds old and goes. With `emitting` off it
// lays no new points, and what is there fades away on its own.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace kavel {

class TrailRenderer : public Renderer {
 public:
  float time = 1;                  ///< seconds of game time a point lives, above 0
  float minVertexDistance = 0.1f;  ///< world units the object moves before the next point is laid
  float startWidth = 0.2f;         ///< world units, at the object
  float endWidth = 0;              ///< world units, at a point about to go
  Color startColor{1, 1, 1, 1};    ///< at the object; straight alpha
  Color endColor{1, 1, 1, 0};      ///< at a point about to go
  bool emitting = true;
  std::shared_ptr<Texture> texture;  ///< stretched once along the trail; null is white

  /// Forgets every point laid.
  void Clear() { points_.clear(); }
  /// Points laid and not yet gone, oldest first (world units).
  int positionCount() const { return static_cast<int>(points_.size()); }
  glm::vec3 GetPosition(int index) const;

  void AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const override;
  std::shared_ptr<Texture> mainTexture() const override { return texture; }

 protected:
  // Enabling starts afresh: a trail that was off does not streak from where the object was then.
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Point {
    glm::vec3 position;
    double born;  ///< game time
  };
  std::vector<Point> points_;
  double now_ = 0;  ///< game time of the last LateUpdate: drawing reads ages against it
};

}  // namespace kavel
