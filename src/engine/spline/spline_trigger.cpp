/*
 * Registers a group of triggers with a spline while enabled, and fires those that a follower's
 * move crosses. FirePassed first collects the hits from all groups, then sorts them into the order
 * met, and only then calls the handlers.
 */
#include "engine/spline/spline_trigger.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/spline/spline.h"

namespace kavel {

void SplineTriggerGroup::OnEnable() {
  Spline* s = spline ? spline.get() : GetComponent<Spline>();
  if (!s) {
    log::Error("{}: no spline to put the triggers on (set \"spline\" or add a Spline here)", Path());
    return;
  }
  // Remembered separately, so that OnDisable leaves the spline that was joined even if the field
  // has changed since.
  registeredOn_ = s;
  s->AddTriggerGroup(this);
}

void SplineTriggerGroup::OnDisable() {
  if (Spline* s = registeredOn_.get()) s->RemoveTriggerGroup(this);
  registeredOn_.Reset();
}

void SplineTriggerGroup::FirePassed(const Spline& spline, double from, double to, Object& follower) {
  if (from == to || spline.TriggerGroups().empty()) return;
  const SplineDirection way = to > from ? SplineDirection::Forward : SplineDirection::Backward;
  // Keeps a reference and an index, not a pointer to the trigger, which a handler could invalidate
  // by changing the list.
  struct Hit {
    double percent;
    Ref<SplineTriggerGroup> group;
    size_t index;
  };
  std::vector<Hit> hits;
  for (const Ref<SplineTriggerGroup>& ref : spline.TriggerGroups()) {
    SplineTriggerGroup* g = ref.get();
    if (!g) continue;
    for (size_t i = 0; i < g->triggers.size(); ++i) {
      const SplineTrigger& t = g->triggers[i];
      if (!t.enabled) continue;
      if (t.direction == SplineTriggerDirection::Forward && way != SplineDirection::Forward) continue;
      if (t.direction == SplineTriggerDirection::Backward && way != SplineDirection::Backward) continue;
      double p = t.percent;
      bool passed = SplinePasses(p, from, to);
      // Percents 0 and 1 are the same place on a closed spline. A trigger at 0 is missed by a move
      // from 0.95 to 1, then retried as 1 and hit; the swapped value also sorts it last.
      if (!passed && spline.closed && (p == 0 || p == 1)) {
        p = 1 - p;
        passed = SplinePasses(p, from, to);
      }
      if (passed) hits.push_back({p, ref, i});
    }
  }
  // Stable, so triggers at the same percent fire in the order they were collected.
  std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
    return way == SplineDirection::Forward ? a.percent < b.percent : a.percent > b.percent;
  });
  Ref<Object> who(&follower);
  for (const Hit& h : hits) {
    // An earlier trigger's calls may have disabled the group or changed its list.
    SplineTriggerGroup* g = h.group.get();
    if (!g || !g->IsActiveAndEnabled() || h.index >= g->triggers.size()) continue;
    log::Info("{}: {} passed trigger {} at {}", g->Path(), follower.Name(), h.index, h.percent);
    // The list runs on a snapshot of itself, so its calls may change the triggers.
    g->triggers[h.index].onCross(who);
  }
}

KAVEL_RECORD(SplineTrigger) {
  FIELD(percent);
  FIELD(direction);
  FIELD(enabled);
  FIELD(onCross);
}

KAVEL_COMPONENT(SplineTriggerGroup) {
  FIELD(spline);
  FIELD(triggers);
}

}  // namespace kavel
