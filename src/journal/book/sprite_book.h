#pragma once
// A simpler book made of sprites in the world: it only opens and closes its cover, turning the cover and
// the left page about the vertical axis (minus the angle) and swapping their sorting orders at 90 degrees.
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace kavel {

class SpriteBook : public Component {
 public:
  static constexpr float OPEN_SPEED = 180;  ///< degrees per second

  Ref<SpriteRenderer> frontCover, leftPage;
  Ref<SpriteRenderer> spine;  ///< optional

  /// Turns the cover back to 0, then deactivates the book's object.
  void CloseBook();
  /// Turns the cover over to 180 degrees (for animation events and event lists).
  void StartOpening();

 protected:
  void OnEnable() override;

 private:
  Routine Open();
  Routine Close();
};

}  // namespace kavel
