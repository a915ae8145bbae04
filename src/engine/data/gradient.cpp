/*
 * Builds gradients from keys or stage data and samples them. Colour and alpha are separate key
 * lists with their own times; Evaluate runs Sample on each and joins the results. Sample relies on
 * the constructor having sorted both lists. Load collects keys in local lists and assigns the
 * gradient only at the end, so data refused for a bad key leaves the old value in place.
 */
#include "engine/data/gradient.h"

#include <fmt/format.h>

#include <algorithm>

namespace kavel {

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, Mode m)
    : mode(m), colors_(std::move(colors)), alphas_(std::move(alphas)) {
  // A stable sort keeps keys of equal time in the order given, which makes a hard step possible:
  // with two inner keys at 0.5, t = 0.5 gives the first one's value and anything just above blends
  // on from the second.
  std::stable_sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Gradient Gradient::Constant(const Color& c) { return Gradient({{0, glm::vec3(c)}}, {{0, c.w}}); }

namespace {
// Shared by both key lists; get picks the value out of a key and none is the answer for an empty
// list. With values 10 at 0.2 and 30 at 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25 and so 15 when
// blending, while Fixed gives 30, the value of the key ahead.
template <class K, class V, class Get>
V Sample(const std::vector<K>& keys, float t, Gradient::Mode mode, V none, Get get) {
  if (keys.empty()) return none;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  auto next = std::lower_bound(keys.begin(), keys.end(), t, [](const K& k, float v) { return k.time < v; });
  // The begin test guards the step back below: a NaN t fails both end checks and lands on the
  // first key, which has no predecessor.
  if (mode == Gradient::Mode::Fixed || next == keys.begin()) return get(*next);
  auto prev = next - 1;
  float span = next->time - prev->time;
  float f = span > 0 ? (t - prev->time) / span : 1.f;
  return get(*prev) + (get(*next) - get(*prev)) * f;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  t = std::clamp(t, 0.f, 1.f);
  glm::vec3 c = Sample(colors_, t, mode, glm::vec3(1), [](const ColorKey& k) { return k.color; });
  float a = Sample(alphas_, t, mode, 1.f, [](const AlphaKey& k) { return k.alpha; });
  return Color(c, a);
}

namespace {
bool LoadTime(const Node& n, float& t, LoadContext& ctx) {
  if (!detail::ParseFloat(n, t, ctx)) return false;
  if (t < 0 || t > 1) {
    ctx.Error(n, fmt::format("a gradient key's time lies in [0, 1], not {}", n.Text()));
    return false;
  }
  return true;
}
}  // namespace

void FieldTraits<Gradient>::Load(const Node& n, Gradient& v, LoadContext& ctx) {
  std::vector<Gradient::ColorKey> colors;
  std::vector<Gradient::AlphaKey> alphas;
  Gradient::Mode mode = Gradient::Mode::Blend;
  if (n.IsScalar()) {
    Color c;
    if (detail::ParseColor(n, c, ctx)) v = Gradient::Constant(c);
    return;
  }
  if (n.IsSequence()) {
    // Evenly spread colours (a list of numbers is one colour, [r, g, b(, a)]).
    if (!n.Items().empty() && n.Items()[0].IsScalar() && n.Items()[0].Text().rfind('#', 0) != 0) {
      Color c;
      if (detail::ParseColor(n, c, ctx)) v = Gradient::Constant(c);
      return;
    }
    size_t count = n.Items().size();
    for (size_t i = 0; i < count; ++i) {
      Color c;
      if (!detail::ParseColor(n.Items()[i], c, ctx)) return;
      // Three colours get times 0, 0.5 and 1. A single colour takes 0, which avoids dividing by
      // zero.
      float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
      colors.push_back({t, glm::vec3(c)});
      alphas.push_back({t, c.w});
    }
    v = Gradient(std::move(colors), std::move(alphas));
    return;
  }
  if (!n.IsMap()) {
    ctx.Error(n, "expected a gradient: a colour, a list of colours, or {colors, alphas, mode}");
    return;
  }
  // A bad key clears this flag and the loop goes on, so one load reports every faulty key rather
  // than just the first.
  bool ok = true;
  for (auto& [key, value] : n.Entries()) {
    if (key == "mode") {
      FieldTraits<Gradient::Mode>::Load(value, mode, ctx);
    } else if (key == "colors" || key == "alphas") {
      if (!value.IsSequence()) {
        ctx.Error(value,
                  fmt::format("{} is a list of [time, {}] keys", key, key == "colors" ? "colour" : "alpha"));
        ok = false;
        continue;
      }
      for (const Node& k : value.Items()) {
        if (!k.IsSequence() || k.Items().size() != 2) {
          ctx.Error(k, fmt::format("a key is [time, {}]", key == "colors" ? "colour" : "alpha"));
          ok = false;
          continue;
        }
        float t = 0;
        if (!LoadTime(k.Items()[0], t, ctx)) {
          ok = false;
          continue;
        }
        if (key == "colors") {
          Color c;
          if (detail::ParseColor(k.Items()[1], c, ctx)) {
            // Only red, green and blue are kept in this form; opacity comes from the alphas list,
            // and without one the gradient is opaque.
            colors.push_back({t, glm::vec3(c)});
          } else {
            ok = false;
          }
        } else {
          float a = 1;
          if (detail::ParseFloat(k.Items()[1], a, ctx)) {
            alphas.push_back({t, a});
          } else {
            ok = false;
          }
        }
      }
    } else {
      ctx.Error(value, fmt::format("a gradient has no key \"{}\" (it has colors, alphas and mode)", key));
      ok = false;
    }
  }
  if (ok) v = Gradient(std::move(colors), std::move(alphas), mode);
}

}  // namespace kavel
