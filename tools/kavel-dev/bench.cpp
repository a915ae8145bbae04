// kavel-dev bench WORKLOAD: prints "WORKLOAD kavel MILLISECONDS", the median of several rounds (or, for a
// report such as a playthrough, of what it measured in its one run).
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kavel-dev/command.h"

namespace kavel::dev {
namespace {
// Keeps named workloads and reports in two registries and runs the one the command line names.
// Initializers of namespace-scope constants fill the maps, so each map is a function-local static,
// built on first use whatever order the source files initialize in.
std::map<std::string, std::function<Workload()>>& Workloads() {
  static std::map<std::string, std::function<Workload()>> w;
  return w;
}
std::map<std::string, Report>& Reports() {
  static std::map<std::string, Report> r;
  return r;
}
}  // namespace

// Returns true so that a constant's initializer can make the call; registering a name again
// replaces its entry.
bool AddWorkload(const char* name, std::function<Workload()> prepare) {
  Workloads()[name] = std::move(prepare);
  return true;
}

bool AddReport(const char* name, Report report) {
  Reports()[name] = std::move(report);
  return true;
}

}  // namespace kavel::dev

KAVEL_DEV_COMMAND(bench, "measures a workload and prints WORKLOAD kavel MILLISECONDS") {
  // Static, because the options and the returned lambda use these after this body has returned.
  static std::string name;
  static int rounds = 15;
  static std::string walk = "all";
  cmd.add_option("workload", name, "the workload (or \"list\")")->required();
  cmd.add_option("--rounds", rounds, "measured rounds");
  cmd.add_option("--walk", walk, "the walk that frame, exit and memory play (all: the whole book)");
  return [] {
    auto& all = kavel::dev::Workloads();
    auto& reports = kavel::dev::Reports();
    // A report wins over a workload of the same name and ignores the round count.
    if (auto r = reports.find(name); r != reports.end()) return r->second(walk);
    auto it = all.find(name);
    if (it == all.end()) {
      std::vector<std::string> names;
      for (auto& [n, w] : all) names.push_back(n);
      for (auto& [n, r] : reports) names.push_back(n);
      std::sort(names.begin(), names.end());
      for (auto& n : names) fmt::print("{}\n", n);
      return name == "list" ? 0 : 2;
    }
    // Setup runs only for the chosen workload, outside the measured rounds.
    kavel::dev::Workload round = it->second();
    round();  // warm up
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) ms.push_back(round());
    std::sort(ms.begin(), ms.end());
    // Of 15 rounds this takes ms[7]; an even count gives the upper middle value, ms[2] of 4.
    fmt::print("{} kavel {:.3f}\n", name, ms[ms.size() / 2]);
    return 0;
  };
}
