/*
 * Evaluates a curve through timed keys, with a cubic piece between neighbours shaped by the out
 * tangent of the first and the in tangent of the second. The constructor sorts the keys, which the
 * search in Evaluate relies on. Outside the keys, WrapTime first brings the time back into their
 * range. Loading accepts a number, a list of keys or a map, and derives straight-line tangents
 * when none were given.
 */
#include "engine/data/curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kavel {

// The sort is stable, so of two keys at one time the later in the list stays later and gives the
// value at that moment.
AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::MakeLinear() {
  for (size_t i = 0; i < keys_.size(); ++i) {
    auto slope = [&](size_t a, size_t b) {
      float dt = keys_[b].time - keys_[a].time;
      return dt > 0 ? (keys_[b].value - keys_[a].value) / dt : 0.f;
    };
    // For keys (0, 0), (1, 2), (3, 2) the slopes are 2 and 0, so the middle key gets 2 in and 0
    // out. The first and last keys use their one segment for both tangents.
    keys_[i].inTangent = i > 0 ? slope(i - 1, i) : (keys_.size() > 1 ? slope(0, 1) : 0.f);
    keys_[i].outTangent = i + 1 < keys_.size() ? slope(i, i + 1) : keys_[i].inTangent;
  }
}

namespace {
float WrapTime(float t, float start, float end, AnimationCurve::Wrap wrap) {
  float length = end - start;
  if (length <= 0 || wrap == AnimationCurve::Wrap::Clamp) return std::clamp(t, start, end);
  // With keys from 1 to 3, Loop takes 0.5 to -0.5, then 1.5, giving 2.5. PingPong repeats over
  // twice the length: 4 is 3 into the cycle of 4, which folds back to 1 and gives 2.
  float local = std::fmod(t - start, wrap == AnimationCurve::Wrap::Loop ? length : 2 * length);
  if (local < 0) local += wrap == AnimationCurve::Wrap::Loop ? length : 2 * length;
  if (wrap == AnimationCurve::Wrap::PingPong && local > length) local = 2 * length - local;
  return start + local;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_[0].value;
  float start = keys_.front().time, end = keys_.back().time;
  if (time < start) time = WrapTime(time, start, end, pre);
  if (time > end) time = WrapTime(time, start, end, post);
  // Finds the first key after the time, so at a key's exact time that key is the left one and s is
  // 0.
  auto next =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  if (next == keys_.end()) return keys_.back().value;
  const Key& a = *(next - 1);
  const Key& b = *next;
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {
bool LoadKeys(const Node& n, AnimationCurve& out, LoadContext& ctx) {
  if (!n.IsSequence()) {
    ctx.Error(n, "expected a list of [time, value] or [time, value, in tangent, out tangent] keys");
    return false;
  }
  std::vector<AnimationCurve::Key> keys;
  bool allPairs = true, ok = true;
  for (const Node& k : n.Items()) {
    size_t size = k.IsSequence() ? k.Items().size() : 0;
    if (size != 2 && size != 4) {
      ctx.Error(k, "a key is [time, value] or [time, value, in tangent, out tangent]");
      ok = false;
      continue;
    }
    float f[4] = {0, 0, 0, 0};
    if (!detail::ParseFloats(k, f, static_cast<int>(size), ctx, "numbers")) {
      ok = false;
      continue;
    }
    // One key with tangents turns off MakeLinear for the whole list; the pairs in it then keep
    // flat tangents of 0.
    allPairs = allPairs && size == 2;
    keys.push_back({f[0], f[1], f[2], f[3]});
  }
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].time <= keys[i - 1].time) {
      ctx.Error(n.Items()[i], "keys go forward in time");
      ok = false;
      break;
    }
  }
  if (!ok) return false;
  out = AnimationCurve(std::move(keys));
  if (allPairs) out.MakeLinear();
  return true;
}
}  // namespace

void FieldTraits<AnimationCurve>::Load(const Node& n, AnimationCurve& v, LoadContext& ctx) {
  if (n.IsScalar()) {
    float value = 0;
    if (detail::ParseFloat(n, value, ctx)) v = AnimationCurve::Constant(0, 1, value);
    return;
  }
  if (n.IsSequence()) {
    AnimationCurve c;
    if (LoadKeys(n, c, ctx)) v = std::move(c);
    return;
  }
  if (!n.IsMap()) {
    ctx.Error(n, "expected a curve: a number, a list of keys, or {keys, pre, post}");
    return;
  }
  AnimationCurve c;
  bool ok = true;
  for (auto& [key, value] : n.Entries()) {
    if (key == "keys") {
      // LoadKeys replaces the whole curve, so wraps read before "keys" would be lost without these
      // copies.
      AnimationCurve::Wrap keepPre = c.pre, keepPost = c.post;
      // LoadKeys stands first so that its errors are reported even if ok is already false.
      ok = LoadKeys(value, c, ctx) && ok;
      c.pre = keepPre;
      c.post = keepPost;
    } else if (key == "pre") {
      FieldTraits<AnimationCurve::Wrap>::Load(value, c.pre, ctx);
    } else if (key == "post") {
      FieldTraits<AnimationCurve::Wrap>::Load(value, c.post, ctx);
    } else {
      ctx.Error(value, fmt::format("a curve has no key \"{}\" (it has keys, pre and post)", key));
      ok = false;
    }
  }
  if (ok) v = std::move(c);
}

}  // namespace kavel
