#pragma once
// Routines are C++20 coroutines started by a component:
//
//   Routine Fade(float seconds) {            // arguments by value; no capturing lambdas
//     for (float t = 0; t < seconds; t += clock::DeltaTime()) { ...; co_await NextFrame(); }
//     co_await Seconds(0.5f);
//   }
//   handle = StartRoutine(Fade(0.75f));
//
// A routine runs at once up to its first wait, and every wait lasts at least a frame. Awaiting another
// Routine runs it to its end first.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace kavel {

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::coroutine_handle<> continuation;
    std::exception_ptr error;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool Done() const { return !h_ || h_.done(); }

  // Awaiting a routine inside another: the inner one runs now, and the outer resumes when it ends.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> outer) noexcept {
    h_.promise().continuation = outer;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

  std::coroutine_handle<promise_type> handle() const { return h_; }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

/// Names a running routine so that it can be stopped; tests false once the routine has ended.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const;
  void Stop();
};

namespace detail {
enum class WaitKind { Frame, GameTime, RealTime, EndOfFrame, FixedStep };
/// Parks the routine being run until the wait is over.
void Park(std::coroutine_handle<> h, WaitKind kind, double seconds);
}  // namespace detail

struct WaitAwaiter {
  detail::WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::Park(h, kind, seconds); }
  void await_resume() const noexcept {}
};

/// Waits that many seconds of scaled game time (at least one frame).
inline WaitAwaiter Seconds(double s) { return {detail::WaitKind::GameTime, s}; }
/// Waits that many seconds of unscaled time (at least one frame).
inline WaitAwaiter RealSeconds(double s) { return {detail::WaitKind::RealTime, s}; }
/// Waits for the next frame's routine step.
inline WaitAwaiter NextFrame() { return {detail::WaitKind::Frame, 0}; }
/// Waits for the end of the frame, after drawing.
inline WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0}; }
/// Waits for the end of the next physics step.
inline WaitAwaiter FixedStep() { return {detail::WaitKind::FixedStep, 0}; }

}  // namespace kavel
