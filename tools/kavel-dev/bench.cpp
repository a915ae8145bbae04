// kavel-dev bench WORKLOAD: prints "WORKLOAD kavel MILLISECONDS", the median of several rounds.
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "kavel-dev/command.h"

namespace kavel::dev {
namespace {
std::map<std::string, std::function<Workload()>>& Workloads() {
  static std::map<std::string, std::function<Workload()>> w;
  return w;
}
}  // namespace

bool AddWorkload(const char* name, std::function<Workload()> prepare) {
  Workloads()[name] = std::move(prepare);
  return true;
}

}  // namespace kavel::dev

KAVEL_DEV_COMMAND(bench, "measures a workload and prints WORKLOAD kavel MILLISECONDS") {
  static std::string name;
  static int rounds = 15;
  cmd.add_option("workload", name, "the workload (or \"list\")")->required();
  cmd.add_option("--rounds", rounds, "measured rounds");
  return [] {
    auto& all = kavel::dev::Workloads();
    auto it = all.find(name);
    if (it == all.end()) {
      for (auto& [n, w] : all) fmt::print("{}\n", n);
      return name == "list" ? 0 : 2;
    }
    kavel::dev::Workload round = it->second();
    round();  // warm up
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) ms.push_back(round());
    std::sort(ms.begin(), ms.end());
    fmt::print("{} kavel {:.3f}\n", name, ms[ms.size() / 2]);
    return 0;
  };
}
