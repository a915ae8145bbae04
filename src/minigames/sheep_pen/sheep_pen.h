#pragma once
// A pen that sheep walk into, each to a place of its own. A sheep that enters is handed one of the pen's
// places: the next in list order, or (with `chooseClosestTarget`) the nearest one still free. A sheep
// that is an Actor stops wandering and walks there, through the gate when there is one; any other sheep
// is hidden and the place's stand-in shown in its stead. The pen is complete once every place is taken,
// and says so when every sheep sent in has settled: the sheep that takes the last place may arrive
// before one that set off earlier from farther away.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace kavel {

class Actor;

class SheepPen : public Component {
 public:
  std::vector<Ref<Object>> insideObjects;  ///< the places inside the pen: inactive stand-ins or markers
  EventList<> onComplete;                  ///< every place is taken, and every sheep sent in has settled
  Ref<Object> safeEntryPoint;              ///< a gate to walk through first; optional
  bool chooseClosestTarget = false;        ///< the nearest free place, not the next in list order
  Ref<Object> finalLookTarget;             ///< what settled sheep face; optional
  std::vector<Ref<Object>> usedTargets;    ///< places handed out by nearness (each once); emptied on enabling
  int insideCount = 0;                     ///< places handed out in list order

  /// Guides the sheep to a place in the pen. A null sheep, or one that comes when every place is taken,
  /// is left alone.
  void OnSheepEnters(Ref<Object> sheep);

 protected:
  void OnEnable() override { usedTargets.clear(); }

 private:
  /// The place for the sheep, or null; `complete` tells whether it was the last.
  Object* ChoosePlace(const Object& sheep, bool& complete);
  void Arrived(Ref<Actor> sheep);
  Routine LookThenSettle(Ref<Actor> sheep);
  void Settled(Ref<Actor> sheep);
  /// Says that the pen is complete once it is and no sheep is still on its way.
  void CompleteWhenSettled();

  std::vector<Ref<Actor>> onTheirWay_;  ///< sheep walking to their places
  bool complete_ = false;               ///< the last place is handed out, and not yet told
};

}  // namespace kavel
