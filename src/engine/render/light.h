#pragma once
// Two-dimensional lights. Once any light is enabled, a sprite on a sorting layer that some light reaches
// is drawn lit: its colour times the sum of the light reaching each of its pixels. A layer that no light
// reaches draws as it always did, and so does everything while no light is enabled, at no cost.
//
//   - name: Lantern
//     at: [-2, -1]
//     Light2D: {kind: Point, color: "#ffc27a", intensity: 1.4, outerRadius: 4, falloff: 2,
//               sortingLayers: [Background, Default]}
//
// A Global light adds its colour everywhere on its layers (the ambient light); without one, a lit layer
// is dark away from its point and spot lights. Lights add up. Drawing lit needs a shader that takes the
// lights: the default sprite shader has a lit twin, content/shaders/sprite-lit.glsl; another shader is
// lit when it declares the same uniforms, else it draws unlit.
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace kavel {

/// Global: everywhere on its layers. Point: round its object. Spot: a cone from its object along its up
/// (local y) axis.
KAVEL_ENUM(LightKind, Global, Point, Spot)

class Light2D : public Component {
 public:
  LightKind kind = LightKind::Point;
  Color color{1, 1, 1, 1};  ///< straight colour; its alpha scales the light as intensity does
  float intensity = 1;      ///< multiplies the colour, 0 and up (above 1 over-brightens)
  float innerRadius = 0;    ///< world units: full strength within (Point, Spot)
  float outerRadius = 3;    ///< world units: no light beyond (Point, Spot)
  /// How the light fades from the inner to the outer radius: the linear fraction raised to this power
  /// (1 linear, 2 and up fall off quickly and leave a soft rim; 0.5 a broad pool). At least 0.01.
  float falloff = 1;
  float innerAngle = 30;  ///< Spot: degrees of the cone at full strength, 0 to 360
  float outerAngle = 60;  ///< Spot: degrees of the whole cone, 0 to 360
  /// The sorting layers it lights, by name; empty lights every layer.
  std::vector<std::string> sortingLayers;

  /// Whether it lights the layer of that index (see render::SortingLayerIndex).
  bool Lights(int sortingLayerIndex) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

namespace render {

/// At most this many point and spot lights reach one layer; more are warned about once and left out.
constexpr int kMaxLightsPerLayer = 16;

/// What the lit shaders receive for one sorting layer, packed as their uniforms.
struct LayerLights {
  bool lit = false;      ///< some enabled light reaches the layer
  glm::vec3 ambient{0};  ///< the sum of the global lights, colour x intensity x alpha
  int count = 0;         ///< point and spot lights in the arrays below
  std::array<glm::vec4, kMaxLightsPerLayer> position;  ///< world x, y; inner and outer radius
  std::array<glm::vec4, kMaxLightsPerLayer> color;     ///< colour x intensity x alpha; falloff power
  /// Direction x, y; cosines of half the outer and half the inner angle (a point light: -2, -2).
  std::array<glm::vec4, kMaxLightsPerLayer> cone;
};

/// The enabled lights, in the order they were enabled. Empty: nothing is lit.
const std::vector<Light2D*>& EnabledLights();
/// The lights of every sorting layer (index as SortingLayerIndex) as they stand now.
void GatherLights(std::vector<LayerLights>& out);
/// The light a lit sprite on that layer shows at a world point: the factor its colour is multiplied by,
/// as the lit shader computes it. White when no light reaches the layer.
glm::vec3 LightAt(std::string_view sortingLayer, glm::vec2 point);
glm::vec3 LightAt(const LayerLights& layer, glm::vec2 point);

}  // namespace render
}  // namespace kavel
