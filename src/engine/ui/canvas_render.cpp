#include "engine/ui/canvas_render.h"

#include "engine/render/render_system.h"
#include "engine/text/text_render.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/image.h"

namespace kavel::ui {

namespace {
class ToRenderer final : public CanvasDrawer {
 public:
  void DrawCanvas(const CanvasDraw& d) override {
    render::MeshRequest r;
    r.owner = d.id;
    r.vertices = *d.mesh.vertices;
    if (d.mesh.indices) r.indices = *d.mesh.indices;
    r.transform = d.localToScreen;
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
    render::Renderers().Submit(std::move(r));
  }
};
}  // namespace

CanvasDrawer& RendererCanvasDrawer() {
  static ToRenderer drawer;
  return drawer;
}

}  // namespace kavel::ui
