// kavel-dev: the developers' tool. Not part of the game.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "kavel-dev/command.h"

namespace kavel::dev {
namespace {
// Keeps a table of subcommands sorted by name, runs every setup before parsing so its options
// exist, then exits with the chosen command's result.
struct Entry {
  const char* help;
  Setup setup;
};
std::map<std::string, Entry>& Commands() {
  // Built on first use, so AddCommand works from another file's static initializer in whatever
  // order those run.
  static std::map<std::string, Entry> c;
  return c;
}
}  // namespace

bool AddCommand(const char* name, const char* help, Setup setup) {
  // A name added twice keeps the later entry.
  Commands()[name] = {help, setup};
  return true;
}

}  // namespace kavel::dev

int main(int argc, char** argv) {
  CLI::App app("kavel-dev: checks, lists, walks and measures the game", "kavel-dev");
  app.require_subcommand(1);
  std::vector<std::pair<CLI::App*, kavel::dev::Run>> runs;
  for (auto& [name, entry] : kavel::dev::Commands()) {
    CLI::App* sub = app.add_subcommand(name, entry.help);
    runs.emplace_back(sub, entry.setup(*sub));
  }
  // Returns from main itself on --help or bad arguments.
  CLI11_PARSE(app, argc, argv);
  for (auto& [sub, run] : runs)
    if (sub->parsed()) return run();
  return 2;
}
