// kavel-dev bench startup: the real game, started as a child process (the kavel beside kavel-dev) at
// 1280x720 on the offscreen driver with a fresh data folder, timed from the spawn to the line it prints
// once its first stage (the title) has been drawn. The median of several starts; the limit is 500 ms.
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kavel-dev/command.h"

extern char** environ;

namespace kavel::dev {
namespace {

constexpr int kStarts = 9;
constexpr double kLimitMs = 500;
constexpr double kGiveUpMs = 30000;  // a start that takes this long has hung
constexpr std::string_view kShownLine = "The first stage is on the screen";

using StartClock = std::chrono::steady_clock;

// One start: milliseconds to the line, or a negative number (with `why`) when it never came.
double TimeOneStart(const std::string& game, std::string& why) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavel-start-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return why = "no fresh data folder could be made", -1;
  struct RemoveAfter {
    std::string path;
    ~RemoveAfter() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } removeAfter{pattern};

  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return why = "no pipe", -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {game, "--verbose", "--size", "1280x720", "--data-dir", pattern};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  auto began = StartClock::now();
  int failed = posix_spawn(&child, game.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (failed) {
    ::close(pipe[0]);
    return why = fmt::format("{} could not be started: {}", game, std::strerror(failed)), -1;
  }
  std::string text;
  double ms = -1;
  for (;;) {
    double elapsed = std::chrono::duration<double, std::milli>(StartClock::now() - began).count();
    if (elapsed > kGiveUpMs) {
      why = "no stage showed within " + std::to_string(static_cast<int>(kGiveUpMs / 1000)) + " s";
      break;
    }
    pollfd p{pipe[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got <= 0) {
      why = "the game ended before any stage showed:\n" + text;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
    if (text.find(kShownLine) != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(StartClock::now() - began).count();
      break;
    }
  }
  ::close(pipe[0]);
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  return ms;
}

[[maybe_unused]] const bool kStartup = AddReport("startup", [](const std::string&) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string game = (self.parent_path() / "kavel").string();
  std::vector<double> ms;
  std::string why;
  TimeOneStart(game, why);  // warm up: the files into the page cache, the shaders into Mesa's cache
  for (int i = 0; i < kStarts; ++i) {
    double t = TimeOneStart(game, why);
    if (t < 0) {
      fmt::print(stderr, "startup: {}\n", why);
      return 1;
    }
    ms.push_back(t);
  }
  std::sort(ms.begin(), ms.end());
  double median = ms[ms.size() / 2];
  fmt::print("startup kavel {:.3f}\n", median);
  fmt::print("startup fastest {:.1f} ms, slowest {:.1f} ms of {} starts (limit {} ms)\n", ms.front(),
             ms.back(), kStarts, kLimitMs);
  return median <= kLimitMs ? 0 : 1;
});

}  // namespace
}  // namespace kavel::dev
