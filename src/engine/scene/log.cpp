/*
 * Counts errors and warnings, prints messages to stderr and passes them to the registered sinks.
 * AddSink returns a token that owns the registration, and destroying the token removes the sink.
 * The number of sinks that want Info is kept alongside, so InfoWanted can answer without walking
 * them.
 */
#include "engine/scene/log.h"

#include <cstdio>
#include <map>

namespace kavel::log {
namespace {
struct SinkEntry {
  Sink sink;
  bool wantsInfo;
};
struct LogState {
  std::map<int, SinkEntry> sinks;
  int nextId = 1;
  bool verbose = false;
  int infoListeners = 0;
  int errors = 0;
  int warnings = 0;
};
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

SinkToken& SinkToken::operator=(SinkToken&& o) noexcept {
  if (this != &o) {
    this->~SinkToken();
    id_ = o.id_;
    // Zero marks a token that owns nothing, so destroying the moved-from token leaves the sink in
    // place.
    o.id_ = 0;
  }
  return *this;
}

SinkToken::~SinkToken() {
  if (id_ == 0) return;
  auto& s = State();
  auto it = s.sinks.find(id_);
  if (it != s.sinks.end()) {
    if (it->second.wantsInfo) --s.infoListeners;
    s.sinks.erase(it);
  }
  id_ = 0;
}

SinkToken AddSink(Sink sink, bool wantsInfo) {
  auto& s = State();
  // Ids start at 1 and are not reused, so a token cannot remove a later sink.
  int id = s.nextId++;
  s.sinks.emplace(id, SinkEntry{std::move(sink), wantsInfo});
  if (wantsInfo) ++s.infoListeners;
  return SinkToken(id);
}

void SetVerbose(bool verbose) { State().verbose = verbose; }
bool InfoWanted() { return State().verbose || State().infoListeners > 0; }
int ErrorCount() { return State().errors; }
int WarningCount() { return State().warnings; }

void Write(Level level, std::string_view text) {
  auto& s = State();
  if (level == Level::Error) ++s.errors;
  if (level == Level::Warning) ++s.warnings;
  // Info is printed only in verbose mode; warnings and errors are printed regardless.
  if (level != Level::Info || s.verbose) {
    const char* tag = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
  }
  // A sink may add or remove sinks; walk a snapshot of the ids.
  std::vector<int> ids;
  ids.reserve(s.sinks.size());
  for (auto& [id, e] : s.sinks) ids.push_back(id);
  for (int id : ids) {
    auto it = s.sinks.find(id);
    // Removed by an earlier sink during this message. Sinks added meanwhile are not in the
    // snapshot and first hear the next one.
    if (it == s.sinks.end()) continue;
    if (level == Level::Info && !it->second.wantsInfo) continue;
    // Copied, because a sink that removes itself would otherwise destroy the function while it
    // runs.
    Sink sink = it->second.sink;
    sink(level, text);
  }
}

}  // namespace kavel::log
