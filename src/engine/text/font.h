#pragma once
// Fonts and the glyph atlas. Glyphs are rendered once, as signed-distance fields, into an atlas that every
// font shares, so one texture serves all text and stays sharp at any size.
//
// The atlas is an 8-bit bitmap, row 0 at the top, uv (0, 0) at its top-left corner. A texel holds the
// distance to the glyph's outline: 128 is on the outline, higher inside, lower outside, and one step of
// 255/2 covers kSdfSpreadPixels atlas pixels. A shader draws coverage as smoothstep around 0.5 of the
// sampled value (the width of the smoothstep taken from the screen-space derivative).
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::text {

/// Pixels per em at which glyphs are rasterised into the atlas.
inline constexpr int kGlyphPixelsPerEm = 48;
/// How far, in atlas pixels, the distance field reaches on each side of an outline.
inline constexpr int kSdfSpreadPixels = 8;

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int width = 1024, int height = 1024);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Bumped whenever a texel changes: the renderer re-uploads when it differs from what it has.
  unsigned version() const { return version_; }
  /// Bumped when the atlas grows. Growing changes every uv, so meshes built before must be rebuilt.
  unsigned generation() const { return generation_; }

  /// Reserves a w x h pixel region and returns its top-left corner, growing the atlas when it is full.
  /// Returns false (and logs) only when the atlas has reached its largest size.
  bool Allocate(int w, int h, glm::ivec2& at);
  void Write(glm::ivec2 at, int w, int h, const uint8_t* src, int pitch);
  /// The uv of a texel that lies deep inside a solid block: bars (underline, strike) sample it.
  glm::vec2 SolidUv() const;

 private:
  void Grow();
  int width_, height_;
  std::vector<uint8_t> pixels_;
  // Shelf packing: rows of glyphs, each as tall as its tallest glyph.
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  glm::ivec2 solid_{0};
  unsigned version_ = 1;
  unsigned generation_ = 1;
};

/// A glyph in the atlas. Sizes are in atlas pixels at kGlyphPixelsPerEm, padding for the field included.
struct GlyphInfo {
  bool hasBitmap = false;  ///< false for blank glyphs such as the space
  glm::ivec2 atlasPos{0};  ///< top-left, atlas pixels
  glm::ivec2 size{0};
  glm::vec2 bearing{0};  ///< from the pen to the bitmap's left edge and top edge (y up), pixels
};

/// One glyph out of the shaper. Lengths are in ems.
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;  ///< index of the first code point of the cluster it belongs to
  float advance = 0;
  glm::vec2 offset{0};  ///< from the pen, y up
};

/// Font-wide metrics, in ems, y up (the descender is negative).
struct FontMetrics {
  float ascender = 0.8f;
  float descender = -0.2f;
  float lineGap = 0;
  float underlinePosition = -0.1f;
  float underlineThickness = 0.05f;
  float strikeoutPosition = 0.3f;
  float strikeoutThickness = 0.05f;
};

class Font {
 public:
  /// Loads a TrueType or OpenType file; null (after logging an error) when it cannot be read.
  static std::shared_ptr<Font> Load(const std::string& path, std::shared_ptr<GlyphAtlas> atlas);
  ~Font();

  const std::string& path() const;
  const FontMetrics& metrics() const;
  GlyphAtlas& atlas() const;

  /// Shapes a run of code points (one paragraph, left to right). Combining marks come out attached to
  /// their base, in its cluster.
  std::vector<ShapedGlyph> Shape(std::span<const char32_t> codepoints) const;
  /// The glyph's atlas entry, rendering it on first use.
  const GlyphInfo& Glyph(uint32_t glyph);
  /// Renders the glyphs of a text ahead of use (behind a loading screen), so that the first frame that
  /// shows it does not stall: a glyph takes about 1.7 ms on a desktop.
  void Prewarm(std::string_view utf8);

  struct Impl;

 private:
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// Process-wide font names. Every registered font shares one atlas. The first registered is the default.
/// Fonts are assets, not game state: they stay registered when a new App starts.
bool RegisterFont(const std::string& name, const std::string& path);
/// The font of that name (the default for ""), or null after logging the names there are. A name that is
/// not registered yet but names a font file the game ships (BundledFontDirectory(): "Andika-Bold" for
/// Andika-Bold.ttf, the family alone for its regular face) is registered first; with nothing registered,
/// the default is kDefaultFont.
std::shared_ptr<Font> FindFont(std::string_view name);
/// The font for text that names none while nothing else is registered: legible for early readers.
inline constexpr std::string_view kDefaultFont = "Andika";
/// Where the game's own fonts are: the content folder's fonts/.
std::string BundledFontDirectory();
std::vector<std::string> RegisteredFonts();

}  // namespace kavel::text
