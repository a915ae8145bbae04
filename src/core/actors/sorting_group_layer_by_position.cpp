/*
 * Gives sorting groups a draw order that follows their world position. Enabling a component sends
 * a message up the hierarchy so that the list can be collected anew; SortAll then sorts that list
 * and numbers the groups.
 */
#include "core/actors/sorting_group_layer_by_position.h"

#include <algorithm>

#include "engine/scene/log.h"

namespace kavel {

bool SortingGroupLayerByPosition::YSpriteSorter::operator()(const Ref<SortingGroupLayerByPosition>& a,
                                                            const Ref<SortingGroupLayerByPosition>& b) const {
  const SortingGroupLayerByPosition* x = a.get();
  const SortingGroupLayerByPosition* y = b.get();
  if (!x || !y) return false;
  const glm::vec3 p = x->transform().position(), q = y->transform().position();
  // Exact comparisons, with no tolerance, keep this a strict weak order for live groups; z plays
  // no part.
  if (p.y != q.y) return p.y > q.y;
  return p.x > q.x;
}

void SortingGroupLayerByPosition::SortAll(std::vector<Ref<SortingGroupLayerByPosition>>& groups) {
  if (groups.empty()) return;
  // Destroyed groups compare equal to everything, which is no strict weak order: sort the live ones and
  // leave the dead ones at the end, where they take no order.
  auto dead =
      std::stable_partition(groups.begin(), groups.end(),
                            [](const Ref<SortingGroupLayerByPosition>& g) { return static_cast<bool>(g); });
  // Groups at y = 3, 1 and 2 get orders 0, 2 and 1. Two groups at the same x and y compare equal,
  // and std::sort promises no order between them.
  std::sort(groups.begin(), dead, YSpriteSorter{});
  for (size_t i = 0; i < groups.size(); ++i) {
    SortingGroupLayerByPosition* g = groups[i].get();
    if (!g) continue;
    SortingGroup* group = g->sortingGroup.get();
    // Looked up for this pass only; the field itself is left as it was.
    if (!group) group = g->GetComponent<SortingGroup>();
    if (group) group->sortingOrder = static_cast<int>(i);
  }
}

void SortingGroupLayerByPosition::OnEnable() {
  if (!sortingGroup) sortingGroup = GetComponent<SortingGroup>();
  // The result is the number of handlers reached; with 0 nothing has heard of this group.
  if (object().SendMessageUpwards("RefreshSortingGroups") == 0)
    log::Error("{}: nothing above handles RefreshSortingGroups", Path());
}

KAVEL_COMPONENT(SortingGroupLayerByPosition) { FIELD(sortingGroup); }

}  // namespace kavel
