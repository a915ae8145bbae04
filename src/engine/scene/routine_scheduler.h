#pragma once
// The App's list of running routines. Internal to the scene folder.
#include <memory>
#include <vector>

#include "engine/scene/routine.h"
#include "engine/scene/thing.h"

namespace kavel {

class Component;

class Scheduler {
 public:
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  bool Alive(RoutineHandle handle) const;
  /// Stops every routine of the components of that object.
  void StopObject(ThingId object);
  void StopOwner(ThingId component);
  /// Resumes the routines whose wait of one of these kinds is over.
  void Resume(unsigned kindMask);
  void Park(std::coroutine_handle<> h, detail::WaitKind kind, double seconds);
  size_t Count() const { return live_; }
  void Clear();

  static unsigned Bit(detail::WaitKind k) { return 1u << static_cast<unsigned>(k); }

 private:
  struct Record {
    uint32_t generation = 1;
    bool used = false;
    ThingId owner, object;
    Routine routine;
    std::coroutine_handle<> leaf;
    detail::WaitKind kind = detail::WaitKind::Frame;
    double wake = 0;
    uint64_t parkedFrame = 0;
    uint64_t parkedPass = 0;
    bool parked = false, running = false, stopped = false;
  };
  void Step(uint32_t index);
  void Free(uint32_t index);
  bool Due(const Record& r) const;

  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  int current_ = -1;
  uint64_t pass_ = 1;
  size_t live_ = 0;
};

}  // namespace kavel
