#pragma once
// Makes a sprite, a canvas image or a text glow: while enabled it cycles its object's colour
// through a gradient, fading in whenever it is enabled, and it can fade the object out and deactivate it.
#include "engine/data/gradient.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/text/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace kavel {

class PulseColour : public Component {
 public:
  Gradient gradient;           ///< the colours cycled through, sampled at 0..1
  float frequency = 1;         ///< cycles per second
  float fadeInDuration = 0.5;  ///< seconds of the fade-in on enabling, and of the fade-out
  bool CancelFadeOut = false;  ///< spares the object from the next fade-out's deactivation
  double fadeInUntil = 0;      ///< game time (seconds) at which the fade-in ends

  /// Fades every target's alpha to 0 over fadeInDuration and disables this; the object stays active.
  void FadeOut();
  /// The same, and deactivates the object when a fade completes (unless CancelFadeOut).
  void FadeOutAndDeactivate();
  /// The colour the targets get at game time `now`.
  Color ColourAt(double now) const;

 protected:
  void OnEnable() override;
  void Update() override { Apply(); }

 private:
  void FindTargets();
  void Apply();
  void Fade(bool deactivate);
  void FadeDone(bool deactivate);

  Ref<SpriteRenderer> spriteRenderer;
  Ref<ui::Image> uiImage;
  Ref<text::TextMesh> textMesh;
  Ref<ui::Text> textMeshUI;
};

}  // namespace kavel
