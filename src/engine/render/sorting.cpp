#include "engine/render/sorting.h"

#include <algorithm>
#include <set>

#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel {
namespace render {
namespace {
// "Near Background" sits just behind the figures, "UI" over the scene but under the overlays (letterbox,
// hourglass): the music games fly their words on these two.
const std::vector<std::string> kDefaultLayers = {
    "Far Background",  "Background", "Near Background", "Default", "Foreground",
    "Near Foreground", "UI",         "Overlay"};
AppStatic<std::vector<std::string>> g_layers(kDefaultLayers);
AppStatic<std::set<std::string, std::less<>>> g_warned;
}  // namespace

const std::vector<std::string>& SortingLayers() { return *g_layers; }

void SetSortingLayers(std::vector<std::string> backToFront) {
  if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
    backToFront.insert(backToFront.begin(), "Default");
  *g_layers = std::move(backToFront);
}

int SortingLayerIndex(std::string_view name) {
  const auto& layers = *g_layers;
  int fallback = 0;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i] == name) return int(i);
    if (layers[i] == "Default") fallback = int(i);
  }
  if (!name.empty() && g_warned->insert(std::string(name)).second) {
    std::string known;
    for (auto& l : layers) known += (known.empty() ? "" : ", ") + l;
    log::Warning("There is no sorting layer \"{}\" (the layers are {}); it sorts as Default", name, known);
  }
  return fallback;
}
}  // namespace render

KAVEL_COMPONENT(SortingGroup) {
  FIELD(sortingLayerName);
  FIELD(sortingOrder);
}

}  // namespace kavel
