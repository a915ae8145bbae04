#pragma once
// Animation clips: keyframed curves on the float channels of scene fields, and events at times.
//
//   clips:
//     - name: Flap
//       loop: true
//       curves:
//         - {path: Wing, component: Transform, field: rotation, channel: 2, keys: [[0, 0], [0.25, 40], [0.5,
//         0]]}
//         - {component: SpriteRenderer, field: color, channel: 3, keys: [[0, 1], [0.5, 0.2]]}
//         - {path: Glow, component: Object, field: active, interpolation: Step, keys: [[0, 0], [0.3, 1]]}
//       events:
//         - {time: 0.25, operation: PlayFlapSound}
//         - {time: 0.5, operation: SetPose, argument: String, stringArgument: rest}
//
// A curve names an object by its path below the animated object ("" for the object itself) or a bone of
// the animated object's Skeleton by its name (`bone: Arm L`, see skeleton.h), a registered
// component type and one of its fields; `channel` picks x, y, z or w (r, g, b, a). "Transform" offers
// position, rotation (Euler degrees) and scale, all local; "Object" offers active.
#include <string>
#include <vector>

#include "engine/scene/type.h"

namespace kavel {

/// A key: [time in seconds, value].
struct Keyframe {
  float time = 0;
  float value = 0;
};

template <>
struct FieldTraits<Keyframe> {
  static std::string Name() { return "Keyframe"; }
  static void Load(const Node& n, Keyframe& k, LoadContext& ctx) {
    detail::ParseFloats(n, &k.time, 2, ctx, "[time, value]");
  }
};

/// Smooth passes through every key with tangents from its neighbours; Step holds each key until the next.
KAVEL_ENUM(CurveInterpolation, Linear, Smooth, Step)

struct ClipCurve : Record {
  std::string path;       ///< below the animated object; empty for the object itself
  std::string bone;       ///< a bone of the animated object's Skeleton by name, in place of path
  std::string component;  ///< a registered component type, "Transform" or "Object"
  std::string field;
  int channel = 0;  ///< 0..3: x, y, z, w
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  std::vector<Keyframe> keys;  ///< in time order

  /// The value at `time` seconds; before the first key and after the last the end keys hold.
  float Evaluate(float time) const;
};

KAVEL_ENUM(EventArgument, None, String, Int, Float)

/// Calls an operation by name on every component of the animated object that has one.
struct ClipEvent : Record {
  float time = 0;  ///< seconds into the clip
  std::string operation;
  EventArgument argument = EventArgument::None;
  std::string stringArgument;
  int intArgument = 0;
  float floatArgument = 0;
};

struct AnimationClip : Record {
  std::string name;
  float length = 0;  ///< seconds; 0: the time of the last key or event
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;

  /// The length in seconds; never 0 (a clip of nothing lasts a second), so normalised times can divide.
  float Length() const;
};

}  // namespace kavel
