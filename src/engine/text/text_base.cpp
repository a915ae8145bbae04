/*
 * Keeps a text's mesh in step with its fields. The accessors go through ForceMeshUpdate, which
 * compares the fields, font and atlas generation with those of the last build and then lays out
 * anew, only recolours, or does nothing. A change raises the mesh version before the MeshRebuilt
 * hook runs.
 */
#include "engine/text/text_base.h"

#include <algorithm>

#include "engine/text/font.h"

namespace kavel::text {

namespace {
// Colour is left out on purpose: a change of colour alone takes the cheaper path in
// ForceMeshUpdate.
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
  // minFontSize matters only while autoSize is on, so changing it otherwise causes no rebuild.
  bool fitChanged = autoSize != builtAutoSize_ || (autoSize && minFontSize != builtMinFontSize_);
  if (!built_ || atlasGrew || f != builtFont_ || text != builtText_ || !SameShape(s, builtSettings_) ||
      fitChanged) {
    layout_ = LayoutText(f, text, s);
    if (autoSize) FitToBox(f, s);
    builtAutoSize_ = autoSize;
    builtMinFontSize_ = minFontSize;
    built_ = true;
    builtText_ = text;
    builtFont_ = f;
    // Holds the wanted size, not the one FitToBox settled on; storing the latter would force a
    // rebuild at each call.
    builtSettings_ = s;
    ++meshVersion_;
    MeshRebuilt();
    return true;
  }
  if (s.color != builtSettings_.color) {
    // Overwrites per-character colours and alpha, but leaves moved positions alone.
    for (Vertex& v : layout_.vertices) v.color = s.color;
    builtSettings_.color = s.color;
    ++meshVersion_;
    MeshRebuilt();
    return true;
  }
  return false;
}

void TextBase::FitToBox(Font* f, const LayoutSettings& wanted) {
  // Without a box height there is nothing to fit; a box without width is checked for height alone.
  if (wanted.boxSize.y <= 0) return;
  auto fits = [&](const TextLayout& l) {
    glm::vec2 size = l.bounds.size();
    return size.y <= wanted.boxSize.y + 1e-3f &&
           (wanted.boxSize.x <= 0 || size.x <= wanted.boxSize.x + 1e-3f);
  };
  if (fits(layout_)) return;
  // Tried from the wanted size down in steps of a twentieth, so that the size found is the largest that
  // fits, to a twentieth.
  float smallest = minFontSize > 0 ? std::min(minFontSize, wanted.fontSize) : wanted.fontSize * 0.5f;
  LayoutSettings s = wanted;
  for (int step = 1; step <= 20; ++step) {
    // Size 10 with no minimum tries 9.5, 9 and so on down to 5. If nothing fits, the layout at the
    // smallest size stays.
    s.fontSize = std::max(wanted.fontSize * (1 - step * 0.05f), smallest);
    layout_ = LayoutText(f, text, s);
    if (fits(layout_) || s.fontSize <= smallest) return;
  }
}

void TextBase::RegenerateMesh() {
  // Makes the next check rebuild whatever the fields say.
  built_ = false;
  ForceMeshUpdate();
}

const TextLayout& TextBase::Layout() {
  ForceMeshUpdate();
  return layout_;
}

std::vector<Vertex>& TextBase::Vertices() {
  // Updating first keeps a pending rebuild from wiping the caller's edits. A later rebuild
  // replaces the contents, so do not hold on to element pointers.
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
  FIELD(autoSize);
  FIELD(minFontSize);
  OPERATION(SetText);
}

}  // namespace kavel::text
