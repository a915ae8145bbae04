/*
 * Two pulsers run a routine that waits and then starts a punch tween, while PulseScale works out
 * its scale afresh from game time and stores no running phase. Enabling a pulser replaces its
 * routine, so its wait starts over. ScaleToNothing hands the scale over from the per-frame formula
 * to a tween, whose completion destroys the object.
 */
#include "behaviours/fades/scale_pulses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "behaviours/pulse/pulse_colour.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
constexpr int kVibrato = 10;
constexpr float kElasticity = 1;
constexpr double kBlendIn = 0.5;        ///< seconds of PulseScale's blend-in
constexpr float kShrinkSeconds = 0.5f;  ///< PulseScale.ScaleToNothing

/// The offset of a punch at linear progress t (0..1), as a fraction of the punch: swings that die away
/// and end at 0, as the scale punch does.
float PunchAt(float t) {
  // Ten half-waves fit into t = 0..1. At t = 0.05 the sine is 1 and the result 0.95; at t = 0.15
  // it is -1 and the result -0.85.
  float s = std::sin(t * float(kVibrato) * std::numbers::pi_v<float>);
  if (s < 0) s *= kElasticity;
  return (1 - t) * s;
}
}  // namespace

void PeriodicPulse::OnEnable() {
  pulse_.Stop();
  pulse_ = StartRoutine(Pulse());
}

Routine PeriodicPulse::Pulse() {
  Ref<SpriteRenderer> sprite(GetComponent<SpriteRenderer>());
  Ref<ParticleSystem> particles(GetComponent<ParticleSystem>());
  for (;;) {
    co_await Seconds(pulseDelay);
    if (!enabled()) co_return;
    // Copied so that the particle swing keeps the size this punch began with, even if the field
    // changes midway.
    const float m = pulseMagnitude;
    tween::PunchScale(object(), glm::vec3(m), pulseLength, kVibrato, kElasticity);
    if (ParticleSystem* p = particles.get()) {
      // The particles' smallest start size swings with the scale.
      const float base = p->startSize.min;
      // Linear ease matters here, as PunchAt expects plain progress and does its own shaping. At t
      // = 1 it gives 0, which puts the start size back to base.
      tween::Progress(
          p,
          [particles, base, m](float t) {
            if (particles) particles->startSize.min = base + m * PunchAt(t);
          },
          pulseLength)
          .SetEase(Ease::Linear);
    }
    if (doPulseColour) {
      if (SpriteRenderer* s = sprite.get()) {
        // Saved before the tween starts, as it is the colour to return to. Going there and coming
        // back take pulseLength each, so with 0.2 the sprite is back after 0.4 s.
        const Color remembered = s->color;
        const float back = pulseLength;
        auto get = [sprite] { return sprite ? sprite->color : Color(0); };
        auto set = [sprite](Color c) {
          if (sprite) sprite->color = c;
        };
        tween::Colour(s, get, set, pulseColour, pulseLength)
            .OnComplete(s, [sprite, get, set, remembered, back] {
              if (sprite) tween::Colour(sprite.get(), get, set, remembered, back);
            });
      }
    }
    if (!enabled()) co_return;
  }
}

void ScalePulserRelative::OnEnable() {
  pulse_.Stop();
  pulse_ = StartRoutine(Pulse());
}

Routine ScalePulserRelative::Pulse() {
  for (;;) {
    // The interval runs from the start of one punch to the start of the next; the routine does not
    // wait for the punch to end.
    co_await Seconds(pulseInterval);
    if (!enabled()) co_return;
    tween::PunchScale(object(), glm::vec3(relativeScale), pulseDuration, kVibrato, kElasticity).SetRelative();
  }
}

glm::vec3 PulseScale::ScaleAt(double now) const {
  const bool blending = now < fadeInUntil;
  double t = 0;
  // While blending, the pulse is held at the phase it will have at fadeInUntil, so the swing
  // carries on from there without a jump. Afterwards the remainder keeps t within one period,
  // which leaves the sine unchanged. A frequency of 0 or less keeps t at 0 and gives the midpoint
  // of the two scales.
  if (frequency > 0) t = blending ? fadeInUntil : std::fmod(now, 1.0 / frequency);
  const float s = static_cast<float>(std::sin(2 * std::numbers::pi * frequency * t) / 2);
  // s runs from -0.5 to 0.5. For scales 0.5 and 1 the midpoint is 0.75, so s = 0.5 gives 1 and s =
  // -0.5 gives 0.5.
  const glm::vec3 pulse = (minScale + maxScale) / 2.f + (maxScale - minScale) * s;
  if (!blending) return pulse;
  // The factor 2 is 1 / kBlendIn, and the two must change together. With 0.25 s left the weight is
  // 0.5, halfway from the initial scale to the pulse.
  const float w = static_cast<float>(std::clamp(1 - 2 * (fadeInUntil - now), 0.0, 1.0));
  return initialScale + (pulse - initialScale) * w;
}

void PulseScale::OnEnable() {
  fadeInUntil = clock::Time() + kBlendIn;
  // Taken before Update writes the scale; the blend weight is 0 at this moment, so that first
  // write leaves the object at the scale it had.
  initialScale = transform().localScale();
  Update();
}

void PulseScale::Update() { transform().SetLocalScale(ScaleAt(clock::Time())); }

void PulseScale::ScaleToNothing() {
  // Without this, Update would go on writing the pulse over the shrinking tween.
  SetEnabled(false);
  Ref<Object> self(&object());
  tween::Scale(object(), 0.f, kShrinkSeconds).OnComplete(nullptr, [self] {
    if (self) Object::Destroy(self.get());
  });
  for (PulseColour* p : object().GetComponentsInChildren<PulseColour>(false))
    if (p->object().ActiveInHierarchy()) p->FadeOut();
}

KAVEL_COMPONENT(PeriodicPulse) {
  FIELD(pulseDelay);
  FIELD(pulseLength);
  FIELD(pulseMagnitude);
  FIELD(doPulseColour);
  FIELD(pulseColour);
}

KAVEL_COMPONENT(ScalePulserRelative) {
  FIELD(pulseInterval);
  FIELD(pulseDuration);
  FIELD(relativeScale);
}

KAVEL_COMPONENT(PulseScale) {
  FIELD(minScale);
  FIELD(maxScale);
  FIELD(frequency);
  FIELD(fadeInUntil);
  FIELD(initialScale);
  OPERATION(ScaleToNothing);
}

}  // namespace kavel
