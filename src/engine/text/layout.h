#pragma once
// Text layout: shaping, wrapping to a width, alignment in a box, and the quads of the glyphs. Units are
// the caller's (world units for world text, canvas units on a canvas); y is up.
#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/vertex.h"
#include "engine/scene/type.h"

namespace kavel::text {

class Font;

KAVEL_ENUM(HorizontalAlignment, Left, Center, Right);
KAVEL_ENUM(VerticalAlignment, Top, Middle, Bottom);
KAVEL_ENUM(FontStyle, Normal, Italic, Underline, Strikethrough);

struct LayoutSettings {
  float fontSize = 1;  ///< the em, in layout units
  FontStyle style = FontStyle::Normal;
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  float wrapWidth = 0;    ///< layout units; 0 or less: lines break only at "\n"
  float lineSpacing = 1;  ///< times the font's line height
  /// The box the text is aligned in. A zero-sized box aligns about a point: centred text is centred on it.
  glm::vec2 boxMin{0};
  glm::vec2 boxSize{0};
  Color color{1};
};

struct Rect {
  glm::vec2 min{0};
  glm::vec2 max{0};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

/// A character: a base code point and the combining marks after it.
struct CharacterInfo {
  int codepointIndex = 0;  ///< index of its first code point in the text
  int codepointCount = 1;  ///< the base and its marks
  int byteIndex = 0;       ///< where it starts in the UTF-8 text
  int line = 0;
  bool visible = false;  ///< it has quads (spaces and line breaks have none)
  /// Its quads: vertexCount / 4 of them, four vertices each (bottom-left, top-left, top-right,
  /// bottom-right), the base glyph's first. Colour or move these to change one character.
  int firstVertex = 0;
  int vertexCount = 0;
  glm::vec2 origin{0};  ///< pen position on the baseline
  float advance = 0;
};

struct LineInfo {
  int firstCharacter = 0;
  int characterCount = 0;
  float baseline = 0;  ///< y
  float left = 0;      ///< x where the line starts after alignment
  float width = 0;     ///< advance width without trailing spaces
};

struct TextLayout {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  ///< two triangles per quad
  std::vector<CharacterInfo> characters;
  std::vector<LineInfo> lines;
  /// The lines' extent: each line from its left to its width, from its descender to its ascender. An
  /// empty text gives a zero-sized rectangle where the first line would start.
  Rect bounds;
  float lineHeight = 0;  ///< layout units between baselines
  /// The atlas generation the uvs were made for (a grown atlas needs a new layout).
  unsigned atlasGeneration = 0;

  /// Gives every vertex of character i this alpha, keeping its red, green and blue.
  void SetCharacterAlpha(int i, float alpha);
};

/// Lays the UTF-8 text out. Without a font the layout is empty.
TextLayout LayoutText(Font* font, std::string_view utf8, const LayoutSettings& settings);

/// The width and height the text takes without wrapping (for layout groups).
glm::vec2 PreferredSize(Font* font, std::string_view utf8, const LayoutSettings& settings);

}  // namespace kavel::text
