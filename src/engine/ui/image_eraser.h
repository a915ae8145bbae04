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
// something else across it leaves it be. It counts the pixels that were visible at the start and are
// clear now (alpha below 0.01).
#include <glm/glm.hpp>

#include <memory>
#include <unordered_map>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel::render {
class Texture;
}

namespace kavel::ui {

class Image;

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
  /// Wipes along a stroke between two screen points (pixels, y up), from a dab at its start; returns
  /// the pixels it cleared.
  int Erase(glm::vec2 fromScreen, glm::vec2 toScreen);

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
