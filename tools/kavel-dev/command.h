#pragma once
// kavel-dev's subcommands register themselves: one file per command.
//
//   KAVEL_DEV_COMMAND(check, "validates all content") {
//     auto* dir = cmd.add_option("--content", ...);
//     return [=] { ...; return 0; };   // the exit status; 0 means that all held
//   }
#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace kavel::dev {

using Run = std::function<int()>;
using Setup = Run (*)(CLI::App& cmd);

bool AddCommand(const char* name, const char* help, Setup setup);

/// A benchmark workload for `kavel-dev bench NAME`: returns the milliseconds of one measured round.
/// `bench` runs it several times and prints "NAME kavel MS", the median.
using Workload = std::function<double()>;
bool AddWorkload(const char* name, std::function<Workload()> prepare);

/// A workload too long to repeat (a playthrough, a process start): `bench NAME` runs it once, and it
/// prints its own "NAME kavel MS" line and whatever names the figure; it returns the exit status, 1 when
/// a figure misses its limit. `walk` is the walk asked for with --walk (for those that play one).
using Report = std::function<int(const std::string& walk)>;
bool AddReport(const char* name, Report report);

}  // namespace kavel::dev

#define KAVEL_DEV_COMMAND(NAME, HELP)                               \
  static ::kavel::dev::Run KavelDevSetup_##NAME(CLI::App& cmd);     \
  [[maybe_unused]] static const bool kavel_dev_##NAME =             \
      ::kavel::dev::AddCommand(#NAME, HELP, &KavelDevSetup_##NAME); \
  static ::kavel::dev::Run KavelDevSetup_##NAME([[maybe_unused]] CLI::App& cmd)
