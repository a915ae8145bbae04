/*
 * Samples keyframed curves at a given time, works out how long a clip lasts, and lists the record
 * fields that stage data can set. Evaluate deals with times outside the keys first, so the
 * interpolation after it has a key on either side. Neither it nor Length sorts anything: both rely
 * on the keys being in time order.
 */
#include "engine/animation/clip.h"

#include <algorithm>

namespace kavel {

namespace {
constexpr float kEmptyClipSeconds = 1;

// The slope at key i, from its neighbours (one-sided at the ends).
float Slope(const std::vector<Keyframe>& k, size_t i) {
  size_t a = i == 0 ? 0 : i - 1;
  size_t b = std::min(i + 1, k.size() - 1);
  float dt = k[b].time - k[a].time;
  // A single key, or neighbours at one time, gives a flat slope instead of a division by zero.
  return dt > 0 ? (k[b].value - k[a].value) / dt : 0;
}
}  // namespace

float ClipCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time: with keys at 0, 0.25 and 0.5, time 0.25 gives i1
  // = 2 and u = 0.
  auto it =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  size_t i1 = static_cast<size_t>(it - keys.begin());
  size_t i0 = i1 - 1;
  const Keyframe& a = keys[i0];
  const Keyframe& b = keys[i1];
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float u = (time - a.time) / span;
  switch (interpolation) {
    case CurveInterpolation::Step:
      return a.value;
    case CurveInterpolation::Linear:
      return a.value + (b.value - a.value) * u;
    case CurveInterpolation::Smooth: {
      // Slopes are per second but u runs 0..1 over the span, hence the scaling. Keys (0, 0), (1,
      // 10), (2, 40) at 0.5 give m0 = 10, m1 = 20 and 3.75, where Linear gives 5.
      float m0 = Slope(keys, i0) * span, m1 = Slope(keys, i1) * span;
      float u2 = u * u, u3 = u2 * u;
      return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value +
             (u3 - u2) * m1;
    }
  }
  return a.value;
}

float AnimationClip::Length() const {
  // A set length wins even when keys or events lie beyond it.
  if (length > 0) return length;
  float last = 0;
  for (const ClipCurve& c : curves)
    if (!c.keys.empty()) last = std::max(last, c.keys.back().time);
  for (const ClipEvent& e : events) last = std::max(last, e.time);
  return last > 0 ? last : kEmptyClipSeconds;
}

KAVEL_RECORD(ClipCurve) {
  FIELD(path);
  FIELD(bone);
  FIELD(component);
  FIELD(field);
  FIELD(channel);
  FIELD(interpolation);
  FIELD(keys);
}

KAVEL_RECORD(ClipEvent) {
  FIELD(time);
  FIELD(operation);
  FIELD(argument);
  FIELD(stringArgument);
  FIELD(intArgument);
  FIELD(floatArgument);
}

KAVEL_RECORD(AnimationClip) {
  FIELD(name);
  FIELD(length);
  FIELD(loop);
  FIELD(curves);
  FIELD(events);
}

}  // namespace kavel
