#pragma once
// Fades its object's canvas image and sprite in, in then out, or out, when the object is enabled; every
// fade-out ends by deactivating the object, so that enabling it again plays the sequence again.
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace kavel {

class Fade : public Component {
 public:
  KAVEL_NESTED_ENUM(FadeMode, FadeInThenOut, FadeInAndStay, FadeOut)

  EventList<> onComplete;    ///< after the fade-in (in modes), or after the fade-out (FadeOut mode)
  float duration = 0.5f;     ///< seconds of each fade
  bool fadeOutAgain = true;  ///< false turns FadeInThenOut into FadeInAndStay when enabled
  FadeMode fadeMode = FadeMode::FadeInThenOut;

  /// Fades out the image and the sprite (whichever exist) and then deactivates the object; the mode is
  /// not changed.
  void FadeOut();

 protected:
  void OnEnable() override;

 private:
  template <class T>
  void FadeIn(T* target, float& restAlpha, bool& known);
  template <class T>
  void FadeOutOf(T* target);
  /// The running fade of that target (one at a time each: a new fade ends the one before).
  Tween& TweenOf(const Thing* target) { return target == image_.get() ? imageTween_ : spriteTween_; }
  void FadeInDone();

  Ref<ui::Image> image_;
  Ref<SpriteRenderer> sprite_;
  // The alpha each one fades in to: what it had when first enabled. A fade-out leaves 0 behind, and the
  // next enabling must fade back in to the designed alpha, not to that 0.
  float imageAlpha_ = 1, spriteAlpha_ = 1;
  bool imageKnown_ = false, spriteKnown_ = false;
  Tween imageTween_, spriteTween_;
};

}  // namespace kavel
