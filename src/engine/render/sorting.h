#pragma once
// Draw order. Renderers sort by sorting layer (in the order of the settings list), then by order within
// the layer (higher draws in front), then by the order they are met walking the scenes. A SortingGroup
// makes everything below it sort as one item at the group's own layer and order; inside the group its
// members sort among themselves the same way.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace kavel {

class SortingGroup : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
};

namespace render {
/// The sorting layers, back to front. A game's settings replace the list; "Default" is always in it.
const std::vector<std::string>& SortingLayers();
void SetSortingLayers(std::vector<std::string> backToFront);
/// The layer's place in the list. An unknown name is warned about once and sorts as "Default".
int SortingLayerIndex(std::string_view name);
}  // namespace render

}  // namespace kavel
