#include "engine/text/text_base.h"

#include "engine/text/font.h"

namespace kavel::text {

namespace {
bool SameShape(const LayoutSettings& a, const LayoutSettings& b) {
  return a.fontSize == b.fontSize && a.style == b.style && a.horizontal == b.horizontal &&
         a.vertical == b.vertical && a.wrapWidth == b.wrapWidth && a.lineSpacing == b.lineSpacing &&
         a.boxMin == b.boxMin && a.boxSize == b.boxSize;
}
}  // namespace

Font* TextBase::ResolvedFont() {
  // Looked up again only when the name changes, so that an unknown name is reported once.
  if (!resolvedOnce_ || resolvedName_ != font) {
    resolvedOnce_ = true;
    resolvedName_ = font;
    fontHandle_ = FindFont(font);
  }
  return fontHandle_.get();
}

LayoutSettings TextBase::BaseSettings() const {
  LayoutSettings s;
  s.fontSize = fontSize;
  s.style = fontStyle;
  s.horizontal = horizontalAlignment;
  s.vertical = verticalAlignment;
  s.lineSpacing = lineSpacing;
  s.color = color;
  return s;
}

bool TextBase::ForceMeshUpdate() {
  Font* f = ResolvedFont();
  LayoutSettings s = Settings();
  bool atlasGrew = f && layout_.atlasGeneration != f->atlas().generation();
  if (!built_ || atlasGrew || f != builtFont_ || text != builtText_ || !SameShape(s, builtSettings_)) {
    layout_ = LayoutText(f, text, s);
    built_ = true;
    builtText_ = text;
    builtFont_ = f;
    builtSettings_ = s;
    ++meshVersion_;
    MeshRebuilt();
    return true;
  }
  if (s.color != builtSettings_.color) {
    for (Vertex& v : layout_.vertices) v.color = s.color;
    builtSettings_.color = s.color;
    ++meshVersion_;
    MeshRebuilt();
    return true;
  }
  return false;
}

void TextBase::RegenerateMesh() {
  built_ = false;
  ForceMeshUpdate();
}

const TextLayout& TextBase::Layout() {
  ForceMeshUpdate();
  return layout_;
}

std::vector<Vertex>& TextBase::Vertices() {
  ForceMeshUpdate();
  return layout_.vertices;
}

KAVEL_COMPONENT(TextBase) {
  FIELD(text);
  FIELD(font);
  FIELD(fontSize);
  FIELD(fontStyle);
  FIELD(color);
  FIELD(horizontalAlignment);
  FIELD(verticalAlignment);
  FIELD(lineSpacing);
  OPERATION(SetText);
}

}  // namespace kavel::text
