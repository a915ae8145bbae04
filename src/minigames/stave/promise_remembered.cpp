#include "minigames/stave/promise_remembered.h"

#include "behaviours/fades/scale_pulses.h"
#include "engine/physics/colliders.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void PromiseRemembered::OnEnable() {
  textMesh = GetComponent<text::TextMesh>();
  spriteRenderer = GetComponent<SpriteRenderer>();
  if (LightColorController* focus = focusController.get()) focus->SetTargetTime(0);
}

void PromiseRemembered::ComeInToFocus() {
  if (LightColorController* focus = focusController.get()) focus->SetTargetTime(1);
  if (BoxCollider2D* box = GetComponent<BoxCollider2D>()) box->SetEnabled(true);
  if (PulseScale* pulse = GetComponent<PulseScale>()) pulse->SetEnabled(true);
}

namespace {
/// Fades one colour's alpha to `a`, dropping it to nothing first when `a` is below it. The running fade
/// of the same colour is ended, so that two calls in a row do not fight.
template <class T>
Tween FadeAlpha(T* holder, Color T::*colour, float a, float seconds, Tween& running) {
  running.Kill();
  if (a < (holder->*colour).w) (holder->*colour).w = 0;
  Ref<T> ref(holder);
  return tween::Fade(
      holder, [ref, colour] { return ref ? (ref.get()->*colour) : Color(0); },
      [ref, colour](Color v) {
        if (ref) ref.get()->*colour = v;
      },
      a, seconds);
}
}  // namespace

void PromiseRemembered::SetAlpha(float a) {
  if (text::TextMesh* text = textMesh.get())
    textFade_ = FadeAlpha<text::TextBase>(text, &text::TextBase::color, a, kAlphaSeconds, textFade_);
  if (SpriteRenderer* sprite = spriteRenderer.get())
    spriteFade_ = FadeAlpha<SpriteRenderer>(sprite, &SpriteRenderer::color, a, kAlphaSeconds, spriteFade_);
}

void PromiseRemembered::LockIn(float delay) {
  // A child taps again while the promise flies: a second keeping would tell the story twice.
  if (lockingIn_) return;
  lockingIn_ = true;
  object().SetParent(nullptr, true);
  StartRoutine(LockInSoon(delay));
}

Routine PromiseRemembered::LockInSoon(float delay) {
  if (delay > 0) co_await Seconds(delay);
  Object& self = object();
  Tween shrink = tween::Scale(self, kLockedScale, kLockSeconds);
  if (Object* s = sound.get()) s->SetActive(true);
  Ref<PromiseRemembered> me(this);
  auto arrive = [me] {
    if (PromiseRemembered* p = me.get()) p->Arrived();
  };
  if (Object* to = target.get()) {
    tween::Move(self, to->transform().position(), kLockSeconds).OnComplete(this, arrive);
  } else {
    // Nowhere to go: it is kept where it stands, so that the story still goes on.
    log::Warning("{}: PromiseRemembered has no target to lock into", Path());
    shrink.OnComplete(this, arrive);
  }
}

void PromiseRemembered::Arrived() {
  log::Info("PromisesRemembered onComplete {}", Name());
  onComplete();
  Object::Destroy(&object());
}

KAVEL_COMPONENT(PromiseRemembered) {
  FIELD(target);
  FIELD(onComplete);
  FIELD(sound);
  FIELD(focusController);
  FIELD(textMesh);
  FIELD(spriteRenderer);
  OPERATION(ComeInToFocus);
  OPERATION(SetAlpha);
  OPERATION(LockIn);
}

}  // namespace kavel
