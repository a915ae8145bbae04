#pragma once
// A value over time: keys with a time, a value and tangents, joined by cubic Hermite segments. Before the
// first key and after the last the curve clamps, loops or ping-pongs.
//
// Stage data writes it compactly:
//   speed: 2                                   constant
//   speed: [[0, 0], [0.5, 1], [1, 0]]          [time, value] keys joined by straight lines
//   speed: [[0, 0, 0, 2], [1, 1, 0, 0]]        [time, value, in tangent, out tangent]
//   speed: {keys: [[0, 0], [1, 1]], post: Loop}
#include <string>
#include <vector>

#include "engine/scene/type.h"

namespace kavel {

class AnimationCurve {
 public:
  KAVEL_NESTED_ENUM(Wrap, Clamp, Loop, PingPong)
  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope arriving at the key, value per unit of time
    float outTangent = 0;  ///< slope leaving the key
  };

  AnimationCurve() = default;
  /// Keys are sorted by time here.
  explicit AnimationCurve(std::vector<Key> keys);
  /// A straight line from (t0, v0) to (t1, v1), clamped outside.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  /// Flat at both ends: eases in and out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  /// 0 with no keys; the key's value with one.
  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys_; }
  /// Makes every tangent the slope towards its neighbours, so the keys are joined by straight lines.
  void MakeLinear();

  Wrap pre = Wrap::Clamp;
  Wrap post = Wrap::Clamp;

 private:
  std::vector<Key> keys_;
};

template <>
struct FieldTraits<AnimationCurve> {
  static std::string Name() { return "AnimationCurve"; }
  static void Load(const Node& n, AnimationCurve& v, LoadContext& ctx);
};

}  // namespace kavel
