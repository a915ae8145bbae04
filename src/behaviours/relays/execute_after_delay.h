#pragma once
// Running an event list some seconds after something was switched on: from stage data, and from code that
// wants a call later than now without owning a routine of its own.
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/routine.h"

namespace kavel {

/// Runs its callback once, `delay` seconds of game time after it is enabled. Disabling it cancels the
/// wait; enabling it again starts a full new one. An empty callback starts nothing.
class ExecuteAfterDelay : public Component {
 public:
  float delay = 0;  ///< seconds of game time, 0 and up (every wait lasts at least a frame)
  EventList<> callback;
  RoutineHandle delayer;  ///< the running wait, or one that tests false

  /// Runs `fn` once, `delay` seconds from now, whatever becomes of the caller: the wait lives on a new
  /// object "DelayedExecutor" at the root of the active scene (under no stage, so changing stages does not
  /// cancel it), which destroys itself once `fn` has run. Each call has its own object.
  static void ExecuteCallbackAfterDelay(std::function<void()> fn, float delay);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Wait();
};

}  // namespace kavel
