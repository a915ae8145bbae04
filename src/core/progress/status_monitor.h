#pragma once
// The flags of this run: what has happened, by key. A flag is the boolean true or a text (a name the player
// chose, say). The store is never saved: it starts empty at every launch and lasts until the app ends,
// across every stage change. Journal and naming components write names and marks into it; stage data
// writes plain true flags through the activators and SetInitialFlag.
//
// A key holds when it is present, its value is not false, and the value's text is neither "" nor "0". So
// true, "1" and any name hold; "", "0" and a missing key do not. Keys are compared case-sensitively.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/scene/app_static.h"

namespace kavel {

/// A flag's value: the boolean true or a text. Reading a missing key gives false.
using FlagValue = std::variant<bool, std::string>;

/// A value as log lines show it: True, False, or the text itself.
std::string FlagText(const FlagValue& value);

class StatusMonitor {
 public:
  /// The store, created empty on first use.
  static StatusMonitor& Instance();
  /// Forgets the store (logging that it does), so that the next use starts an empty one.
  static void Shutdown();

  /// The value under `key`, or false when it is absent.
  FlagValue operator[](std::string_view key) const;
  /// Stores `value` under `key`, replacing what was there. Writing false removes the key.
  void Set(std::string_view key, FlagValue value);
  /// Whether the key is present, whatever its value.
  bool HasKey(std::string_view key) const;
  /// Whether the key holds (see above).
  bool Holds(std::string_view key) const;
  /// One information line per entry, in key order.
  void LogFlags() const;
  size_t Count() const { return flags_.size(); }

  /// True when `ifFlag` is empty or holds, and `ifNotFlag` is empty or does not hold. Logs each key it
  /// tests, `ifFlag` first; the first failing test ends the check.
  static bool FlagsSatisfied(std::string_view ifFlag, std::string_view ifNotFlag);

 private:
  std::map<std::string, FlagValue, std::less<>> flags_;

  static inline AppStatic<std::unique_ptr<StatusMonitor>> instance{};
};

}  // namespace kavel
