#pragma once
// Event lists run by the clock: on every enabling, on a loop, in a show-one-after-another sequence, and at
// random moments with random values. Each runs in a routine started when the component is enabled.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/routine.h"

namespace kavel {

/// Runs its callback each time it is enabled (not only the first time).
class ExecuteOnStart : public Component {
 public:
  EventList<> callback;

 protected:
  void OnEnable() override;
};

/// While enabled, runs its callback at once and then every `delay` seconds. Disabling it stops the loop.
class ExecuteOnLoop : public Component {
 public:
  float delay = 0;  ///< seconds of game time between calls (0: every frame)
  EventList<> callback;
  RoutineHandle loop;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Loop();
};

/// Shows its objects one at a time, `delay` seconds each, in order, `loopCount` times over, then runs
/// onComplete. Disabling it stops the sequence and leaves the object shown at that moment active.
class LoopObjectsInSequence : public Component {
 public:
  std::vector<Ref<Object>> objects;  ///< read afresh at the start of each pass
  float delay = 1;                   ///< seconds of game time each object is shown
  int loopCount = 1;                 ///< passes; 0 or less runs onComplete at once
  EventList<> onComplete;
  RoutineHandle sequence;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Run();
};

/// At random moments, passes a random integer to intCallback, never the same one twice running (unless ten
/// draws in a row come up with it).
class RandomCallback : public Component {
 public:
  EventList<int> intCallback;
  float minDelay = 0;  ///< seconds of game time, both ends included
  float maxDelay = 0;
  int minValue = 0;             ///< the values run from minValue up to maxValue, which is left out
  int maxValue = 0;             ///<  (equal bounds always give minValue)
  bool performAtStart = false;  ///< also pass a value at once on enabling
  int lastValue = 0;            ///< the value passed last; minValue - 1 after enabling

  /// Draws a value and passes it on.
  void Perform();

 protected:
  void OnEnable() override;

 private:
  Routine Loop();
  RoutineHandle loop_;
};

}  // namespace kavel
