#include "behaviours/relays/timed_relays.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
/// Draws for a value different from the last one, giving up after this many draws in all.
constexpr int kMaxDraws = 10;
}  // namespace

void ExecuteOnStart::OnEnable() {
  if (callback.Empty()) return;
  log::Info("Invoking ExecuteOnStart on {}", Name());
  callback();
}

void ExecuteOnLoop::OnEnable() {
  if (callback.Empty()) return;
  log::Info("Delaying for {}s on {}", delay, Name());
  loop = StartRoutine(Loop());
}

void ExecuteOnLoop::OnDisable() {
  loop.Stop();
  loop = {};
}

Routine ExecuteOnLoop::Loop() {
  while (enabled()) {
    callback();
    co_await Seconds(delay);
  }
}

void LoopObjectsInSequence::OnEnable() { sequence = StartRoutine(Run()); }

void LoopObjectsInSequence::OnDisable() {
  sequence.Stop();
  sequence = {};
}

Routine LoopObjectsInSequence::Run() {
  for (int pass = 0; pass < loopCount; ++pass) {
    // A copy: the callbacks of the objects it shows may change the list.
    std::vector<Ref<Object>> shown = objects;
    for (size_t i = 0; i < shown.size(); ++i) {
      Object* o = shown[i].get();
      if (!o) {
        // Stepping over a hole keeps the sequence (and its onComplete) going instead of ending it here.
        log::Warning("LoopObjectsInSequence on {}: object {} of the list is not set", Name(), i);
        continue;
      }
      o->SetActive(true);
      co_await Seconds(delay);
      if (Object* still = shown[i].get()) still->SetActive(false);
    }
  }
  sequence = {};
  onComplete();
}

void RandomCallback::OnEnable() {
  lastValue = minValue - 1;
  if (performAtStart) Perform();
  // An old loop would otherwise live on beside the new one when the component was disabled and enabled
  // again between two of its wake-ups, and values would come twice as often.
  loop_.Stop();
  loop_ = StartRoutine(Loop());
}

Routine RandomCallback::Loop() {
  // Disabling does not stop the loop: it ends at its next wake-up.
  while (enabled()) {
    co_await Seconds(random().Range(minDelay, maxDelay));
    if (!enabled()) break;
    Perform();
  }
}

void RandomCallback::Perform() {
  int value = random().Range(minValue, maxValue);
  for (int draws = 1; value == lastValue && draws < kMaxDraws; ++draws)
    value = random().Range(minValue, maxValue);
  lastValue = value;
  intCallback(value);
}

KAVEL_COMPONENT(ExecuteOnStart) { FIELD(callback); }

KAVEL_COMPONENT(ExecuteOnLoop) {
  FIELD(delay);
  FIELD(callback);
}

KAVEL_COMPONENT(LoopObjectsInSequence) {
  FIELD(objects);
  FIELD(delay);
  FIELD(loopCount);
  FIELD(onComplete);
}

KAVEL_COMPONENT(RandomCallback) {
  FIELD(intCallback);
  FIELD(minDelay);
  FIELD(maxDelay);
  FIELD(minValue);
  FIELD(maxValue);
  FIELD(performAtStart);
  FIELD(lastValue);
}

}  // namespace kavel
