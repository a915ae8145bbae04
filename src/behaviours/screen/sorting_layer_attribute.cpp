/*
 * Checks a sorting layer's name against the renderer's list while it is being loaded, and looks up
 * a close match for the error message.
 */
#include "behaviours/screen/sorting_layer_attribute.h"

#include <algorithm>

#include "engine/render/sorting.h"

namespace kavel {

bool IsSortingLayer(std::string_view name) {
  const std::vector<std::string>& layers = render::SortingLayers();
  return std::find(layers.begin(), layers.end(), name) != layers.end();
}

void FieldTraits<SortingLayerAttribute>::Load(const Node& n, SortingLayerAttribute& v, LoadContext& ctx) {
  std::string name;
  FieldTraits<std::string>::Load(n, name, ctx);
  if (!IsSortingLayer(name)) {
    std::string hint = ClosestName(name, render::SortingLayers());
    ctx.Error(
        n, "no sorting layer \"" + name + "\"" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    // The field keeps the name it had, which is "Default" unless something set it before.
    return;
  }
  v.name = std::move(name);
}

}  // namespace kavel
