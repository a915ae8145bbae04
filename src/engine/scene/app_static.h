#pragma once
// App-wide values (the last trigger, the walk-prevent counter, single instances) live in an AppStatic, a
// static of their class that every new App resets, so that a test can restart the game in one process.
#include <functional>
#include <optional>
#include <utility>

namespace kavel {

namespace detail {
void RegisterAppStatic(std::function<void()> reset);
}
/// Resets every AppStatic to its initial value. The App calls this when it starts and when it ends.
void ResetAppStatics();

template <class T>
class AppStatic {
 public:
  template <class... A>
  explicit AppStatic(A&&... initial) : make_([=] { return T(initial...); }) {
    detail::RegisterAppStatic([this] { value_.reset(); });
  }
  T& get() {
    if (!value_) value_.emplace(make_());
    return *value_;
  }
  T& operator*() { return get(); }
  T* operator->() { return &get(); }
  AppStatic& operator=(T v) {
    get() = std::move(v);
    return *this;
  }

 private:
  std::function<T()> make_;
  std::optional<T> value_;
};

}  // namespace kavel
