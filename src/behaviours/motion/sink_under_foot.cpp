/*
 * Sink and Return head for absolute values worked out from what OnEnable measured, so repeated or
 * interrupted calls do not add up. The subclass swaps height for scale but shares the `tween`
 * handle and MakeCopy.
 */
#include "behaviours/motion/sink_under_foot.h"

namespace kavel {

void SinkUnderFoot::OnEnable() { initialPosition = transform().position(); }

void SinkUnderFoot::Sink() {
  tween.Kill();
  // From a starting height of 5 and a magnitude of 1 the goal is 4, however far down the target
  // already is.
  TweenHeight(initialPosition.y - magnitude);
  MakeCopy();
}

void SinkUnderFoot::Return() {
  tween.Kill();
  TweenHeight(initialPosition.y);
}

void SinkUnderFoot::TweenHeight(float height) {
  Object* o = target.get();
  if (!o) return;
  Ref<Object> t = o;
  tween = tween::To(
      o, [t] { return t ? t->transform().position().y : 0.f; },
      [t](float y) {
        if (!t) return;
        // x and z are read again at each step, so sideways motion from elsewhere is kept.
        glm::vec3 p = t->transform().position();
        t->transform().SetPosition(glm::vec3(p.x, y, p.z));
      },
      height, duration);
}

void SinkUnderFoot::MakeCopy() {
  if (!instantiateOnSink || !instantiateOnSink->Root()) return;
  Object* copy = instantiateOnSink->Instantiate(&object());
  if (!copy) return;
  copy->transform().SetPosition(transform().position());
  copy->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

void SinkUnderFootTopDown::OnEnable() {
  SinkUnderFoot::OnEnable();
  initialScale = transform().localScale();
}

void SinkUnderFootTopDown::Sink() {
  tween.Kill();
  // A magnitude of 0.25 takes a scale of 2 to 1.5.
  if (Object* o = target.get()) tween = tween::Scale(*o, initialScale * (1 - magnitude), duration);
  MakeCopy();
}

void SinkUnderFootTopDown::Return() {
  tween.Kill();
  if (Object* o = target.get()) tween = tween::Scale(*o, initialScale, duration);
}

KAVEL_COMPONENT(SinkUnderFoot) {
  FIELD(target);
  FIELD(magnitude);
  FIELD(duration);
  FIELD(instantiateOnSink);
  FIELD(initialPosition);
  OPERATION(Sink);
  OPERATION(Return);
}

KAVEL_COMPONENT(SinkUnderFootTopDown) {
  BASE(SinkUnderFoot);
  FIELD(initialScale);
}

}  // namespace kavel
