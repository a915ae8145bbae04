/*
 * Computes the easing curves from a few In shapes. Out and InOut build the other variants by
 * mirroring an In function, so most curves are written once, and EaseValue picks the curve after
 * settling the two ends. Those ends are exactly 0 and 1, whatever the formulas round to.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the usual overshoot: about 10% past the end
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;  // of the whole duration

// Four arcs of one parabola, each shifted so that it meets its neighbour at 1. The dips between
// them rise: 0.75 at t = 0.545, 0.9375 at 0.818 and 0.984375 at 0.955.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The first half is the In curve at half size, the second the same curve turned around. With
// InQuad, 0.25 gives 0.125 and 0.75 gives 0.875.
float InOut(float t, float (*in)(float)) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; }
float Out(float t, float (*in)(float)) { return 1 - in(1 - t); }

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InQuint(float t) { return t * t * t * t * t; }
// Exactly 0 at 0: 2^-10 would leave a visible step at the start.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10); }
// The max keeps rounding from handing sqrt a negative number.
float InCirc(float t) { return 1 - std::sqrt(std::max(0.f, 1 - t * t)); }
// Below zero until t passes 0.63, which is the pull back before the move: at 0.4 it is about -0.1.
float InBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
// InOut halves the curve and its overshoot with it, hence the larger constant.
float InBackInOut(float t) { return t * t * ((kBackInOut + 1) * t - kBackInOut); }
float InElastic(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  // The quarter-period shift puts the sine at its peak at t = 1, so the curve arrives at 1.
  return -std::pow(2.f, 10 * t - 10) * std::sin((t - 1 - kElasticPeriod / 4) * 2 * kPi / kElasticPeriod);
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
}  // namespace

float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out(t, InSine);
    case Ease::InOutSine:
      return InOut(t, InSine);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      // The same as Out(t, InQuad), multiplied out.
      return t * (2 - t);
    case Ease::InOutQuad:
      return InOut(t, InQuad);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return Out(t, InCubic);
    case Ease::InOutCubic:
      return InOut(t, InCubic);
    case Ease::InQuart:
      return InQuart(t);
    case Ease::OutQuart:
      return Out(t, InQuart);
    case Ease::InOutQuart:
      return InOut(t, InQuart);
    case Ease::InQuint:
      return InQuint(t);
    case Ease::OutQuint:
      return Out(t, InQuint);
    case Ease::InOutQuint:
      return InOut(t, InQuint);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return Out(t, InExpo);
    case Ease::InOutExpo:
      return InOut(t, InExpo);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return Out(t, InCirc);
    case Ease::InOutCirc:
      return InOut(t, InCirc);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return Out(t, InBack);
    case Ease::InOutBack:
      return InOut(t, InBackInOut);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return Out(t, InElastic);
    case Ease::InOutElastic:
      return InOut(t, InElastic);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(t, InBounce);
  }
  return t;
}

}  // namespace kavel
