#include "behaviours/relays/execute_after_delay.h"

#include <utility>

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void ExecuteAfterDelay::OnEnable() {
  if (callback.Empty()) return;
  log::Info("Delaying for {}s on {}", delay, Name());
  delayer = StartRoutine(Wait());
}

void ExecuteAfterDelay::OnDisable() {
  // Routines outlive a component that is only disabled: the wait has to be stopped here.
  delayer.Stop();
  delayer = {};
}

Routine ExecuteAfterDelay::Wait() {
  co_await Seconds(delay);
  log::Info("Invoking ExecuteAfterDelay on {}", Name());
  delayer = {};
  // The callback may destroy this object (the delayed executor does): nothing of it is used after.
  callback();
}

void ExecuteAfterDelay::ExecuteCallbackAfterDelay(std::function<void()> fn, float delay) {
  Object* holder = Object::Create("DelayedExecutor");
  // Added to an active object it is enabled at once, but with nothing to call it does not start yet.
  auto* executor = holder->AddComponent<ExecuteAfterDelay>();
  executor->delay = delay;
  executor->callback.Clear();
  // Not owned by anyone: the caller may be gone by the time it runs.
  executor->callback.AddListener(nullptr, std::move(fn));
  Ref<Object> self(holder);
  executor->callback.AddListener(executor, std::function<void()>([self] {
                                   if (Object* o = self.get()) Object::Destroy(o);
                                 }));
  executor->SetEnabled(false);
  executor->SetEnabled(true);
}

KAVEL_COMPONENT(ExecuteAfterDelay) {
  FIELD(delay);
  FIELD(callback);
}

}  // namespace kavel
