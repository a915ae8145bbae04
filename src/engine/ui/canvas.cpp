#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/canvas_render.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace kavel::ui {

namespace {
AppStatic<std::vector<Ref<Canvas>>> g_canvases;  // enabled canvases, in the order they were enabled
AppStatic<CanvasDrawer*> g_drawer(&RendererCanvasDrawer());

bool IsRootCanvas(const Canvas& c) {
  for (Object* o = c.object().Parent(); o; o = o->Parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}
}  // namespace

/// Root canvases that are drawn, sorted by sort order (ties keep the order they were enabled in).
std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> out;
  std::erase_if(*g_canvases, [](const Ref<Canvas>& r) { return !r; });
  for (const Ref<Canvas>& r : *g_canvases) {
    Canvas* c = r.get();
    if (c && c->IsActiveAndEnabled() && IsRootCanvas(*c)) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void Canvas::OnEnable() { g_canvases->push_back(Ref<Canvas>(this)); }
void Canvas::OnDisable() {
  std::erase_if(*g_canvases, [this](const Ref<Canvas>& r) { return r.get() == this || !r; });
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
  // Blending the logarithms keeps a 2x wider and 2x shorter screen at scale 1 when matching halfway.
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::exp2(w + (h - w) * m);
}

GroupState EffectiveGroupState(const Object& object) {
  GroupState s;
  for (const Object* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= std::clamp(g->alpha, 0.f, 1.f);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

Canvas* CanvasOf(const Object& object) {
  Canvas* found = nullptr;
  for (const Object* o = &object; o; o = o->Parent())
    if (Canvas* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

struct LayoutPass {
  static void Walk(Object& o, const Rect& parentRect) {
    RectTransform* rt = o.GetComponent<RectTransform>();
    Rect rect = parentRect;
    if (rt) {
      rt->Resolve(parentRect);
      rect = rt->rect();
      if (auto* group = o.GetComponent<LayoutGroup>(); group && group->enabled()) {
        // Children are placed once first, so that the group reads their current sizes.
        for (Object* child : o.Children())
          if (auto* crt = child->GetComponent<RectTransform>(); crt && child->ActiveInHierarchy())
            crt->Resolve(rect);
        group->Arrange(*rt);
      }
    }
    for (Object* child : o.Children())
      if (child->ActiveInHierarchy()) Walk(*child, rect);
  }

  static void Run(Canvas& canvas, glm::vec2 screen) {
    float scale = canvas.scaleFactor > 0 ? canvas.scaleFactor : 1.f;
    if (auto* scaler = canvas.object().GetComponent<CanvasScaler>(); scaler && scaler->enabled())
      scale = scaler->ScaleFor(screen);
    canvas.effectiveScale_ = scale;
    // Added here rather than when the canvas wakes: stage data may list the canvas's own RectTransform
    // after the Canvas, and the object must not end up with two.
    auto* rt = canvas.object().GetComponent<RectTransform>();
    if (!rt) rt = canvas.object().AddComponent<RectTransform>();
    glm::vec2 size = screen / scale;
    rt->rect_.min = -size * rt->pivot;
    rt->rect_.max = rt->rect_.min + size;
    // World space below the canvas is screen pixels: the canvas sits at its pivot's pixel, scaled.
    Transform& t = canvas.transform();
    glm::vec3 position(screen * rt->pivot, t.localPosition().z);
    if (t.localPosition() != position) t.SetLocalPosition(position);
    if (t.localScale() != glm::vec3(scale, scale, 1)) t.SetLocalScale({scale, scale, 1});
    if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    for (Object* child : canvas.object().Children())
      if (child->ActiveInHierarchy()) Walk(*child, rt->rect());
  }
};

void RebuildLayout() {
  glm::vec2 screen = glm::vec2(platform::ScreenSize());
  for (Canvas* c : RootCanvases()) LayoutPass::Run(*c, screen);
}

void SetCanvasDrawer(CanvasDrawer* drawer) { *g_drawer = drawer; }

namespace {

void DrawTree(CanvasDrawer& drawer, Object& o, int sortOrder, ClipState clip) {
  for (Component* c : o.Components())
    if (auto* region = dynamic_cast<ClipRegion*>(c); region && c->enabled()) clip.Add(*region);
  if (clip.hidden) return;
  for (Component* c : o.Components()) {
    auto* g = dynamic_cast<Graphic*>(c);
    if (!g || !c->enabled()) continue;
    GroupState group = EffectiveGroupState(o);
    if (group.alpha <= 0) continue;
    CanvasMesh mesh = g->Mesh();
    if (!mesh.vertices || mesh.vertices->empty()) continue;
    Color tint = g->tint;
    tint.w *= group.alpha;
    CanvasDraw draw;
    draw.id = c->Id();
    draw.mesh = mesh;
    draw.texture = g->Texture();
    draw.material = g->DrawMaterial();
    draw.localToScreen = clip.screenTransform * o.transform().localToWorld();
    // An overlay canvas is flat: an element turned about the vertical axis (a page half-way over) would
    // otherwise reach depths far outside the screen's -1..1 and be cut away. Depth plays no part in its
    // drawing order, so every vertex is put at depth 0.
    for (int column = 0; column < 4; ++column) draw.localToScreen[column][2] = 0;
    draw.clip = std::span<const HalfPlane>(clip.planes, static_cast<size_t>(clip.planeCount));
    draw.tint = tint;
    draw.canvasSortOrder = sortOrder;
    draw.meshVersion = g->MeshVersion();
    drawer.DrawCanvas(draw);
  }
  for (Object* child : o.Children())
    if (child->ActiveInHierarchy()) DrawTree(drawer, *child, sortOrder, clip);
}

class CanvasLayoutSystem : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Layout}; }
  void Run(Phase) override { RebuildLayout(); }
};
KAVEL_SYSTEM(CanvasLayoutSystem, 0);

class CanvasDrawSystem : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Draw}; }
  void Run(Phase) override {
    CanvasDrawer* drawer = *g_drawer;
    if (!drawer) return;
    drawer->BeginCanvases(platform::ScreenSize());
    for (Canvas* c : RootCanvases()) DrawTree(*drawer, c->object(), c->sortOrder, ClipState{});
  }
};
KAVEL_SYSTEM(CanvasDrawSystem, kCanvasDrawOrder);

}  // namespace

KAVEL_COMPONENT(Canvas) {
  FIELD(sortOrder);
  FIELD(scaleFactor);
}

KAVEL_COMPONENT(CanvasScaler) {
  FIELD(uiScaleMode);
  FIELD(scaleFactor);
  FIELD(referenceResolution);
  FIELD(matchWidthOrHeight);
}

KAVEL_COMPONENT(CanvasGroup) {
  FIELD(alpha);
  FIELD(interactable);
  FIELD(blocksRaycasts);
  FIELD(ignoreParentGroups);
}

}  // namespace kavel::ui
