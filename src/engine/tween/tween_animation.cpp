/*
 * Turns the component's fields into one tween and keeps its handle, through which the later
 * control calls act. Enabling, Play and Restart reuse that tween while it is active; otherwise
 * Make builds a new one. Since fields are read in Make, an edit made while a tween is active waits
 * for the next build.
 */
#include "engine/tween/tween_animation.h"

#include "engine/scene/log.h"

namespace kavel {

void TweenAnimation::OnEnable() {
  if (playOnEnable) Restart();
}

Tween TweenAnimation::Make() {
  Object* o = target ? target.get() : &object();
  using K = TweenAnimationKind;
  Tween t;
  switch (kind) {
    case K::Move:
      t = tween::Move(*o, value, duration);
      break;
    case K::MoveLocal:
      t = tween::MoveLocal(*o, value, duration);
      break;
    case K::Rotate:
      t = tween::Rotate(*o, value, duration);
      break;
    case K::RotateLocal:
      t = tween::RotateLocal(*o, value, duration);
      break;
    case K::Scale:
      t = tween::Scale(*o, value, duration);
      break;
    case K::PunchPosition:
      t = tween::PunchPosition(*o, value, duration, vibrato, elasticity);
      break;
    case K::PunchRotation:
      t = tween::PunchRotation(*o, value, duration, vibrato, elasticity);
      break;
    case K::PunchScale:
      t = tween::PunchScale(*o, value, duration, vibrato, elasticity);
      break;
    case K::ShakePosition:
      t = tween::ShakePosition(*o, duration, value, vibrato, randomness);
      break;
    case K::ShakeRotation:
      t = tween::ShakeRotation(*o, duration, value, vibrato, randomness);
      break;
    case K::ShakeScale:
      t = tween::ShakeScale(*o, duration, value, vibrato, randomness);
      break;
    case K::Field: {
      // IsA also accepts types derived from the named one, and the first match in component order
      // wins.
      const TypeInfo* type = FindType(component);
      Component* c = nullptr;
      if (type)
        for (Component* each : o->Components())
          if (each->Type().IsA(*type)) c = c ? c : each;
      const FieldInfo* f = nullptr;
      const TypeInfo* declaring = nullptr;
      // Searches from the component's own type up through its bases, so the most derived field of
      // that name is found. A null component skips the loop and ends in the error below.
      for (const TypeInfo* ty = c ? &c->Type() : nullptr; ty && !f; ty = ty->Base())
        for (const FieldInfo& fi : ty->fields)
          if (fi.name == field) f = &fi, declaring = ty;
      // With 4 channels, 0 to 3 pass and 4 is refused.
      if (!f || channel < 0 || channel >= f->channels) {
        log::Error("{}: no animatable channel {} of {}.{} on {}", Path(), channel, component, field,
                   o->Name());
        return {};
      }
      Ref<Component> ref(c);
      int ch = channel;
      // Resolves the address at each access, converting to the type that declares the field, which
      // may be a base of the component's type.
      auto part = [ref, declaring]() -> void* { return declaring->toSelf(static_cast<Thing*>(ref.get())); };
      // A channel is a single float, so only value.x is used here.
      t = tween::To(
          c, [f, part, ch] { return f->getChannel(part(), ch); },
          [f, part, ch](float v) { f->setChannel(part(), ch, v); }, value.x, duration);
      break;
    }
  }
  t.SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetRelative(relative).SetSpeedBased(speedBased);
  t.SetUnscaled(unscaled).SetId(id).SetOwner(this);
  if (from) t.From();
  // The callback holds a Ref instead of a raw pointer, and checks it before running onComplete.
  Ref<TweenAnimation> self(this);
  t.OnComplete(this, [self] {
    if (TweenAnimation* a = self.get()) a->onComplete();
  });
  return t;
}

void TweenAnimation::Play() {
  // An active tween continues from its current position; Restart rewinds it instead.
  if (tween_.IsActive()) {
    tween_.Play();
  } else {
    tween_ = Make();
  }
}

void TweenAnimation::Restart() {
  if (tween_.IsActive()) {
    tween_.Restart();
  } else {
    tween_ = Make();
  }
}

void TweenAnimation::Pause() { tween_.Pause(); }
void TweenAnimation::Kill() { tween_.Kill(); }
void TweenAnimation::Complete() { tween_.Complete(); }

// The running tween is not listed here: it is state, not authored data.
KAVEL_COMPONENT(TweenAnimation) {
  FIELD(kind);
  FIELD(target);
  FIELD(value);
  FIELD(duration);
  FIELD(delay);
  FIELD(ease);
  FIELD(loops);
  FIELD(loopType);
  FIELD(relative);
  FIELD(from);
  FIELD(speedBased);
  FIELD(unscaled);
  FIELD(playOnEnable);
  FIELD(vibrato);
  FIELD(elasticity);
  FIELD(randomness);
  FIELD(component);
  FIELD(field);
  FIELD(channel);
  FIELD(id);
  FIELD(onComplete);
  OPERATION(Play);
  OPERATION(Restart);
  OPERATION(Pause);
  OPERATION(Kill);
  OPERATION(Complete);
}

}  // namespace kavel
