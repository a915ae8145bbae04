#pragma once
// The analytics service. Events never leave the device: each one is a line of JSON appended to a
// size-bounded file in the data folder,
//
//   {"time":1767036000.25,"event":"scene_loaded","params":{"scene":"Meadow"}}
//
// and once the file would pass kMaxBytes its oldest lines are dropped, so it holds the newest events.
// Without a data folder (a test that set none) events reach only the observer.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavel::analytics {

inline constexpr std::string_view kFileName = "analytics.jsonl";
inline constexpr size_t kMaxBytes = 64 * 1024;

/// A named parameter: text, or a number.
struct Parameter {
  std::string name;
  std::variant<std::string, double> value;
};

struct Event {
  std::string name;
  std::vector<Parameter> parameters;
};

/// What the start-up check found.
enum class DependencyStatus {
  Available,
  NoDataFolder,      ///< no data folder is set
  FolderNotWritable  ///< the data folder refuses a file
};
std::string_view Describe(DependencyStatus status);

/// Whether the service can record: the data folder is set and takes a file. Writes (and removes) a
/// small probe file.
DependencyStatus CheckDependencies();

/// Records an event (and hands it to the observer, if any). A failed write is logged; the game goes on.
void LogEvent(std::string_view name, std::vector<Parameter> parameters = {});

/// Sees every event logged while it is set (tests; reset by every App).
using Observer = std::function<void(const Event&)>;
void SetObserver(Observer observer);

/// The recorded lines, oldest first (empty without a file).
std::vector<std::string> RecordedLines();

}  // namespace kavel::analytics
