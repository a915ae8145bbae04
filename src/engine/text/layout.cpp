/*
 * Lays a UTF-8 text out into lines, per-character records and a mesh of textured quads. LayoutText
 * decodes the text, groups code points into characters, shapes each paragraph, wraps it by summed
 * advances, then places lines and emits quads. From the grouping on, everything is indexed by
 * character, so caret positions, wrapping and per-letter effects agree on what one letter is.
 * Coordinates are in layout units with y up; shaping results are in ems until multiplied by the
 * font size. Without a font, characters and lines are still produced, with zero advances and no
 * quads.
 */
#include "engine/text/layout.h"

#include <utf8.h>

#include <algorithm>

#include "engine/text/font.h"
#include "engine/text/unicode.h"

namespace kavel::text {

namespace {
constexpr float kItalicShear = 0.2f;  // x per y: about 11 degrees
constexpr float kWrapSlack = 1e-4f;   // layout units: a line exactly as wide as the wrap width fits

bool IsBreakableSpace(char32_t c) { return c == U' ' || c == U'\t'; }

struct Placed {
  uint32_t glyph;
  glm::vec2 offset;  // ems from the character's pen
};
}  // namespace

// Relies on the vertices of a character being contiguous, as LayoutText emits them. An index out
// of range is ignored, and a character without quads, such as a plain space, has nothing to
// change.
void TextLayout::SetCharacterAlpha(int i, float alpha) {
  if (i < 0 || i >= int(characters.size())) return;
  const CharacterInfo& ch = characters[size_t(i)];
  for (int v = 0; v < ch.vertexCount; ++v) vertices[size_t(ch.firstVertex + v)].color.w = alpha;
}

TextLayout LayoutText(Font* font, std::string_view utf8, const LayoutSettings& s) {
  TextLayout out;

  // Code points with their byte offsets, then characters (a base and its marks).
  std::u32string cps;
  std::vector<int> cpByte;
  for (auto it = utf8.begin(); it != utf8.end();) {
    cpByte.push_back(int(it - utf8.begin()));
    auto here = it;
    try {
      cps.push_back(char32_t(utf8::next(it, utf8.end())));
    } catch (const utf8::exception&) {
      cps.push_back(U'\uFFFD');
      // Resumes one byte after the bad position, so each rejected byte yields one replacement
      // character and the byte offsets stay true. The bytes 'A', 0xFF, 'B' give three code points
      // at offsets 0, 1 and 2.
      it = here + 1;
    }
  }
  std::vector<int> cpChar(cps.size());
  for (size_t i = 0; i < cps.size(); ++i) {
    // A mark at the start of the text or right after a line break has no base to join and becomes
    // a character of its own.
    bool attach = i > 0 && IsCombining(cps[i]) && cps[size_t(out.characters.back().codepointIndex)] != U'\n';
    if (attach) {
      out.characters.back().codepointCount++;
    } else {
      CharacterInfo ch;
      ch.codepointIndex = int(i);
      ch.byteIndex = cpByte[i];
      out.characters.push_back(ch);
    }
    cpChar[i] = int(out.characters.size()) - 1;
  }
  const int n = int(out.characters.size());
  auto base = [&](int c) { return cps[size_t(out.characters[size_t(c)].codepointIndex)]; };

  FontMetrics m = font ? font->metrics() : FontMetrics{};
  const float fs = s.fontSize;
  out.lineHeight = (m.ascender - m.descender + m.lineGap) * fs * s.lineSpacing;

  // Shape each paragraph whole, so that kerning and mark placement see their neighbours.
  std::vector<float> adv(size_t(n), 0.f);  // ems
  std::vector<std::vector<Placed>> glyphs(static_cast<size_t>(n));
  struct Paragraph {
    int first, end, newline;  // characters [first, end); the "\n" that ends it, or -1
  };
  std::vector<Paragraph> paragraphs;
  // Runs one step past the last character to close the final paragraph. Empty text thus gives one
  // empty paragraph, and "a\n" gives two, the second empty, so there is at least one line to
  // place.
  for (int c = 0, first = 0; c <= n; ++c) {
    if (c == n || base(c) == U'\n') {
      paragraphs.push_back({first, c, c == n ? -1 : c});
      first = c + 1;
    }
  }
  if (font) {
    for (const Paragraph& p : paragraphs) {
      if (p.first == p.end) continue;
      int cp0 = out.characters[size_t(p.first)].codepointIndex;
      const CharacterInfo& last = out.characters[size_t(p.end - 1)];
      int cp1 = last.codepointIndex + last.codepointCount;
      // Advance used so far within each character. When a character has several glyphs, each later
      // one is offset by the advances of those before it.
      std::vector<float> pen(size_t(n), 0.f);
      for (const ShapedGlyph& g :
           font->Shape(std::u32string_view(cps).substr(size_t(cp0), size_t(cp1 - cp0)))) {
        // Clusters count from the start of the shaped part, so cp0 brings them back to the whole
        // text.
        int ci = cpChar[size_t(cp0) + g.cluster];
        glyphs[size_t(ci)].push_back({g.glyph, glm::vec2(pen[size_t(ci)], 0.f) + g.offset});
        pen[size_t(ci)] += g.advance;
        adv[size_t(ci)] += g.advance;
      }
    }
  }

  // Greedy wrapping: break at the last space that keeps the line within the width; a word longer than
  // the width breaks between characters (never between a base and its marks: they are one character).
  std::vector<double> cum(size_t(n) + 1, 0.0);  // layout units
  for (int c = 0; c < n; ++c) cum[size_t(c) + 1] = cum[size_t(c)] + double(adv[size_t(c)]) * fs;
  struct Line {
    int first, end;  // characters, trailing spaces and the closing "\n" included
  };
  std::vector<Line> lines;
  for (const Paragraph& p : paragraphs) {
    int lineStart = p.first, lastBreak = -1;
    for (int c = p.first; c < p.end; ++c) {
      // A space does not start a new line itself; it may hang past the wrap width and marks the
      // place after it as a break.
      if (IsBreakableSpace(base(c))) {
        lastBreak = c + 1;
        continue;
      }
      // With advances of 1 and a wrap width of 5, "ab cdef" overflows at 'e' (6 > 5) and breaks
      // after the space, leaving "cde" at 3. It loops because the remainder may still be too wide,
      // and c > lineStart keeps at least one character on a line.
      while (s.wrapWidth > 0 && c > lineStart &&
             cum[size_t(c) + 1] - cum[size_t(lineStart)] > s.wrapWidth + kWrapSlack) {
        int at = lastBreak > lineStart ? lastBreak : c;
        lines.push_back({lineStart, at});
        lineStart = at;
        lastBreak = -1;
      }
    }
    lines.push_back({lineStart, p.newline >= 0 ? p.newline + 1 : p.end});
  }

  // Vertical placement of the block, then each line's horizontal placement.
  const int lineCount = int(lines.size());
  // The last line counts only from ascender to descender, without spacing after it: three lines of
  // height 12 with glyph extent 10 make 2 * 12 + 10 = 34.
  const float blockHeight = float(lineCount - 1) * out.lineHeight + (m.ascender - m.descender) * fs;
  float top = s.boxMin.y + s.boxSize.y;
  if (s.vertical == VerticalAlignment::Middle) top = s.boxMin.y + s.boxSize.y * 0.5f + blockHeight * 0.5f;
  if (s.vertical == VerticalAlignment::Bottom) top = s.boxMin.y + blockHeight;

  // Render every glyph first: rendering may grow the atlas, which changes every uv.
  if (font)
    for (auto& list : glyphs)
      for (const Placed& p : list) font->Glyph(p.glyph);
  // Layout units per atlas pixel: 0.5 at font size 24, since glyphs are rasterised at 48 pixels
  // per em.
  const float px = fs / float(kGlyphPixelsPerEm);
  glm::vec2 atlasSize(1.f), solidUv(0.f);
  if (font) {
    atlasSize = glm::vec2(font->atlas().width(), font->atlas().height());
    solidUv = font->atlas().SolidUv();
    out.atlasGeneration = font->atlas().generation();
  }
  auto addQuad = [&](glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, float shearBase, bool shear) {
    // uv0 is the top-left texel corner (atlas rows run downwards), uv1 the bottom-right.
    auto sx = [&](float x, float y) { return shear ? x + (y - shearBase) * kItalicShear : x; };
    uint32_t first = uint32_t(out.vertices.size());
    // Corners go bottom-left, top-left, top-right, bottom-right. The bottom ones take uv1.y
    // because v runs down while y runs up, and the index order below makes both triangles
    // counter-clockwise.
    out.vertices.push_back({glm::vec3(sx(p0.x, p0.y), p0.y, 0), glm::vec2(uv0.x, uv1.y), s.color});
    out.vertices.push_back({glm::vec3(sx(p0.x, p1.y), p1.y, 0), glm::vec2(uv0.x, uv0.y), s.color});
    out.vertices.push_back({glm::vec3(sx(p1.x, p1.y), p1.y, 0), glm::vec2(uv1.x, uv0.y), s.color});
    out.vertices.push_back({glm::vec3(sx(p1.x, p0.y), p0.y, 0), glm::vec2(uv1.x, uv1.y), s.color});
    for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) out.indices.push_back(first + k);
  };

  bool first = true;
  for (int li = 0; li < lineCount; ++li) {
    const Line& l = lines[size_t(li)];
    // Trailing spaces are left out of the width, so they do not shift centred or right-aligned
    // lines. A blank line has width 0.
    int contentEnd = l.first;  // one past the last character that is neither space nor line break
    for (int c = l.first; c < l.end; ++c)
      if (!IsBreakableSpace(base(c)) && base(c) != U'\n') contentEnd = c + 1;
    LineInfo info;
    info.firstCharacter = l.first;
    info.characterCount = l.end - l.first;
    info.width = float(cum[size_t(contentEnd)] - cum[size_t(l.first)]);
    info.baseline = top - m.ascender * fs - float(li) * out.lineHeight;
    info.left = s.boxMin.x;
    if (s.horizontal == HorizontalAlignment::Center) info.left += (s.boxSize.x - info.width) * 0.5f;
    if (s.horizontal == HorizontalAlignment::Right) info.left += s.boxSize.x - info.width;
    out.lines.push_back(info);

    Rect lineRect{{info.left, info.baseline + m.descender * fs},
                  {info.left + info.width, info.baseline + m.ascender * fs}};
    // The first line replaces the initial bounds; merging with them instead would pull their
    // default position into the result.
    if (first) {
      out.bounds = lineRect;
      first = false;
    } else {
      out.bounds.min = glm::min(out.bounds.min, lineRect.min);
      out.bounds.max = glm::max(out.bounds.max, lineRect.max);
    }

    for (int c = l.first; c < l.end; ++c) {
      CharacterInfo& ch = out.characters[size_t(c)];
      ch.line = li;
      ch.origin = {info.left + float(cum[size_t(c)] - cum[size_t(l.first)]), info.baseline};
      ch.advance = adv[size_t(c)] * fs;
      ch.firstVertex = int(out.vertices.size());
      for (const Placed& p : glyphs[size_t(c)]) {
        const GlyphInfo& g = font->Glyph(p.glyph);
        if (!g.hasBitmap) continue;
        glm::vec2 pen = ch.origin + p.offset * fs;
        // The bearing gives the top edge, so the height is subtracted to reach the bottom. With
        // bearing 40, height 50 and px 0.5, the quad starts 5 units below the pen.
        glm::vec2 p0(pen.x + g.bearing.x * px, pen.y + (g.bearing.y - float(g.size.y)) * px);
        glm::vec2 p1 = p0 + glm::vec2(g.size) * px;
        addQuad(p0, p1, glm::vec2(g.atlasPos) / atlasSize, glm::vec2(g.atlasPos + g.size) / atlasSize,
                info.baseline, s.style == FontStyle::Italic);
      }
      bool bar = s.style == FontStyle::Underline || s.style == FontStyle::Strikethrough;
      // The bar is drawn in one piece per character, so fading a letter fades its part too, and it
      // stops before trailing spaces. Both uv corners are the same solid texel position.
      if (font && bar && c < contentEnd) {
        float y = s.style == FontStyle::Underline ? m.underlinePosition : m.strikeoutPosition;
        float t = s.style == FontStyle::Underline ? m.underlineThickness : m.strikeoutThickness;
        glm::vec2 p0(ch.origin.x, info.baseline + (y - t * 0.5f) * fs);
        addQuad(p0, p0 + glm::vec2(ch.advance, t * fs), solidUv, solidUv, 0, false);
      }
      ch.vertexCount = int(out.vertices.size()) - ch.firstVertex;
      ch.visible = ch.vertexCount > 0;
    }
  }
  return out;
}

// Wrapping is off, so only line breaks in the text start new lines. The zero-sized box moves lines
// according to the alignment but leaves the size of their union unchanged. Measuring also renders
// the glyphs, as any layout does.
glm::vec2 PreferredSize(Font* font, std::string_view utf8, const LayoutSettings& settings) {
  LayoutSettings s = settings;
  s.wrapWidth = 0;
  s.boxMin = {0, 0};
  s.boxSize = {0, 0};
  return LayoutText(font, utf8, s).bounds.size();
}

}  // namespace kavel::text
