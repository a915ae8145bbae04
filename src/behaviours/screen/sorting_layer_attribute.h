#pragma once
// A field that names a sorting layer. Stage data is written by hand, so the marker's work is done where
// the data is read: a name that is not one of the game's sorting layers is a fault, reported with its file
// and line (and the closest layer name) by the loader and by the content check. While the game runs it
// is a plain string.
//
//   class Glow : public Component { public: SortingLayerAttribute layer; ... };   // FIELD(layer)
#include <string>

#include "engine/scene/type.h"

namespace kavel {

struct SortingLayerAttribute {
  std::string name = "Default";
  operator const std::string&() const { return name; }
  bool operator==(const SortingLayerAttribute&) const = default;
};

/// Whether `name` is one of the sorting layers (exactly, case included).
bool IsSortingLayer(std::string_view name);

template <>
struct FieldTraits<SortingLayerAttribute> {
  static std::string Name() { return "SortingLayer"; }
  static void Load(const Node& n, SortingLayerAttribute& v, LoadContext& ctx);
};

}  // namespace kavel
