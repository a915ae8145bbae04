#pragma once
// Pictures. Loading is two steps so that decoding can run on a worker: DecodeImage (any thread, no GL)
// gives an Image; Texture::FromImage (main thread) wraps it, and the GPU copy is made by Upload, or on the
// first draw. Rows run bottom to top: pixel (0, 0) is the bottom left, as texture coordinates are.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavel::render {

/// Decoded pixels: 4 channels (RGBA, straight alpha) or 1 (a mask, such as a text atlas), 8 bits each.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;  ///< width * height * channels bytes, the bottom row first
};

/// Decodes a PNG (or any format stb_image reads) to RGBA. Safe on any thread. Empty on failure, with the
/// reason in `error`.
std::optional<Image> DecodeImage(const std::string& path, std::string& error);
std::optional<Image> DecodeImageMemory(const uint8_t* bytes, size_t size, std::string& error);
/// Writes RGBA or one-channel pixels as a PNG. Returns false (with a logged error) on failure.
bool WritePng(const std::string& path, const Image& image);

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
 public:
  /// Wraps decoded pixels. A readable texture keeps them for GetPixel and SetPixel; otherwise they are
  /// freed once they are on the GPU.
  static std::shared_ptr<Texture> FromImage(Image image, bool readable = false);
  /// A blank texture made at run time (transparent black), readable.
  static std::shared_ptr<Texture> Create(int width, int height, int channels = 4);
  /// One opaque white pixel: what untextured drawing samples.
  static const std::shared_ptr<Texture>& White();
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  /// How many textures exist now, wherever they are held (for leak checks).
  static int LiveCount();

  std::string name;
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  bool readable() const { return readable_; }

  /// Colour of a pixel, 0..1 per channel (a one-channel texture reads as white with that alpha). Outside the
  /// texture the nearest edge pixel is read; an unreadable texture reads clear.
  glm::vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const glm::vec4& color);
  /// The pixels of a readable texture (empty otherwise); call Apply after writing them.
  std::vector<uint8_t>& pixels() {
    wholeDirty_ = true;  // written through here, anything may have changed
    return image_.pixels;
  }
  /// Sends changed pixels to the GPU at the next upload: only the blocks written by SetPixels since the
  /// last upload when that is all that changed, else the whole picture.
  void Apply();

  /// A block of `w` x `h` pixels with its bottom-left corner at x, y: colours 0..1, row by row from the
  /// bottom. False, with `out` emptied, when the block does not lie wholly inside a readable texture (a
  /// caller cuts its block to the texture first).
  bool GetPixels(int x, int y, int w, int h, std::vector<glm::vec4>& out) const;
  /// Writes such a block (w * h colours). False, writing nothing, when the block does not lie wholly
  /// inside a readable texture or the count is wrong. Apply sends it to the GPU.
  bool SetPixels(int x, int y, int w, int h, std::span<const glm::vec4> colors);
  /// A readable four-channel copy of a rectangle of this texture (x, y from the bottom left, width,
  /// height; cut to the texture), point filtered and clamped. Read back from the GPU when the pixels left
  /// memory after their upload. Null when they cannot be read.
  std::shared_ptr<Texture> CopyRegion(glm::ivec4 rect);
  /// What the GPU copy holds in a rectangle (cut to the texture), as four-channel pixels, uploading
  /// first. Empty without a graphics context or when it cannot be read.
  std::optional<Image> ReadFromGpu(glm::ivec4 rect);

  /// Makes or refreshes the GPU copy now. Main thread; does nothing without a graphics context.
  void Upload();
  /// The GL name, uploading first if needed (0 without a context). For the renderer.
  unsigned GlName();

 private:
  Texture();
  void Write(int x, int y, const glm::vec4& color);
  Image image_;
  int width_ = 0, height_ = 0, channels_ = 4;
  bool readable_ = false;
  bool dirty_ = true;
  bool wholeDirty_ = true;    ///< something other than SetPixels changed the pixels
  glm::ivec4 dirtyBlock_{0};  ///< the blocks SetPixels wrote since the last upload: x0, y0, x1, y1
  bool hasDirtyBlock_ = false;
  unsigned gl_ = 0;
  uint64_t generation_ = 0;
  FilterMode uploadedFilter_ = FilterMode::Bilinear;
  WrapMode uploadedWrap_ = WrapMode::Clamp;
};

/// Decodes and wraps a picture file in one go (main thread), logging an error naming the file on failure.
/// The asset loader splits the two steps across threads instead.
std::shared_ptr<Texture> LoadTexture(const std::string& path, bool readable = false);

}  // namespace kavel::render

namespace kavel {
using render::Texture;
}  // namespace kavel
