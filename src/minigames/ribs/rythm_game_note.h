#pragma once
// A rib of the ribs game. It can be tapped only while it is lit: otherwise its object lies on the layer
// "Ignore Raycast", where taps do not find it. Its sprites (its own and those of its active children) take
// the light: a warm-up tints them towards cyan and back to white over two seconds; the light-up turns them
// blue in a fifth of a second and back to white over two, and when the first sprite is white again the rib
// goes out, reported missed if nobody tapped it. A warm-up of a lit rib puts it out silently.
//
//   - name: Rib 0
//     SpriteRenderer: {sprite: art/ribs/rib}
//     CapsuleCollider2D: {size: [2, 1], direction: Horizontal}
//     SpriteSkin: {rootBone: ../Bones/Rib 0}
//     Selectable: {deselectOnUp: true, onSelected: [".:RythmGameNote OnTap"]}
//     RythmGameNote: {}
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "minigames/rhythm/generic_rhythm_note.h"

namespace kavel {

class RythmGameNote : public GenericRhythmNote {
 public:
  /// Seconds from the warm-up's or the light-up's colour back to white.
  static constexpr float kBackToWhiteSeconds = 2;
  /// Seconds from white to the light-up's blue.
  static constexpr float kLightUpSeconds = 0.2f;

  void ReflectHighlightStatus(bool value) override;
  void PreLightUp(float percentage, float duration) override;
  void LightUp() override;

 protected:
  void OnEnable() override;

 private:
  std::vector<SpriteRenderer*> Renderers() const;
  /// Tints `renderer` to `colour` over `seconds`, then back to white over two seconds; with `putOut`,
  /// the rib goes out when it is white again.
  void Flash(SpriteRenderer& renderer, Color colour, float seconds, bool putOut);
  void BackToWhite(Ref<SpriteRenderer> renderer, bool putOut);
};

}  // namespace kavel
