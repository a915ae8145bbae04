/*
 * Decodes and writes pictures, and holds textures whose pixels live in memory, on the GPU or both.
 * Writes change only the memory copy and record what was touched; Apply marks it for sending, and
 * the next GlName call uploads it. Upload sends either the block that changed or the whole
 * picture, and then drops the memory copy of a texture that is not readable. A new graphics
 * context is noticed by its generation number, which makes the old GL name void. Live textures and
 * their bytes are counted in atomics.
 */
#include "engine/render/texture.h"
#include "engine/render/texture_bytes.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/platform/files.h"
#include "engine/platform/services.h"
#include "engine/scene/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace kavel::render {
namespace {
// Takes over the decoder's buffer: the pixels are copied and the buffer is freed here, so the
// caller must not use it again.
std::optional<Image> FromStb(stbi_uc* data, int w, int h, std::string& error) {
  if (!data) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.channels = 4;
  image.pixels.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return image;
}
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

std::optional<Image> DecodeImage(const std::string& path, std::string& error) {
  std::string why;
  std::optional<std::string> bytes = platform::ReadWholeFile(path, &why);
  if (!bytes) {
    error = why.empty() ? "there is no such file" : why;
    return std::nullopt;
  }
  return DecodeImageMemory(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), error);
}

std::optional<Image> DecodeImageMemory(const uint8_t* bytes, size_t size, std::string& error) {
  int w = 0, h = 0, n = 0;
  // stb keeps this flag per thread, so it is set on every decode. Flipping puts the bottom row
  // first, the order used for rows throughout.
  stbi_set_flip_vertically_on_load_thread(1);
  // The final 4 makes stb deliver RGBA whatever the file holds; n only receives the file's own
  // channel count.
  stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
  return FromStb(data, w, h, error);
}

bool WritePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < size_t(image.width) * image.height * image.channels) {
    log::Error("Cannot write {}: the picture is empty", path);
    return false;
  }
  // Our rows run bottom to top and PNG's top to bottom: start at the last row and step backwards.
  int stride = image.width * image.channels;
  const uint8_t* last = image.pixels.data() + size_t(stride) * (image.height - 1);
  if (!stbi_write_png(path.c_str(), image.width, image.height, image.channels, last, -stride)) {
    log::Error("Cannot write {}", path);
    return false;
  }
  return true;
}

namespace {
// Textures are made and dropped on the main thread only, but a leak check may ask from anywhere.
std::atomic<int> g_liveTextures{0};
std::atomic<size_t> g_liveBytes{0};
}  // namespace

Texture::Texture() { ++g_liveTextures; }

int Texture::LiveCount() { return g_liveTextures.load(); }
size_t LiveTextureBytes() { return g_liveBytes.load(); }

std::shared_ptr<Texture> Texture::FromImage(Image image, bool readable) {
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = image.width;
  t->height_ = image.height;
  t->channels_ = image.channels;
  // The destructor subtracts the same product, so the size and channels must stay fixed for the
  // texture's life or the total drifts.
  g_liveBytes += size_t(t->width_) * t->height_ * t->channels_;
  t->readable_ = readable;
  t->image_ = std::move(image);
  return t;
}

// Sizes below 1 become 1 and any channel count other than 1 becomes 4. The pixels start at zero,
// which is fully transparent, and stay in memory after the upload.
std::shared_ptr<Texture> Texture::Create(int width, int height, int channels) {
  Image image;
  image.width = std::max(width, 1);
  image.height = std::max(height, 1);
  image.channels = channels == 1 ? 1 : 4;
  image.pixels.assign(size_t(image.width) * image.height * image.channels, 0);
  return FromImage(std::move(image), true);
}

const std::shared_ptr<Texture>& Texture::White() {
  // Built on the first call and shared by all callers, so a change to it shows everywhere it is
  // used.
  static const std::shared_ptr<Texture> white = [] {
    auto t = Create(1, 1);
    t->pixels().assign(4, 255);
    t->name = "white";
    t->filter = FilterMode::Point;
    return t;
  }();
  return white;
}

Texture::~Texture() {
  --g_liveTextures;
  g_liveBytes -= size_t(width_) * height_ * channels_;
  // A GL name belongs to the context that made it. After a context change the same number could
  // name another texture, so it is deleted only in its own generation.
  if (gl_ && generation_ == platform::GraphicsGeneration() && platform::HasGraphics())
    glDeleteTextures(1, &gl_);
}

// Coordinates outside the picture read the nearest edge pixel. When the pixels are no longer in
// memory the result is transparent black.
glm::vec4 Texture::GetPixel(int x, int y) const {
  if (image_.pixels.empty()) return glm::vec4(0);
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = image_.pixels.data() + (size_t(y) * width_ + x) * channels_;
  if (channels_ == 1) return {1, 1, 1, p[0] / 255.f};
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
  if (image_.pixels.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // A single pixel is not tracked as a block, so the next upload sends everything. The upload
  // itself still waits for Apply.
  wholeDirty_ = true;
  Write(x, y, color);
}

// Does no checks of its own: callers make sure that the pixels are in memory and the position is
// inside. A one-channel texture keeps only the alpha.
void Texture::Write(int x, int y, const glm::vec4& color) {
  uint8_t* p = image_.pixels.data() + (size_t(y) * width_ + x) * channels_;
  if (channels_ == 1) {
    p[0] = ToByte(color.w);
    return;
  }
  for (int c = 0; c < 4; ++c) p[c] = ToByte(color[c]);
}

void Texture::Apply() {
  dirty_ = true;
  // Without a recorded block there is no telling what changed, so the whole picture is sent.
  if (!hasDirtyBlock_) wholeDirty_ = true;
}

// Unlike GetPixel, this refuses a block that reaches outside instead of clamping it, and out is
// left empty then.
bool Texture::GetPixels(int x, int y, int w, int h, std::vector<glm::vec4>& out) const {
  out.clear();
  if (image_.pixels.empty() || x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
    return false;
  out.reserve(size_t(w) * size_t(h));
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) out.push_back(GetPixel(col, row));
  return true;
}

bool Texture::SetPixels(int x, int y, int w, int h, std::span<const glm::vec4> colors) {
  if (image_.pixels.empty() || x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
      colors.size() != size_t(w) * size_t(h))
    return false;
  size_t k = 0;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) Write(col, row, colors[k++]);
  if (w > 0 && h > 0) {
    glm::ivec4 b(x, y, x + w, y + h);
    // The block is stored as min and exclusive max corners and grows to cover every write. Writes
    // over (0, 0)-(4, 4) and (8, 8)-(10, 10) give (0, 0)-(10, 10).
    dirtyBlock_ = hasDirtyBlock_ ? glm::ivec4(std::min(dirtyBlock_.x, b.x), std::min(dirtyBlock_.y, b.y),
                                              std::max(dirtyBlock_.z, b.z), std::max(dirtyBlock_.w, b.w))
                                 : b;
    hasDirtyBlock_ = true;
  }
  return true;
}

// The rect is cut to the texture first. If nothing is left, the copy is still one transparent
// pixel, because Create allows no smaller size.
std::shared_ptr<Texture> Texture::CopyRegion(glm::ivec4 rect) {
  int x0 = std::clamp(rect.x, 0, width_), y0 = std::clamp(rect.y, 0, height_);
  int x1 = std::clamp(rect.x + rect.z, x0, width_), y1 = std::clamp(rect.y + rect.w, y0, height_);
  auto copy = Create(x1 - x0, y1 - y0, 4);
  copy->filter = FilterMode::Point;
  copy->wrap = WrapMode::Clamp;
  if (!image_.pixels.empty()) {
    for (int row = y0; row < y1; ++row)
      for (int col = x0; col < x1; ++col) copy->SetPixel(col - x0, row - y0, GetPixel(col, row));
    copy->Apply();
    return copy;
  }
  // The pixels went to the GPU alone: read them back.
  std::optional<Image> back = ReadFromGpu(glm::ivec4(x0, y0, x1 - x0, y1 - y0));
  if (!back) {
    log::Error("{}: its pixels cannot be read (they are on the GPU only, and it cannot be read)", this->name);
    return nullptr;
  }
  // The sizes differ when the region was empty: nothing was read back, while the copy has its one
  // pixel, which then stays transparent.
  if (back->pixels.size() == copy->image_.pixels.size()) copy->image_.pixels = std::move(back->pixels);
  copy->Apply();
  return copy;
}

std::optional<Image> Texture::ReadFromGpu(glm::ivec4 rect) {
  int x0 = std::clamp(rect.x, 0, width_), y0 = std::clamp(rect.y, 0, height_);
  int x1 = std::clamp(rect.x + rect.z, x0, width_), y1 = std::clamp(rect.y + rect.w, y0, height_);
  // GlName uploads pending changes first, so the read includes them. It gives 0 when there are no
  // graphics.
  unsigned glName = GlName();
  if (glName == 0) return std::nullopt;
  Image out;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.channels = 4;
  out.pixels.assign(size_t(out.width) * size_t(out.height) * 4, 0);
  GLint before = 0;
  // The framebuffer in use is remembered and bound again below, so a read in the middle of drawing
  // does not redirect what follows.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glName, 0);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && !out.pixels.empty()) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    if (channels_ == 1)  // one channel reads as red: white with that alpha, as GetPixel gives it
      for (size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        // Alpha must be taken from red before the next line overwrites red with 255.
        out.pixels[i + 3] = out.pixels[i];
        out.pixels[i] = out.pixels[i + 1] = out.pixels[i + 2] = 255;
      }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before));
  glDeleteFramebuffers(1, &fbo);
  if (!ok) return std::nullopt;
  return out;
}

void Texture::Upload() {
  if (!platform::HasGraphics()) return;
  uint64_t gen = platform::GraphicsGeneration();
  if (gen != generation_) {  // a new context: the old name means nothing there
    gl_ = 0;
    // The new context holds no picture yet, so the pixels have to be sent again.
    dirty_ = true;
    generation_ = gen;
  }
  bool fresh = gl_ == 0;
  if (fresh) glGenTextures(1, &gl_);
  glBindTexture(GL_TEXTURE_2D, gl_);
  // A partial update needs storage that already exists, so a fresh name takes the full upload
  // below.
  if (dirty_ && !image_.pixels.empty() && !fresh && !wholeDirty_ && hasDirtyBlock_) {
    // Only blocks were written: send their bounding rectangle, not the whole picture.
    const glm::ivec4& b = dirtyBlock_;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The data pointer is the start of the whole picture, and these settings make GL find the
    // block in it. For a block from (8, 4) to (12, 6) it skips 4 rows and 8 pixels and reads 4
    // pixels from each of 2 rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, b.x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, b.y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.z - b.x, b.w - b.y, channels_ == 1 ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, image_.pixels.data());
    // These settings belong to the context, not the texture; left as they are, they would shift
    // the source data of the next upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    dirty_ = false;
    hasDirtyBlock_ = false;
  } else if (dirty_ && !image_.pixels.empty()) {
    wholeDirty_ = false;
    hasDirtyBlock_ = false;
    // GL expects rows padded to 4 bytes by default. A one-channel picture 5 pixels wide has rows
    // of 5 bytes and would be read as if they were 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (channels_ == 1) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE,
                   image_.pixels.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image_.pixels.data());
    }
    dirty_ = false;
    // From here on GetPixel finds nothing, the setters do nothing, and CopyRegion reads back from
    // the GPU.
    if (!readable_) {
      image_.pixels.clear();
      image_.pixels.shrink_to_fit();
    }
  }
  // GL stores these with the texture, so they are sent only for a new name or after a change.
  if (fresh || filter != uploadedFilter_ || wrap != uploadedWrap_) {
    GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    uploadedFilter_ = filter;
    uploadedWrap_ = wrap;
  }
}

unsigned Texture::GlName() {
  if (!platform::HasGraphics()) return 0;
  // Changes to the pixels, filter, wrap or context take effect here, when the name is next asked
  // for, so the name should be fetched for each use and not stored.
  if (gl_ == 0 || dirty_ || generation_ != platform::GraphicsGeneration() || filter != uploadedFilter_ ||
      wrap != uploadedWrap_)
    Upload();
  return gl_;
}

// Returns null after logging when the file cannot be read or decoded, so callers must check the
// result.
std::shared_ptr<Texture> LoadTexture(const std::string& path, bool readable) {
  std::string error;
  auto image = DecodeImage(path, error);
  if (!image) {
    log::Error("Cannot load the picture {}: {}", path, error);
    return nullptr;
  }
  auto t = Texture::FromImage(std::move(*image), readable);
  t->name = path;
  return t;
}

}  // namespace kavel::render
