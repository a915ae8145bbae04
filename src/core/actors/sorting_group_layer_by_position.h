#pragma once
// Depth sorting: sorting groups whose draw order follows their position. The stage hub
// collects them when one is enabled ("RefreshSortingGroups") and sorts them every frame with SortAll.
#include <vector>

#include "engine/render/sorting.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class SortingGroupLayerByPosition : public Component {
 public:
  Ref<SortingGroup> sortingGroup;  ///< looked up on its own object when empty

  /// Orders two groups: the higher world y first, then the higher world x. A destroyed one compares equal.
  struct YSpriteSorter {
    bool operator()(const Ref<SortingGroupLayerByPosition>& a,
                    const Ref<SortingGroupLayerByPosition>& b) const;
  };
  /// Sorts the list in place and gives the groups sorting orders 0, 1, 2, ... in that order.
  static void SortAll(std::vector<Ref<SortingGroupLayerByPosition>>& groups);

 protected:
  void OnEnable() override;
};

}  // namespace kavel
