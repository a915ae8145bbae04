#include "engine/text/text_render.h"

#include <cstring>
#include <map>

#include "engine/platform/services.h"
#include "engine/render/render_system.h"
#include "engine/scene/app_static.h"
#include "engine/text/font.h"
#include "engine/text/layout.h"
#include "engine/text/text_draw.h"

namespace kavel::text {

namespace {

struct AtlasUpload {
  std::shared_ptr<Texture> texture;
  unsigned version = 0;
};
// By atlas: tests and tools may make atlases of their own beside the shared one.
AppStatic<std::map<const GlyphAtlas*, AtlasUpload>> g_atlases;
AppStatic<std::shared_ptr<Material>> g_material;

class ToRenderer final : public WorldTextDrawer {
 public:
  void DrawWorldText(const WorldTextDraw& d) override {
    render::MeshRequest r;
    r.owner = d.id;
    r.vertices = d.mesh->vertices;
    r.indices = d.mesh->indices;
    r.transform = d.localToWorld;
    r.texture = AtlasTexture(*d.atlas);
    r.material = TextMaterial();
    r.sortingLayer = std::string(d.sortingLayer);
    r.sortingOrder = d.sortingOrder;
    render::Renderers().Submit(std::move(r));
  }
};

}  // namespace

std::shared_ptr<Texture> AtlasTexture(const GlyphAtlas& atlas) {
  AtlasUpload& u = (*g_atlases)[&atlas];
  if (u.texture && u.version == atlas.version()) return u.texture;
  // A grown atlas gets a new texture rather than a resized one: text handed over earlier in the frame
  // was laid out for the old size and keeps the old texture with it.
  if (!u.texture || u.texture->width() != atlas.width() || u.texture->height() != atlas.height()) {
    u.texture = Texture::Create(atlas.width(), atlas.height(), 1);
    u.texture->name = "glyph atlas";
    u.version = 0;
  }
  // Without a graphics context nothing reads the pixels: the copy waits until there is one.
  if (!platform::HasGraphics()) return u.texture;
  // The atlas's rows run downwards from its top and its uvs start there too, so its first row goes to
  // the texture's first row (v = 0) unflipped.
  std::vector<uint8_t>& px = u.texture->pixels();
  std::memcpy(px.data(), atlas.pixels().data(), std::min(px.size(), atlas.pixels().size()));
  u.texture->Apply();
  u.version = atlas.version();
  return u.texture;
}

const std::shared_ptr<Material>& TextMaterial() {
  std::shared_ptr<Material>& m = *g_material;
  if (!m) {
    m = Material::Create("text");
    m->SetFloat("_SdfSpread", float(kSdfSpreadPixels));
  }
  return m;
}

WorldTextDrawer& RendererWorldTextDrawer() {
  static ToRenderer drawer;
  return drawer;
}

}  // namespace kavel::text
