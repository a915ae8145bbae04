#pragma once
// What world text and canvas text share: the fields, and a mesh that is rebuilt only when one of them
// changes. Callers may recolour or move single characters through Vertices(); such changes last until the
// next rebuild.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/text/layout.h"

namespace kavel::text {

class Font;

class TextBase : public Component {
 public:
  std::string text;
  std::string font;    ///< a registered font name; "" for the default font
  float fontSize = 1;  ///< the em: world units for world text, canvas units for canvas text
  FontStyle fontStyle = FontStyle::Normal;
  Color color{1};  ///< straight alpha; changing it recolours every vertex
  HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
  float lineSpacing = 1;  ///< times the font's line height
  /// Shrinks the text, down to minFontSize, until its lines fit the box (canvas text: its rectangle), so
  /// that a long line never runs out of its panel.
  bool autoSize = false;
  float minFontSize = 0;  ///< the smallest size autoSize goes to; 0: half of fontSize

  void SetText(std::string t) { text = std::move(t); }
  /// Brings the mesh up to date with the fields now; true when it had to be rebuilt or recoloured.
  bool ForceMeshUpdate();
  /// Lays the text out anew even when no field changed, undoing per-character changes (effects that
  /// move characters every frame start from the plain layout this way).
  void RegenerateMesh();
  /// The mesh with its characters and lines, brought up to date first.
  const TextLayout& Layout();
  /// The vertices for per-character changes (see CharacterInfo). Call VerticesChanged() afterwards.
  std::vector<Vertex>& Vertices();
  void VerticesChanged() { ++meshVersion_; }
  /// Characters in the text (a base and its marks count once), up to date.
  int CharacterCount() { return int(Layout().characters.size()); }
  /// The lines' extent in the component's local space (see TextLayout::bounds).
  Rect Bounds() { return Layout().bounds; }
  /// Bumped at every rebuild and every VerticesChanged(); a renderer uploads when it changes.
  unsigned MeshVersion() const { return meshVersion_; }
  /// The font in use, or null when none is registered under `font`.
  Font* ResolvedFont();

 protected:
  /// The box and wrapping; the rest of the settings come from the fields.
  virtual LayoutSettings Settings() = 0;
  LayoutSettings BaseSettings() const;
  /// Lays the text out again, smaller, until it fits the box (autoSize).
  void FitToBox(Font* f, const LayoutSettings& wanted);
  /// Called after each rebuild (canvas text uses it to mark itself changed).
  virtual void MeshRebuilt() {}

 private:
  TextLayout layout_;
  bool built_ = false;
  std::string builtText_, builtFontName_;
  LayoutSettings builtSettings_;
  bool builtAutoSize_ = false;
  float builtMinFontSize_ = 0;
  Font* builtFont_ = nullptr;
  std::shared_ptr<Font> fontHandle_;
  std::string resolvedName_;
  bool resolvedOnce_ = false;
  unsigned meshVersion_ = 0;
};

}  // namespace kavel::text
