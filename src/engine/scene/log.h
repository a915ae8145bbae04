#pragma once
// The engine log. Information lines are only formatted when somebody listens (--verbose, or a sink that
// asked for them); warnings and errors always are. Booleans read True and False, floats take their
// shortest form.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace kavel::log {

enum class Level { Info, Warning, Error };

/// A listener of log lines. Sinks are added for the life of an owner token and removed with it.
using Sink = std::function<void(Level, std::string_view)>;

class SinkToken {
 public:
  SinkToken() = default;
  explicit SinkToken(int id) : id_(id) {}
  SinkToken(SinkToken&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  SinkToken& operator=(SinkToken&& o) noexcept;
  ~SinkToken();

 private:
  int id_ = 0;
};

/// Adds a listener; `wantsInfo` makes information lines get formatted for it.
[[nodiscard]] SinkToken AddSink(Sink sink, bool wantsInfo);
/// Prints information lines to standard error too (the game's --verbose).
void SetVerbose(bool verbose);
bool InfoWanted();
void Write(Level level, std::string_view text);
/// Errors and warnings written since the process started; walkthroughs and tests read these.
int ErrorCount();
int WarningCount();

namespace detail {
struct TitleBool {
  bool value;
};
template <class T>
decltype(auto) Wrap(T&& v) {
  if constexpr (std::is_same_v<std::decay_t<T>, bool>) {
    return TitleBool{v};
  } else {
    return std::forward<T>(v);
  }
}
template <class T>
using Wrapped = decltype(Wrap(std::declval<T>()));
}  // namespace detail

template <class... A>
void Info(fmt::format_string<detail::Wrapped<A>...> f, A&&... a) {
  if (!InfoWanted()) return;
  Write(Level::Info, fmt::format(fmt::runtime(fmt::string_view(f)), detail::Wrap(std::forward<A>(a))...));
}
template <class... A>
void Warning(fmt::format_string<detail::Wrapped<A>...> f, A&&... a) {
  Write(Level::Warning, fmt::format(fmt::runtime(fmt::string_view(f)), detail::Wrap(std::forward<A>(a))...));
}
template <class... A>
void Error(fmt::format_string<detail::Wrapped<A>...> f, A&&... a) {
  Write(Level::Error, fmt::format(fmt::runtime(fmt::string_view(f)), detail::Wrap(std::forward<A>(a))...));
}

}  // namespace kavel::log

template <>
struct fmt::formatter<kavel::log::detail::TitleBool> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(kavel::log::detail::TitleBool b, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(b.value ? "True" : "False", ctx);
  }
};
