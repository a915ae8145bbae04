#include "engine/ui/canvas_render.h"

#include "engine/render/render_system.h"
#include "engine/text/text_render.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/image.h"

namespace kavel::ui {

namespace {
class ToRenderer final : public CanvasDrawer {
 public:
  void BeginCanvases(glm::ivec2) override { used_ = 0; }

  void DrawCanvas(const CanvasDraw& d) override {
    render::MeshRequest r;
    r.owner = d.id;
    r.vertices = *d.mesh.vertices;
    if (d.mesh.indices) r.indices = *d.mesh.indices;
    r.transform = d.localToScreen;
    if (!d.clip.empty() && !Clip(d, r)) return;
    r.tint = d.tint;
    r.screenSpace = true;
    if (d.texture.texture) {
      r.texture = d.texture.texture;
    } else if (d.texture.atlas) {
      r.texture = text::AtlasTexture(*d.texture.atlas);
      r.material = text::TextMaterial();
    } else if (!d.texture.sprite.empty()) {
      // Not found: drawn untextured, a plain rectangle of the image's colour (FindSprite warned).
      if (auto sprite = FindSprite(d.texture.sprite)) r.texture = sprite->texture;
    }
    if (d.material) r.material = d.material;
    render::Renderers().Submit(std::move(r));
  }

 private:
  // A cut mesh is made in screen pixels, into storage that lives until the frame's next canvases: the
  // renderer reads it when it draws. False when nothing of it is left.
  bool Clip(const CanvasDraw& d, render::MeshRequest& r) {
    if (used_ == cut_.size()) cut_.emplace_back();
    Cut& cut = cut_[used_++];
    cut.screen.assign(r.vertices.begin(), r.vertices.end());
    for (Vertex& v : cut.screen) v.position = glm::vec3(d.localToScreen * glm::vec4(v.position, 1));
    std::vector<uint32_t> all;
    std::span<const uint32_t> indices = r.indices;
    if (indices.empty()) {
      for (uint32_t i = 0; i < cut.screen.size(); ++i) all.push_back(i);
      indices = all;
    }
    ClipTriangles(cut.screen, indices, d.clip, cut.vertices, cut.indices);
    if (cut.indices.empty()) return false;
    r.vertices = cut.vertices;
    r.indices = cut.indices;
    r.transform = glm::mat4(1);
    return true;
  }

  struct Cut {
    std::vector<Vertex> screen, vertices;
    std::vector<uint32_t> indices;
  };
  std::vector<Cut> cut_;  ///< grows to the most cut graphics of a frame, and is reused
  size_t used_ = 0;
};
}  // namespace

CanvasDrawer& RendererCanvasDrawer() {
  static ToRenderer drawer;
  return drawer;
}

}  // namespace kavel::ui
