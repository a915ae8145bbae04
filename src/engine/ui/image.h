#pragma once
// A picture on a canvas: a sprite (or a plain colour) drawn whole, as a nine-patch, or partly filled.
#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace kavel::ui {

/// What the canvas needs to know of a sprite to build an image's geometry.
struct SpriteInfo {
  glm::vec2 uvMin{0, 0};  ///< the uv at the sprite's bottom-left corner
  glm::vec2 uvMax{1, 1};  ///< at its top-right corner
  glm::vec2 size{0, 0};   ///< pixels
  glm::vec4 border{0};    ///< nine-patch borders in sprite pixels: left, bottom, right, top
};
/// A sprite's rectangle in its texture as uvs, its size and its borders.
SpriteInfo SpriteInfoOf(const render::Sprite& sprite);

/// Finds a sprite by its content key; null when there is none.
using SpriteResolver = std::function<std::shared_ptr<render::Sprite>(std::string_view key)>;
/// Installs the running App's look-up of sprites by key (null: the default). By default the asset loader
/// is asked, when it serves sprites. An image whose sprite is not found draws as a plain rectangle of its
/// colour, with one warning for the key.
void SetSpriteResolver(SpriteResolver resolver);
/// The sprite of that key, through the resolver in use; null (after one warning per key) when not found.
std::shared_ptr<render::Sprite> FindSprite(std::string_view key);

KAVEL_ENUM(ImageType, Simple, Sliced, Filled);
KAVEL_ENUM(FillMethod, Horizontal, Vertical, Radial360);

class Image : public Component, public Graphic {
 public:
  std::string sprite;  ///< content key; empty: a plain rectangle of the colour
  /// A sprite made at run time (a texture that code writes, such as a mask wiped away), drawn in place of
  /// `sprite` when set. Code only; stage data names sprites by key.
  std::shared_ptr<render::Sprite> overrideSprite;
  Color color{1};
  bool raycastTarget = true;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
  /// 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;  ///< 0..1
  bool fillClockwise = true;
  bool fillCenter = true;             ///< sliced: draw the middle patch
  float pixelsPerUnitMultiplier = 1;  ///< sliced: sprite pixels per canvas unit of border
  /// Drawn with this material (its shader and properties, the sprite as "_MainTex"); null: as sprites are.
  /// Stage data names it by its shader ("shaders/fill"); many images may share it.
  std::shared_ptr<Material> material;

  /// This image's own material, for changing it here only: made on first use as a copy of `material`
  /// (or of the default sprite material), which it then replaces.
  Material* OwnMaterial();

  /// Starts loading the sprite named by `sprite` in the background, and holds it once loaded, so that the
  /// image shows without reading a file when it first draws. A stage loaded ahead of its coming in
  /// (PrefetchSprites) asks this of every image it has.
  void Prefetch();

  Component& AsComponent() override { return *this; }
  std::shared_ptr<Material> DrawMaterial() const override { return material; }
  bool IsRaycastTarget() const override { return raycastTarget; }
  CanvasMesh Mesh() override;
  CanvasTexture Texture() override {
    return {overrideSprite ? std::string() : sprite, nullptr,
            overrideSprite ? overrideSprite->texture : nullptr};
  }
  unsigned MeshVersion() const override { return version_; }

 private:
  struct Built {
    Rect rect;
    std::string sprite;
    const render::Sprite* overrideSprite;
    glm::vec4 overrideRect;
    Color color;
    ImageType type;
    FillMethod method;
    int origin;
    float amount;
    bool clockwise, center;
    float ppu;
    bool operator==(const Built&) const = default;
  };
  Built Snapshot();
  MeshData mesh_;
  std::optional<Built> built_;
  bool ownMaterial_ = false;
  unsigned version_ = 0;
  std::string prefetchedKey_;                   ///< the key the prefetched sprite was loaded for
  std::shared_ptr<render::Sprite> prefetched_;  ///< held so that the loader keeps it until it draws
};

/// Prefetches the sprites of every image at or below `root`, inactive ones included: a stage loaded
/// ahead of its coming in then reads no file for its canvas when it shows.
void PrefetchSprites(Object& root);

/// Builds an image's geometry for a rectangle (exposed for tests and for other graphics).
void BuildImageMesh(MeshData& out, const Rect& rect, const SpriteInfo& sprite, const Image& settings);

}  // namespace kavel::ui
