#include "engine/text/text_mesh.h"

#include <algorithm>
#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/text/font.h"
#include "engine/text/text_draw.h"
#include "engine/text/text_render.h"

namespace kavel::text {

namespace {
AppStatic<std::vector<Ref<TextMesh>>> g_enabled;
AppStatic<WorldTextDrawer*> g_drawer(&RendererWorldTextDrawer());

class WorldTextSystem : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Draw}; }
  void Run(Phase) override {
    auto& list = *g_enabled;
    std::erase_if(list, [](const Ref<TextMesh>& r) { return !r; });
    WorldTextDrawer* drawer = *g_drawer;
    if (!drawer) return;
    // Laid out and handed over one by one: a later text may grow the atlas, but each text keeps the atlas
    // texture it was handed with, made for the uvs it was laid out for.
    for (const Ref<TextMesh>& r : std::vector<Ref<TextMesh>>(list)) {
      TextMesh* t = r.get();
      if (!t || !t->IsActiveAndEnabled()) continue;
      const TextLayout& mesh = t->Layout();
      Font* f = t->ResolvedFont();
      if (!f || mesh.vertices.empty()) continue;
      drawer->DrawWorldText({t->Id(), &mesh, &f->atlas(), t->transform().localToWorld(), t->sortingLayer,
                             t->sortingOrder, t->MeshVersion()});
    }
  }
};
KAVEL_SYSTEM(WorldTextSystem, kWorldTextDrawOrder);
}  // namespace

void SetWorldTextDrawer(WorldTextDrawer* drawer) { *g_drawer = drawer; }

LayoutSettings TextMesh::Settings() {
  LayoutSettings s = BaseSettings();
  s.wrapWidth = wrapWidth;
  return s;
}

void TextMesh::OnEnable() { g_enabled->push_back(Ref<TextMesh>(this)); }
void TextMesh::OnDisable() {
  std::erase_if(*g_enabled, [this](const Ref<TextMesh>& r) { return r.get() == this || !r; });
}

KAVEL_COMPONENT(TextMesh) {
  BASE(TextBase);
  FIELD(wrapWidth);
  FIELD(sortingLayer);
  FIELD(sortingOrder);
}

}  // namespace kavel::text
