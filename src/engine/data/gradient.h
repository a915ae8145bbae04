#pragma once
// Colour over a range [0, 1]: colour keys and alpha keys, each blended between neighbours or held.
//
// Stage data writes it compactly:
//   tint: "#ffcc00"                                  one colour
//   tint: ["#ffcc00", "#ff000000"]                   colours spread evenly; their alphas become alpha keys
//   tint: {colors: [[0, "#fff"], [0.7, "#f80"]], alphas: [[0, 1], [1, 0]], mode: Fixed}
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/scene/type.h"

namespace kavel {

class Gradient {
 public:
  KAVEL_NESTED_ENUM(Mode, Blend, Fixed)
  struct ColorKey {
    float time = 0;  ///< 0 to 1
    glm::vec3 color{1};
  };
  struct AlphaKey {
    float time = 0;  ///< 0 to 1
    float alpha = 1;
  };

  Gradient() = default;
  /// Keys are sorted by time here.
  Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, Mode mode = Mode::Blend);
  static Gradient Constant(const Color& c);

  /// The colour at t; t is clamped to [0, 1]. With no colour keys it is white, with no alpha keys opaque.
  /// Fixed mode holds each key's value from the previous key up to its own time.
  Color Evaluate(float t) const;

  const std::vector<ColorKey>& ColorKeys() const { return colors_; }
  const std::vector<AlphaKey>& AlphaKeys() const { return alphas_; }
  Mode mode = Mode::Blend;

 private:
  std::vector<ColorKey> colors_;
  std::vector<AlphaKey> alphas_;
};

template <>
struct FieldTraits<Gradient> {
  static std::string Name() { return "Gradient"; }
  static void Load(const Node& n, Gradient& v, LoadContext& ctx);
};

}  // namespace kavel
