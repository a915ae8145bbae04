#include "engine/render/texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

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
  int w = 0, h = 0, n = 0;
  // The per-thread flip keeps decoding on workers free of shared state.
  stbi_set_flip_vertically_on_load_thread(1);
  // Loaded first: the sizes are filled in by the call, and arguments have no order of evaluation.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  return FromStb(data, w, h, error);
}

std::optional<Image> DecodeImageMemory(const uint8_t* bytes, size_t size, std::string& error) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load_thread(1);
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

std::shared_ptr<Texture> Texture::FromImage(Image image, bool readable) {
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = image.width;
  t->height_ = image.height;
  t->channels_ = image.channels;
  t->readable_ = readable;
  t->image_ = std::move(image);
  return t;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, int channels) {
  Image image;
  image.width = std::max(width, 1);
  image.height = std::max(height, 1);
  image.channels = channels == 1 ? 1 : 4;
  image.pixels.assign(size_t(image.width) * image.height * image.channels, 0);
  return FromImage(std::move(image), true);
}

const std::shared_ptr<Texture>& Texture::White() {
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
  if (gl_ && generation_ == platform::GraphicsGeneration() && platform::HasGraphics())
    glDeleteTextures(1, &gl_);
}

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
  uint8_t* p = image_.pixels.data() + (size_t(y) * width_ + x) * channels_;
  if (channels_ == 1) {
    p[0] = ToByte(color.w);
    return;
  }
  for (int c = 0; c < 4; ++c) p[c] = ToByte(color[c]);
}

void Texture::Upload() {
  if (!platform::HasGraphics()) return;
  uint64_t gen = platform::GraphicsGeneration();
  if (gen != generation_) {  // a new context: the old name means nothing there
    gl_ = 0;
    dirty_ = true;
    generation_ = gen;
  }
  bool fresh = gl_ == 0;
  if (fresh) glGenTextures(1, &gl_);
  glBindTexture(GL_TEXTURE_2D, gl_);
  if (dirty_ && !image_.pixels.empty()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (channels_ == 1) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE,
                   image_.pixels.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image_.pixels.data());
    }
    dirty_ = false;
    if (!readable_) {
      image_.pixels.clear();
      image_.pixels.shrink_to_fit();
    }
  }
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
  if (gl_ == 0 || dirty_ || generation_ != platform::GraphicsGeneration() || filter != uploadedFilter_ ||
      wrap != uploadedWrap_)
    Upload();
  return gl_;
}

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
