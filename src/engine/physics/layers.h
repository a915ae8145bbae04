#pragma once
// Layers by name. An object's layer (0 to 31) picks what physics queries, contacts filters and screen
// picks see. The table is a project setting: it outlives every App, and the game names its own layers
// once at start-up (SetLayerName), in the slots that the built-in names leave free.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scene/type.h"

namespace kavel {

inline constexpr int kLayerCount = 32;

/// The built-in layers.
namespace layer {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
}  // namespace layer

/// The layer of that name, or -1.
int NameToLayer(std::string_view name);
/// The name of a layer ("" for an unnamed slot or one out of range).
const std::string& LayerToName(int layer);
/// Names a slot. Refused (with an error, returning false) for a slot out of range, a built-in slot, or a
/// name that another slot already has.
bool SetLayerName(int layer, std::string name);

/// A set of layers, one bit each.
struct LayerMask {
  uint32_t bits = ~0u;

  static constexpr LayerMask Everything() { return {~0u}; }
  static constexpr LayerMask Nothing() { return {0u}; }
  /// Everything but "Ignore Raycast": what queries see unless told otherwise.
  static constexpr LayerMask DefaultRaycastLayers() { return {~(1u << layer::kIgnoreRaycast)}; }
  static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < kLayerCount ? 1u << layer : 0u}; }
  /// The mask of the named layers; an unknown name logs an error that lists the known ones.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (bits >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

/// Written as a layer name, a list of names, "Everything", "Nothing", or the bits as a number.
template <>
struct FieldTraits<LayerMask> {
  static std::string Name() { return "LayerMask"; }
  static void Load(const Node& n, LayerMask& v, LoadContext& ctx);
};

/// What a query or an overlap test lets through.
struct ContactFilter2D : Record {
  bool useLayerMask = false;  ///< false: every layer
  LayerMask layerMask;
  bool useTriggers = true;  ///< false: trigger colliders are left out

  bool Accepts(int layer, bool isTrigger) const {
    return (!useLayerMask || layerMask.Contains(layer)) && (useTriggers || !isTrigger);
  }
};

}  // namespace kavel
