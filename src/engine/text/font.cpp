/*
 * Turns font files into shaped glyph runs and distance-field bitmaps, and keeps the process-wide
 * list of named fonts. Load opens one file in both FreeType, which supplies metrics and bitmaps,
 * and HarfBuzz, which supplies glyph ids and positions. Shape yields glyph ids; Glyph renders such
 * an id on first request, places it in the atlas and caches the entry. FindFont looks a name up in
 * the registry and falls back to registering a bundled file. Fonts from the registry share its
 * atlas, so a glyph rendered for one can grow the texture under all of them.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/data/content.h"
#include "engine/platform/files.h"
#include "engine/scene/log.h"
#include "engine/text/unicode.h"

namespace kavel::text {

namespace {
constexpr int kAtlasMaxHeight = 4096;
constexpr int kGlyphGap = 1;  // pixels between glyphs, so that bilinear sampling never bleeds
// Side of the filled square in pixels. It is sampled at its centre, so bilinear filtering reads
// solid texels only.
constexpr int kSolidBlock = 4;

FT_Library Library() {
  // Initialised once, on the first call. A failed start leaves null for the rest of the process,
  // which Load checks for.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      log::Error("FreeType could not start");
      return static_cast<FT_Library>(nullptr);
    }
    FT_Int spread = kSdfSpreadPixels;
    // Glyphs are rasterised first and the field computed from the bitmap ("bsdf"): three times faster
    // than the outline renderer, and indistinguishable at this size.
    FT_Property_Set(l, "bsdf", "spread", &spread);
    FT_Property_Set(l, "sdf", "spread", &spread);
    return l;
  }();
  return lib;
}
}  // namespace

// ---- GlyphAtlas ----

GlyphAtlas::GlyphAtlas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, 0) {
  glm::ivec2 at;
  // The first allocation in an empty atlas, so the block lands at (0, 0).
  Allocate(kSolidBlock, kSolidBlock, at);
  std::vector<uint8_t> solid(kSolidBlock * kSolidBlock, 255);
  Write(at, kSolidBlock, kSolidBlock, solid.data(), kSolidBlock);
  solid_ = at;
}

glm::vec2 GlyphAtlas::SolidUv() const {
  return (glm::vec2(solid_) + glm::vec2(kSolidBlock * 0.5f)) / glm::vec2(width_, height_);
}

// The generation changes because uvs are divided by the height: row 512 is at v 0.5 in an atlas
// 1024 high and at 0.25 once it is 2048 high. The version changes so that the larger bitmap is
// uploaded.
void GlyphAtlas::Grow() {
  // Rows keep their place: doubling the height only appends empty rows.
  height_ *= 2;
  pixels_.resize(size_t(width_) * height_, 0);
  ++generation_;
  ++version_;
  log::Info("Glyph atlas grown to {}x{}", width_, height_);
}

bool GlyphAtlas::Allocate(int w, int h, glm::ivec2& at) {
  if (w + kGlyphGap > width_) {
    log::Error("Glyph of {}x{} pixels is wider than the atlas", w, h);
    return false;
  }
  // The shelf has no room left for this width, so a new one starts below its tallest glyph. At
  // width 1024 with shelfX_ 1000, a glyph 30 wide needs 1031 columns and moves down. Earlier
  // shelves are not revisited.
  if (shelfX_ + w + kGlyphGap > width_) {
    shelfY_ += shelfHeight_ + kGlyphGap;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  // A loop, since one doubling may not make enough room for a tall region. From a height of 1024
  // the atlas can double twice before the limit stops it.
  while (shelfY_ + h + kGlyphGap > height_) {
    if (height_ * 2 > kAtlasMaxHeight) {
      log::Error("Glyph atlas is full at {}x{}", width_, height_);
      return false;
    }
    Grow();
  }
  at = {shelfX_, shelfY_};
  shelfX_ += w + kGlyphGap;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// Copies row by row because the source stride may differ from w; the signed offset also allows a
// negative pitch. The region must be one that Allocate returned, as nothing is clamped here.
void GlyphAtlas::Write(glm::ivec2 at, int w, int h, const uint8_t* src, int pitch) {
  for (int y = 0; y < h; ++y)
    std::memcpy(&pixels_[size_t(at.y + y) * width_ + at.x], src + ptrdiff_t(y) * pitch, size_t(w));
  ++version_;
}

// ---- Font ----

struct Font::Impl {
  std::string path;
  std::vector<char> data;  // both FreeType and HarfBuzz read the file from here
  FT_Face face = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;
  FontMetrics metrics;
  std::shared_ptr<GlyphAtlas> atlas;
  std::unordered_map<uint32_t, GlyphInfo> glyphs;

  // This body runs before the members are destroyed, so `data` still exists while the objects that
  // read it are released. The null checks cover a Load that gave up halfway.
  ~Impl() {
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
    if (face) FT_Done_Face(face);
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::shared_ptr<GlyphAtlas> atlas) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  std::optional<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    log::Error("Font file {} could not be opened", path);
    return nullptr;
  }
  impl->data.assign(bytes->begin(), bytes->end());
  FT_Library lib = Library();
  if (!lib || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(impl->data.data()),
                                 FT_Long(impl->data.size()), 0, &impl->face) != 0) {
    log::Error("Font file {} is not a font FreeType can read", path);
    return nullptr;
  }
  FT_Face f = impl->face;
  if (!FT_IS_SCALABLE(f)) {
    log::Error("Font {} has no outlines; only scalable fonts can be drawn at any size", path);
    return nullptr;
  }
  // A width of 0 means the same as the height. The size matters for rendering only: the metrics
  // below are read in font units and divided by the em, so an ascender of 800 in a 1000-unit em
  // becomes 0.8.
  FT_Set_Pixel_Sizes(f, 0, kGlyphPixelsPerEm);
  const float em = float(f->units_per_EM);
  FontMetrics& m = impl->metrics;
  m.ascender = f->ascender / em;
  m.descender = f->descender / em;
  // `height` is the distance between baselines, so what exceeds ascender minus descender is the
  // gap. With height 1200, ascender 900 and descender -250 in a 1000-unit em, it is 50 units, or
  // 0.05. Fonts with less height than that get 0.
  m.lineGap = std::max(0.f, (f->height - (f->ascender - f->descender)) / em);
  // A font that gives no thickness keeps the defaults of FontMetrics, as it does for the strikeout
  // below when the OS/2 table is absent.
  if (f->underline_thickness > 0) {
    m.underlinePosition = f->underline_position / em;
    m.underlineThickness = f->underline_thickness / em;
  }
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->yStrikeoutSize > 0) {
    m.strikeoutPosition = os2->yStrikeoutPosition / em;
    m.strikeoutThickness = os2->yStrikeoutSize / em;
  }

  // The blob refers to the bytes in `data` without owning them, so `data` must not be resized or
  // reassigned from here on.
  impl->blob = hb_blob_create(impl->data.data(), unsigned(impl->data.size()), HB_MEMORY_MODE_READONLY,
                              nullptr, nullptr);
  impl->hbFace = hb_face_create(impl->blob, 0);
  impl->hbFont = hb_font_create(impl->hbFace);
  // Positions come back in font units; Shape divides them into ems.
  hb_font_set_scale(impl->hbFont, int(f->units_per_EM), int(f->units_per_EM));
  impl->atlas = atlas ? std::move(atlas) : std::make_shared<GlyphAtlas>();
  log::Info("Loaded font {} ({} glyphs)", path, f->num_glyphs);
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

const std::string& Font::path() const { return impl_->path; }
const FontMetrics& Font::metrics() const { return impl_->metrics; }
GlyphAtlas& Font::atlas() const { return *impl_->atlas; }

std::vector<ShapedGlyph> Font::Shape(std::span<const char32_t> codepoints) const {
  std::vector<ShapedGlyph> out;
  if (codepoints.empty()) return out;
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_codepoints(buf, reinterpret_cast<const hb_codepoint_t*>(codepoints.data()),
                           int(codepoints.size()), 0, int(codepoints.size()));
  // Set before the guess, which fills in only the properties still unset, so the script is guessed
  // but the direction stays left to right.
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);
  // The default cluster level merges each combining mark into its base's cluster, which is what makes a
  // mark part of its character. Ligatures are off: a ligature would leave its second letter without a
  // quad of its own, and text effects address letters one by one.
  static const hb_feature_t features[] = {
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  hb_shape(impl_->hbFont, buf, features, 2);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  const float em = float(impl_->face->units_per_EM);
  out.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    // After shaping, `codepoint` holds a glyph index rather than a character. The cluster is an
    // index into the span passed in, so a caller that shapes part of a text has to add the start
    // of that part.
    out.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance / em,
                   glm::vec2(pos[i].x_offset / em, pos[i].y_offset / em)});
  }
  hb_buffer_destroy(buf);
  return out;
}

void Font::Prewarm(std::string_view utf8) {
  std::u32string cps = DecodeUtf8(utf8);
  for (const ShapedGlyph& g : Shape(cps)) Glyph(g.glyph);
}

// The returned reference stays valid as more glyphs are added, because an unordered_map does not
// move its elements when it rehashes.
const GlyphInfo& Font::Glyph(uint32_t glyph) {
  auto it = impl_->glyphs.find(glyph);
  if (it != impl_->glyphs.end()) return it->second;
  // Inserted before rendering, so a glyph that is blank, fails to render or finds no room is
  // remembered with hasBitmap false and is not tried again.
  GlyphInfo& g = impl_->glyphs[glyph];
  FT_Face f = impl_->face;
  // Hinting would fit the outline to the pixel grid of this one size, while the field is drawn at
  // many. Embedded bitmaps are refused because the field should start from the outline.
  if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    log::Warning("Font {} could not load glyph {}", impl_->path, glyph);
    return g;
  }
  FT_GlyphSlot slot = f->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours == 0) return g;  // blank
  // Two passes in this order: the first turns the outline into a bitmap, which makes the second
  // use the bitmap-based field renderer.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0) {
    log::Warning("Font {} could not render glyph {} as a distance field", impl_->path, glyph);
    return g;
  }
  const FT_Bitmap& b = slot->bitmap;
  if (b.width == 0 || b.rows == 0) return g;
  glm::ivec2 at;
  if (!impl_->atlas->Allocate(int(b.width), int(b.rows), at)) return g;
  impl_->atlas->Write(at, int(b.width), int(b.rows), b.buffer, b.pitch);
  g.hasBitmap = true;
  g.atlasPos = at;
  g.size = {int(b.width), int(b.rows)};
  // Read after the field pass, so both values already include the padding that the spread adds
  // around the glyph.
  g.bearing = {float(slot->bitmap_left), float(slot->bitmap_top)};
  return g;
}

// ---- Registry ----

namespace {
struct Registry {
  std::mutex mutex;
  std::shared_ptr<GlyphAtlas> atlas = std::make_shared<GlyphAtlas>();
  std::vector<std::pair<std::string, std::shared_ptr<Font>>> fonts;  // registration order
};
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

// Registering the same name and path again succeeds without loading. A known name with a new path
// replaces the font in its place in the list, so the default stays the same name; holders of the
// old font keep it alive through their pointers. If loading fails, the list is unchanged.
bool RegisterFont(const std::string& name, const std::string& path) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  for (auto& [n, f] : r.fonts)
    if (n == name && f->path() == path) return true;
  std::shared_ptr<Font> font = Font::Load(path, r.atlas);
  if (!font) return false;
  for (auto& [n, f] : r.fonts) {
    if (n == name) {
      f = std::move(font);
      return true;
    }
  }
  r.fonts.emplace_back(name, std::move(font));
  return true;
}

namespace {
// Takes the lock itself, so it must not be called with the mutex held. A miss is silent, which
// lets FindFont try the bundled files before it logs.
std::shared_ptr<Font> Registered(Registry& r, std::string_view name) {
  std::lock_guard lock(r.mutex);
  if (r.fonts.empty()) return nullptr;
  if (name.empty()) return r.fonts.front().second;
  for (auto& [n, f] : r.fonts)
    if (n == name) return f;
  return nullptr;
}

/// The font files the game ships, by the names they answer to: "Andika-Bold" for Andika-Bold.ttf, and the
/// family alone ("Andika") for its regular face.
std::vector<std::pair<std::string, std::filesystem::path>> BundledFonts() {
  std::vector<std::pair<std::string, std::filesystem::path>> out;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception, hence no bundled fonts.
  for (const auto& e : std::filesystem::directory_iterator(BundledFontDirectory(), ec)) {
    std::string ext = e.path().extension().string();
    if (ext != ".ttf" && ext != ".otf") continue;
    std::string stem = e.path().stem().string();
    out.emplace_back(stem, e.path());
    // "-Regular" is 8 characters long, so "Andika-Regular" also answers to "Andika".
    if (stem.ends_with("-Regular")) out.emplace_back(stem.substr(0, stem.size() - 8), e.path());
  }
  // Directory order is unspecified; sorting gives the error message in FindFont a stable list.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::string BundledFontDirectory() { return (std::filesystem::path(content::Root()) / "fonts").string(); }

std::shared_ptr<Font> FindFont(std::string_view name) {
  Registry& r = Reg();
  if (auto f = Registered(r, name)) return f;
  // Not registered yet: a shipped font of that name is registered now. The default goes first, so that
  // asking for another shipped font by name does not make that one the default.
  std::vector<std::pair<std::string, std::filesystem::path>> bundled = BundledFonts();
  auto registerBundled = [&](std::string_view wanted) {
    for (const auto& [n, path] : bundled)
      if (n == wanted) return RegisterFont(n, path.string());
    return false;
  };
  if (RegisteredFonts().empty()) registerBundled(kDefaultFont);
  // Registering the default may have been enough: this finds it for an empty name or for its own
  // name.
  if (auto f = Registered(r, name)) return f;
  if (!name.empty() && registerBundled(name)) return Registered(r, name);
  std::string wanted = name.empty() ? std::string(kDefaultFont) : std::string(name);
  // Registered names come first, then the bundled ones not yet among them, so that no name is
  // listed twice.
  std::vector<std::string> known = RegisteredFonts();
  for (const auto& [n, path] : bundled)
    if (std::find(known.begin(), known.end(), n) == known.end()) known.push_back(n);
  std::string names;
  for (const std::string& n : known) names += (names.empty() ? "" : ", ") + n;
  if (names.empty())
    log::Error("No font is registered and none is in {}; text cannot be drawn", BundledFontDirectory());
  else
    log::Error("Unknown font \"{}\" (there are: {})", wanted, names);
  return nullptr;
}

std::vector<std::string> RegisteredFonts() {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> out;
  for (auto& [n, f] : r.fonts) out.push_back(n);
  return out;
}

}  // namespace kavel::text
