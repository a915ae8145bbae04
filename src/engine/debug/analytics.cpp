/*
 * Records analytics events as JSON lines in the data folder. LogEvent passes each event to the
 * log, then to the observer, then through Line to the bounded file, which RecordedLines reads
 * back. CheckDependencies tells beforehand whether that file can be written.
 */
#include "engine/debug/analytics.h"

#include <chrono>

#include "engine/data/data_folder.h"
#include "engine/data/json.h"
#include "engine/debug/bounded_file.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::analytics {

namespace {
AppStatic<Observer> observer{Observer()};
constexpr std::string_view kProbeName = "analytics.probe";

std::string Line(const Event& e) {
  json::Value params = json::Value::Object();
  for (const Parameter& p : e.parameters) {
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      params.members.emplace_back(p.name, json::Value::String(*text));
    } else {
      // A number is built by hand from its kind and its text, so the format chosen here is what
      // ends up in the file.
      json::Value n;
      n.kind = json::Value::Kind::Number;
      n.text = fmt::format("{}", std::get<double>(p.value));
      params.members.emplace_back(p.name, std::move(n));
    }
  }
  json::Value root = json::Value::Object();
  // The time is taken when the line is built, in seconds since the epoch, and written with two
  // decimals.
  double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  json::Value time;
  time.kind = json::Value::Kind::Number;
  time.text = fmt::format("{:.2f}", now);
  root.members.emplace_back("time", std::move(time));
  root.members.emplace_back("event", json::Value::String(e.name));
  root.members.emplace_back("params", std::move(params));
  return json::Write(root);
}
}  // namespace

std::string_view Describe(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::NoDataFolder:
      return "UnavailableNoDataFolder";
    case DependencyStatus::FolderNotWritable:
      return "UnavailableFolderNotWritable";
  }
  // Reached only by a value outside the enum.
  return "Unknown";
}

DependencyStatus CheckDependencies() {
  // Tested first, so that an unset folder is told apart from one that refuses the write.
  if (data::DataFolder::Root().empty()) return DependencyStatus::NoDataFolder;
  if (!data::DataFolder::WriteText(kProbeName, "ok")) return DependencyStatus::FolderNotWritable;
  data::DataFolder::Delete(kProbeName);
  return DependencyStatus::Available;
}

void LogEvent(std::string_view name, std::vector<Parameter> parameters) {
  Event e{std::string(name), std::move(parameters)};
  // The parameter text is built only when the log wants it, as in " scene=Meadow" for one
  // parameter.
  if (log::InfoWanted()) {
    std::string params;
    for (const Parameter& p : e.parameters)
      params += std::visit([&](const auto& v) { return fmt::format(" {}={}", p.name, v); }, p.value);
    log::Info("Analytics event {}{}", e.name, params);
  }
  // Must stay ahead of the folder check, or an observer would see nothing when no folder is set.
  if (*observer) (*observer)(e);
  if (data::DataFolder::Root().empty()) return;
  AppendBounded(kFileName, Line(e), kMaxBytes);
}

void SetObserver(Observer o) { *observer = std::move(o); }

std::vector<std::string> RecordedLines() { return ReadLines(kFileName); }

}  // namespace kavel::analytics
