#pragma once
// Wipes an interface image away under a finger, like dust off a slate or frost off a pane. On its start
// the image gets its own readable copy of its sprite's pixels (drawn in place of the sprite); wherever a
// finger moves over the image a round brush lowers the alpha of the pixels under it, a block at a time,
// in dabs a third of its radius apart along the finger's whole path: a quick finger leaves no gaps, and
// a stroke wipes the same at any frame rate. A finger that stays still wipes nothing more.
//
//   ImageEraser: {brushRadius: 0.06, onErased: ["/Slate:Progress Show"], onCleared: ["/Door SetActive true"]}
//
// Only fingers that go down on the image wipe: one that carries
// something else across it leaves it be. It counts the pixels that were visible at the start (alpha
// above 0) and are clear now.
//
// The pixel work is shared with wipes that keep their own rules (a picture for a brush, a goal of their
// own): MakeWipeable gives an image its working copy, and StampBrush takes a brush's alpha off the block
// under it.
#include <glm/glm.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel::render {
class Texture;
struct Sprite;
}  // namespace kavel::render

namespace kavel::ui {

class Image;

/// An alpha below this counts as clear.
inline constexpr float kWipedAlpha = 0.01f;

/// What a brush takes off the pixels under it: alpha 0..1, `width` x `height`, row by row from the bottom.
struct WipeBrush {
  int width = 0, height = 0;
  std::vector<float> alpha;
};

/// What one stamp of a brush did.
struct WipeStamp {
  glm::ivec4 block{0};  ///< the part of the brush on the texture: x, y, width, height (texels)
  int cleared = 0;      ///< pixels it made clear
  bool read = true;     ///< false: the block could not be read (an unreadable texture); nothing changed
};

/// Takes the brush's alpha off the pixels of `tex` under it, the brush's bottom-left corner at `corner`
/// (texels; it may hang off the texture, and only the part on it is touched). A pixel that was visible
/// (alpha above 0) and is left below kWipedAlpha is cleared: it becomes fully transparent and is counted,
/// so that no pixel counts twice, however faint it was. The block is read and written back whole; the
/// caller applies the texture.
WipeStamp StampBrush(render::Texture& tex, glm::ivec2 corner, const WipeBrush& brush);
/// Pixels with alpha above 0: what a wipe can clear.
int CountVisible(const render::Texture& tex);
/// Gives `image` its own readable copy of `sprite`'s pixels (point filtered, clamped), drawn in place of
/// its sprite with the pivot at the middle, and returns it; null when the pixels cannot be read.
std::shared_ptr<render::Texture> MakeWipeable(Image& image, const render::Sprite& sprite);

class ImageEraser : public Component {
 public:
  Ref<Image> image;           ///< empty: the image on this object
  float brushRadius = 0.05f;  ///< fraction of the screen's height
  float hardness = 0.5f;      ///< 0..1: the share of the radius wiped at full strength; it fades beyond
  float strength = 1;         ///< 0..1: alpha taken at the brush's middle in one pass
  float clearedAt = 0.97f;    ///< 0..1: the share cleared at which onCleared is told (once)
  EventList<> onStart;        ///< the first pixels cleared
  EventList<float> onErased;  ///< after each stroke that cleared pixels: the share cleared, 0..1
  EventList<> onCleared;

  /// The share of the pixels visible at the start that are clear now, 0..1.
  float ErasedFraction() const { return visible_ > 0 ? float(cleared_) / float(visible_) : 0.f; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FingerUpdate(const Finger& f);
  int Dab(glm::vec2 texel, float radius);
  /// Dabs from `carry` texels along the stroke, a spacing apart; `carry` becomes the distance past its
  /// end at which the next dab falls.
  int Stroke(glm::vec2 fromScreen, glm::vec2 toScreen, float& carry);
  Image* Target() const;
  std::shared_ptr<render::Texture> tex_;
  /// Per finger that went down on the image: texels of its path to its next dab.
  std::unordered_map<int, float> carry_;
  int visible_ = 0, cleared_ = 0;
  bool done_ = false;
};

}  // namespace kavel::ui
