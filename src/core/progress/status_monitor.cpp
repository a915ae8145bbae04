/*
 * A run-wide store of named flags, each a boolean or a text, reached through one instance that is
 * made on first use and again, empty, after Shutdown. Set and Holds decide what counts as set, and
 * FlagsSatisfied builds on Holds to test a pair of conditions.
 */
#include "core/progress/status_monitor.h"

#include "engine/scene/log.h"

namespace kavel {

std::string FlagText(const FlagValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  return std::get<std::string>(value);
}

StatusMonitor& StatusMonitor::Instance() {
  std::unique_ptr<StatusMonitor>& p = *instance;
  if (!p) p = std::make_unique<StatusMonitor>();
  return *p;
}

void StatusMonitor::Shutdown() {
  log::Info("Shutting down Status Monitor");
  instance->reset();
}

FlagValue StatusMonitor::operator[](std::string_view key) const {
  auto it = flags_.find(key);
  return it == flags_.end() ? FlagValue(false) : it->second;
}

void StatusMonitor::Set(std::string_view key, FlagValue value) {
  // False is stored as absence: setting it removes the flag, and HasKey then says no. An empty
  // text is stored like any other.
  if (const bool* b = std::get_if<bool>(&value); b && !*b) {
    if (auto it = flags_.find(key); it != flags_.end()) flags_.erase(it);
    return;
  }
  if (auto it = flags_.find(key); it != flags_.end()) {
    it->second = std::move(value);
  } else {
    flags_.emplace(std::string(key), std::move(value));
  }
}

bool StatusMonitor::HasKey(std::string_view key) const { return flags_.find(key) != flags_.end(); }

// An empty text and "0" do not hold, though HasKey finds them; any other text does, even "False".
bool StatusMonitor::Holds(std::string_view key) const {
  FlagValue v = (*this)[key];
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  const std::string& text = std::get<std::string>(v);
  return !text.empty() && text != "0";
}

void StatusMonitor::LogFlags() const {
  for (const auto& [key, value] : flags_) log::Info("Status Monitor log: {} = {}", key, FlagText(value));
}

// An empty name sets no condition, so two empty names give true.
bool StatusMonitor::FlagsSatisfied(std::string_view ifFlag, std::string_view ifNotFlag) {
  StatusMonitor& flags = Instance();
  const bool logging = log::InfoWanted();
  if (!ifFlag.empty()) {
    if (logging) log::Info("IfFlagString {}: {}", ifFlag, FlagText(flags[ifFlag]));
    if (!flags.Holds(ifFlag)) return false;
  }
  if (!ifNotFlag.empty()) {
    if (logging) log::Info("IfNotFlagString {}: {}", ifNotFlag, FlagText(flags[ifNotFlag]));
    if (flags.Holds(ifNotFlag)) return false;
  }
  return true;
}

}  // namespace kavel
