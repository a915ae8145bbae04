/*
 * Lays text out in its element's rectangle and hands the canvas the resulting mesh and the font's
 * atlas.
 */
#include "engine/ui/text.h"

#include "engine/scene/object.h"
#include "engine/text/font.h"
#include "engine/ui/rect_transform.h"

namespace kavel::ui {

text::LayoutSettings Text::Settings() {
  text::LayoutSettings s = BaseSettings();
  auto* rt = object().GetComponent<RectTransform>();
  Rect r = rt ? rt->rect() : Rect{};
  s.boxMin = r.min;
  s.boxSize = r.size();
  // A width of 0 turns wrapping off, so long lines run past the box.
  s.wrapWidth = wordWrap ? r.size().x : 0;
  return s;
}

CanvasMesh Text::Mesh() {
  const text::TextLayout& l = Layout();
  // These point into the layout rather than copy it, so they must not outlive it.
  return {&l.vertices, &l.indices};
}

CanvasTexture Text::Texture() {
  text::Font* f = ResolvedFont();
  return {{}, f ? &f->atlas() : nullptr};
}

glm::vec2 Text::PreferredSize() {
  text::LayoutSettings s = Settings();
  float width = text::PreferredSize(ResolvedFont(), text, s).x;
  s.boxMin = {0, 0};
  float height = text::LayoutText(ResolvedFont(), text, s).bounds.size().y;
  return {width, height};
}

KAVEL_COMPONENT(Text) {
  BASE(text::TextBase);
  FIELD(raycastTarget);
  FIELD(wordWrap);
}

}  // namespace kavel::ui
