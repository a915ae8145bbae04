/*
 * Runs coroutines cooperatively from one table of records. Start puts a routine in a slot and
 * steps it at once; a wait inside it reaches Park, which notes on the current record what to wait
 * for and which coroutine to resume. Resume later walks the table and steps the records that Due
 * accepts. Resuming a coroutine or destroying its frames can re-enter the scheduler and grow
 * records_, so a reference into the table must not be used after either.
 */
#include "engine/scene/routine.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/routine_scheduler.h"

namespace kavel {

RoutineHandle::operator bool() const { return App::Exists() && App::Current().scheduler().Alive(*this); }
// Clearing the handle sets its generation to 0, which Alive rejects, so a second Stop does
// nothing.
void RoutineHandle::Stop() {
  if (App::Exists()) App::Current().scheduler().Stop(*this);
  *this = {};
}

namespace detail {
void Park(std::coroutine_handle<> h, WaitKind kind, double seconds) {
  App::Current().scheduler().Park(h, kind, seconds);
}
}  // namespace detail

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
  if (routine.Done()) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[index];
  r.used = true;
  r.owner = owner.Id();
  r.object = owner.object().Id();
  r.leaf = routine.handle();
  r.routine = std::move(routine);
  r.parked = r.running = r.stopped = false;
  ++live_;
  // Taken before Step, which may free the slot and bump its generation: a routine that ends
  // without waiting returns a handle that already tests false.
  RoutineHandle handle{index, r.generation};
  Step(index);
  return handle;
}

bool Scheduler::Alive(RoutineHandle h) const {
  return h.generation != 0 && h.index < records_.size() && records_[h.index].used &&
         records_[h.index].generation == h.generation && !records_[h.index].stopped;
}

void Scheduler::Stop(RoutineHandle h) {
  if (!Alive(h)) return;
  Record& r = records_[h.index];
  r.stopped = true;
  // A routine that stops itself runs on to its next wait.
  if (!r.running) Free(h.index);
}

void Scheduler::StopObject(ThingId object) {
  if (live_ == 0) return;
  // The size is read again on each turn because Free can run destructors that start routines.
  for (uint32_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (!r.used || r.stopped || r.object != object) continue;
    r.stopped = true;
    if (!r.running) Free(i);
  }
}

void Scheduler::StopOwner(ThingId component) {
  if (live_ == 0) return;
  for (uint32_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (!r.used || r.stopped || r.owner != component) continue;
    r.stopped = true;
    if (!r.running) Free(i);
  }
}

void Scheduler::Free(uint32_t index) {
  Record& r = records_[index];
  if (!r.used) return;
  r.used = false;
  // Outdates the handles given out for this slot: {3, 1} stops matching once slot 3 moves to
  // generation 2. On wrap-around 0 is skipped, as it marks an empty handle.
  if (++r.generation == 0) r.generation = 1;
  r.leaf = {};
  --live_;
  free_.push_back(index);
  // Destroying the frames runs the routine's destructors, which may start or stop others.
  Routine dead = std::move(r.routine);
}

void Scheduler::Step(uint32_t index) {
  // Steps nest when a routine starts another, so the outer index has to come back afterwards for
  // Park to find the right record.
  int previous = current_;
  current_ = static_cast<int>(index);
  {
    Record& r = records_[index];
    r.running = true;
    r.parked = false;
    // The leaf is the innermost coroutine waiting; when it ends, its final awaiter passes control
    // to the routine that awaited it.
    std::coroutine_handle<> leaf = r.leaf;
    leaf.resume();
  }
  current_ = previous;
  Record& r = records_[index];  // records_ may have grown
  r.running = false;
  auto top = r.routine.handle();
  if (top.done()) {
    if (top.promise().error) {
      try {
        std::rethrow_exception(top.promise().error);
      } catch (const std::exception& e) {
        Thing* owner = FindThing(r.owner);
        log::Error("{}: routine failed: {}", owner ? owner->Path() : "(destroyed)", e.what());
      }
    }
    Free(index);
    return;
  }
  // Step cleared the flag before resuming and Park sets it again. If it is still false, the
  // routine suspended on some other awaitable and Due would never accept it.
  if (!r.parked) {
    Thing* owner = FindThing(r.owner);
    log::Error("{}: a routine waited on something that is not a routine wait",
               owner ? owner->Path() : "(destroyed)");
    Free(index);
    return;
  }
  if (r.stopped) Free(index);
}

void Scheduler::Park(std::coroutine_handle<> h, detail::WaitKind kind, double seconds) {
  if (current_ < 0) {
    log::Error("a routine wait was used outside a routine started with StartRoutine");
    return;
  }
  Record& r = records_[current_];
  const Clock& c = App::Current().clock();
  r.leaf = h;
  r.kind = kind;
  r.parked = true;
  r.parkedFrame = c.frameCount;
  r.parkedPass = pass_;
  // With a clock at 10.0, a wait of 0.5 seconds gives a wake time of 10.5.
  r.wake = kind == detail::WaitKind::RealTime ? c.unscaledTime + seconds : c.time + seconds;
}

bool Scheduler::Due(const Record& r) const {
  // A routine parked during this pass is held until a later one; end-of-frame and fixed-step waits
  // have no frame check to hold them back.
  if (!r.used || !r.parked || r.stopped || r.running || r.parkedPass == pass_) return false;
  const Clock& c = App::Current().clock();
  using detail::WaitKind;
  switch (r.kind) {
    case WaitKind::Frame:
      return c.frameCount > r.parkedFrame;
    case WaitKind::GameTime:
      return c.frameCount > r.parkedFrame && c.time >= r.wake - 1e-9;
    case WaitKind::RealTime:
      return c.frameCount > r.parkedFrame && c.unscaledTime >= r.wake - 1e-9;
    case WaitKind::EndOfFrame:
    case WaitKind::FixedStep:
      return true;
  }
  return false;
}

void Scheduler::Resume(unsigned kindMask) {
  ++pass_;
  // Slots added during the pass lie beyond n and are left for the next one.
  size_t n = records_.size();
  for (uint32_t i = 0; i < n; ++i) {
    Record& r = records_[i];
    if (!(kindMask & Bit(r.kind)) || !Due(r)) continue;
    Step(i);
  }
}

void Scheduler::Clear() {
  for (uint32_t i = 0; i < records_.size(); ++i)
    if (records_[i].used) Free(i);
}

}  // namespace kavel
