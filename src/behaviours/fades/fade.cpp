/*
 * Enabling looks up the image and the sprite and starts the mode's fade on each, with one tween
 * apiece. A finished fade-in calls onComplete and, in FadeInThenOut, goes on to fade out its own
 * target only. The first fade-out to finish deactivates the object.
 */
#include "behaviours/fades/fade.h"

#include "behaviours/fades/renderer_fade.h"
#include "engine/scene/object.h"

namespace kavel {

void Fade::OnEnable() {
  if (fadeMode == FadeMode::FadeInThenOut && !fadeOutAgain) fadeMode = FadeMode::FadeInAndStay;
  image_ = GetComponent<ui::Image>();
  sprite_ = GetComponent<SpriteRenderer>();
  if (fadeMode == FadeMode::FadeOut) {
    FadeOut();
    return;
  }
  if (ui::Image* i = image_.get()) FadeIn(i, imageAlpha_, imageKnown_);
  if (SpriteRenderer* s = sprite_.get()) FadeIn(s, spriteAlpha_, spriteKnown_);
}

template <class T>
void Fade::FadeIn(T* target, float& restAlpha, bool& known) {
  // Has to be read before the alpha is zeroed below: a sprite at 0.8 stores 0.8 here, and later
  // enablings reuse that value.
  if (!known) {
    restAlpha = fade::Alpha(target);
    known = true;
  }
  TweenOf(target).Kill();
  fade::SetAlpha(target, 0);
  Ref<T> ref(target);
  Ref<Fade> self(this);
  TweenOf(target) = fade::FadeAlpha(target, restAlpha, duration).OnComplete(this, [self, ref] {
    self->TweenOf(ref.get()) = Tween();  // done: the fade-out that may follow must not end this one
    self->FadeInDone();
    if (self && self->fadeMode == FadeMode::FadeInThenOut && ref) self->FadeOutOf(ref.get());
  });
}

void Fade::FadeInDone() { onComplete(); }

void Fade::FadeOut() {
  // FadeOut can be called before the first enabling, when neither handle has been filled.
  if (!image_ && !sprite_) {
    image_ = GetComponent<ui::Image>();
    sprite_ = GetComponent<SpriteRenderer>();
  }
  if (ui::Image* i = image_.get()) FadeOutOf(i);
  if (SpriteRenderer* s = sprite_.get()) FadeOutOf(s);
}

template <class T>
void Fade::FadeOutOf(T* target) {
  // A target left at 0 by an earlier fade-out starts from 1, since fading from 0 to 0 would show
  // nothing.
  if (fade::Alpha(target) == 0) fade::SetAlpha(target, 1);
  TweenOf(target).Kill();
  Ref<Fade> self(this);
  TweenOf(target) = fade::FadeAlpha(target, 0, duration).OnComplete(this, [self] {
    if (self->fadeMode == FadeMode::FadeOut) self->onComplete();
    if (self) self->object().SetActive(false);
  });
}

KAVEL_COMPONENT(Fade) {
  FIELD(onComplete);
  FIELD(duration);
  FIELD(fadeOutAgain);
  FIELD(fadeMode);
  OPERATION(FadeOut);
}

}  // namespace kavel
