// kavel-dev killtest: the game killed with SIGKILL at random moments of play, and started again each time.
//
// First the whole book is played once without a kill (`walk all`), to learn the story's timeline: the
// moment each stage's walk begins, and a copy of the data folder taken at that moment (the game is stopped
// while it is copied). Then, for each kill, a moment is drawn at random over the whole story, start-up
// included. The game is started on the copy taken at the beginning of that stage, resumed and played on
// by touch (`walk finish`), and killed that far into the stage. A moment before the first stage kills a
// fresh game during its start-up instead.
//
// The children print each save of the progress as it begins (`--trace-saves`), before its text is
// written, so the tool knows what the file may hold: the text of the last save begun, or of the one before
// it when the kill cut the last one short. After each kill it checks the data folder: no damaged file, the
// records and their previous copies parse, the saved progress is one of those two texts. Then it starts
// the game again on that folder, presses Resume (`walk resume`), and the stage that opens must be the one
// that the saved progress names, read through the game's own machines.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/progress/journal_files.h"
#include "core/progress/persistent_state_machine.h"
#include "engine/data/data_folder.h"
#include "engine/data/json.h"
#include "engine/data/save_file.h"
#include "engine/data/scenes.h"
#include "engine/platform/window.h"
#include "engine/scene/app.h"
#include "kavel-dev/command.h"

extern char** environ;

namespace kavel::dev {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kPrefs = "prefs.json";
constexpr std::string_view kGameScene = "game";
constexpr std::string_view kProgressKey = PersistentStateMachine::KAVEL_DATA;
/// Wall seconds that one run may take at most: the whole book, and a kill run or a resume.
constexpr double kWholeBookSeconds = 3600;
constexpr double kRunSeconds = 600;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// "Name Otters" and "NameOtters" name one stage: spaces and case are left out.
std::string Squeeze(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// ---- the game's machines, as the game scene declares them ----

struct Machine {
  std::string defaultState;
  std::map<std::string, std::string> enables;  ///< state id -> the object it switches on ("" for none)
  std::map<std::string, std::string> inner;    ///< state id -> the saved key of the machine on that object
  std::map<std::string, std::set<std::string>> next;  ///< state id -> the states its transitions lead to
};
struct Machines {
  std::string rootKey;
  std::map<std::string, Machine> byKey;
};

// Reads the persistent machines below "GameStateMachine" from the game scene, loaded here without playing
// it: which state switches on which object, and which machine sits there.
std::optional<Machines> ReadMachines(const fs::path& scratch, std::string& error) {
  fs::create_directories(scratch);
  data::DataFolder::SetRoot(scratch.string());
  platform::WindowOptions video;
  video.video = platform::Video::Headless;
  auto window = platform::Window::Open(video, error);
  if (!window) return std::nullopt;
  App app;
  // The scene that the start scene opens, with the story's machines in it.
  if (!LoadScene(kGameScene, SceneMode::Replace)) {
    error = fmt::format("the scene \"{}\" could not be opened", kGameScene);
    return std::nullopt;
  }
  Object* root = app.FindObject("GameStateMachine");
  auto* top = root ? root->GetComponent<PersistentStateMachine>() : nullptr;
  if (!top) {
    error = "the game scene has no GameStateMachine with a PersistentStateMachine";
    return std::nullopt;
  }
  Machines out;
  out.rootKey = top->savedStateKey;
  for (PersistentStateMachine* m : root->GetComponentsInChildren<PersistentStateMachine>(true)) {
    // Only the machines of the story's tree: those in the stages are loaded with the stages.
    Machine& entry = out.byKey[m->savedStateKey];
    entry.defaultState = m->defaultState;
    for (const MachineState& s : m->states) {
      Object* on = s.enables.get();
      entry.enables[s.id] = on ? on->Name() : "";
      if (auto* below = on ? on->GetComponent<PersistentStateMachine>() : nullptr)
        entry.inner[s.id] = below->savedStateKey;
    }
    for (const MachineTransition& t : m->transitions)
      if (!t.from.empty()) entry.next[t.from].insert(t.to);
  }
  return out;
}

struct Expected {
  std::string stage;
  bool passedOn = false;  ///< through a chapter's end, on to the next chapter
};

// The stage that a resume of `record` opens, as the machines restore it: each machine takes its saved
// state (or its default), and the object that state switches on holds the next machine or is the stage.
// A state that switches nothing on is a chapter's end, which sends the machine above it on at once: when
// that machine can go on to one state only, the resume opens what that state opens. Nothing when the
// chain cannot be followed.
std::optional<Expected> StageOf(const Machines& machines, PersistentStateMachine::GameStatePsm record) {
  Expected out;
  for (int passes = 0; passes < 4; ++passes) {
    std::string key = machines.rootKey, parentKey, parentState;
    bool restart = false;
    for (int depth = 0; depth < 16 && !restart; ++depth) {
      auto m = machines.byKey.find(key);
      if (m == machines.byKey.end()) return std::nullopt;
      const std::string* saved = record.Find(key);
      std::string state = saved ? *saved : m->second.defaultState;
      if (auto inner = m->second.inner.find(state); inner != m->second.inner.end()) {
        parentKey = key;
        parentState = state;
        key = inner->second;
        continue;
      }
      auto on = m->second.enables.find(state);
      if (on == m->second.enables.end()) return std::nullopt;
      if (!on->second.empty()) {
        out.stage = on->second;
        return out;
      }
      auto parent = machines.byKey.find(parentKey);
      if (parentKey.empty() || parent == machines.byKey.end()) return std::nullopt;
      auto next = parent->second.next.find(parentState);
      if (next == parent->second.next.end() || next->second.size() != 1) return std::nullopt;
      record.Set(parentKey, *next->second.begin());
      out.passedOn = true;
      restart = true;
    }
    if (!restart) return std::nullopt;
  }
  return std::nullopt;
}

// ---- children ----

struct Child {
  pid_t pid = -1;
  fs::path log;
  size_t readTo = 0;
  std::string partial;
  Clock::time_point started;
  int status = -1;  ///< the exit status once it has ended; -1 while it runs or when killed
  bool ended = false;

  /// The lines it wrote since the last call.
  std::vector<std::string> NewLines() {
    std::vector<std::string> lines;
    std::ifstream in(log, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(readTo));
    std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    readTo += more.size();
    partial += more;
    size_t at;
    while ((at = partial.find('\n')) != std::string::npos) {
      lines.push_back(partial.substr(0, at));
      partial.erase(0, at + 1);
    }
    return lines;
  }
  /// Whether it has ended by itself (and reaps it).
  bool Ended() {
    if (ended) return true;
    int st = 0;
    if (waitpid(pid, &st, WNOHANG) != pid) return false;
    ended = true;
    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return true;
  }
  void Kill() {
    if (ended) return;
    ::kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    ended = true;
  }
};

std::optional<Child> Start(const std::vector<std::string>& args, const fs::path& log) {
  Child c;
  c.log = log;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int rc = posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  c.started = Clock::now();
  return c;
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// A stage's walk beginning: "walk: 12 s: Name Otters (name-otters)" gives "Name Otters".
std::optional<std::string> StageBegun(const std::string& line) {
  if (!line.starts_with("walk: ")) return std::nullopt;
  size_t s = line.find(" s: ");
  size_t open = line.rfind(" (");
  if (s == std::string::npos || open == std::string::npos || open < s || line.back() != ')')
    return std::nullopt;
  for (size_t i = 6; i < s; ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return std::nullopt;
  return line.substr(s + 4, open - s - 4);
}

void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from))
    if (e.is_regular_file())
      fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
}

// ---- what a killed game left ----

struct Left {
  std::optional<std::string> progress;  ///< the KAVEL_DATA text, if the preferences hold one
  int temporaries = 0;                  ///< writes the kill cut short
  std::vector<std::string> faults;
};

// Every record and previous copy in the folder must read whole, and nothing may have been set aside.
Left Inspect(const fs::path& folder) {
  Left left;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.find(".damaged") != std::string::npos) left.faults.push_back(name + " was set aside as damaged");
    if (name.ends_with(".tmp")) ++left.temporaries;
  }
  const std::string bak(data::kPreviousCopySuffix);
  for (const std::string& name : {std::string(kPrefs), std::string(kPrefs) + bak}) {
    if (!fs::exists(folder / name)) continue;
    auto v = json::Parse(Slurp(folder / name));
    if (!v || !v->Is(json::Value::Kind::Object)) {
      left.faults.push_back(name + " is not a JSON object");
      continue;
    }
    const json::Value* progress = v->Find(kProgressKey);
    if (!progress) continue;
    if (!progress->Is(json::Value::Kind::String) ||
        !PersistentStateMachine::GameStatePsm::FromJson(progress->text))
      left.faults.push_back(name + " holds saved progress that does not parse");
    else if (name == kPrefs)
      left.progress = progress->text;
  }
  for (std::string_view record : {AnimalNamePairs::kFileName, SectionsToShow::kFileName}) {
    for (const std::string& name : {std::string(record), std::string(record) + bak}) {
      if (!fs::exists(folder / name)) continue;
      std::string text = Slurp(folder / name);
      AnimalNamePairs names;
      SectionsToShow sections;
      bool ok = record == AnimalNamePairs::kFileName ? AnimalNamePairs::FromJson(text, names)
                                                     : SectionsToShow::FromJson(text, sections);
      if (!ok) left.faults.push_back(name + " does not parse: " + text.substr(0, 80));
    }
  }
  return left;
}

struct Checkpoint {
  double at;  ///< wall seconds after the first stage began, in the whole-book run
  std::string stage;
  fs::path folder;
};

struct Figures {
  int kills = 0, startupKills = 0, foundLast = 0, foundEarlier = 0, foundNone = 0, temporaries = 0;
  int resumesChecked = 0, resumesPassedOn = 0, resumesUnchecked = 0, checkpointResumes = 0;
  int draws = 0;                 ///< moments drawn, with those that fell after the book's end
  std::set<const void*> stages;  ///< the stages (by their beginning) that kills fell in
};

}  // namespace

KAVEL_DEV_COMMAND(killtest, "kills the game at random moments of play and checks that it resumes") {
  static int kills = 200;
  static uint64_t seed = 1;
  static bool keep = false;
  static double storySeconds = 0;
  cmd.add_option("--kills", kills, "how many times to kill the game");
  cmd.add_option("--story-seconds", storySeconds,
                 "kill only within the first this many wall seconds of the story (0: the whole book)");
  cmd.add_option("--seed", seed, "the random seed of the kill moments");
  cmd.add_flag("--keep", keep, "keep the work folder (it is kept anyway when a check fails)");
  return [] {
    const Clock::time_point began = Clock::now();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string pattern = (fs::temp_directory_path() / "kavel-killtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      fmt::print(stderr, "killtest: no work folder could be made\n");
      return 1;
    }
    const fs::path work = pattern;
    std::string error;
    std::optional<Machines> machines = ReadMachines(work / "machines", error);
    if (!machines) {
      fmt::print(stderr, "killtest: {}\n", error);
      return 1;
    }
    bool failed = false;
    auto fail = [&](const std::string& why, const fs::path& log) {
      fmt::print(stderr, "killtest: {}\n", why);
      if (!log.empty()) {
        std::string text = Slurp(log);
        fmt::print(stderr, "--- {} (last lines) ---\n{}\n", log.string(),
                   text.substr(text.size() > 3000 ? text.size() - 3000 : 0));
      }
      fmt::print(stderr, "killtest: the work folder {} is kept\n", work.string());
      failed = true;
      return 1;
    };
    auto walk = [&](const char* name, const fs::path& data) {
      return std::vector<std::string>{self, "walk", name, "--data-dir", data.string(), "--trace-saves"};
    };

    // The whole book once, copying the data folder at the beginning of each stage's walk.
    fmt::print("killtest: playing the whole book once to learn its timeline\n");
    std::vector<Checkpoint> checkpoints;
    double startup = 0, length = 0;
    {
      fs::path data = work / "whole";
      fs::create_directories(data);
      auto child = Start(walk("all", data), work / "whole.log");
      if (!child) return fail("the game could not be started", {});
      Clock::time_point first{};
      while (!child->Ended()) {
        for (const std::string& line : child->NewLines()) {
          auto stage = StageBegun(line);
          if (!stage) continue;
          // Stopped while its folder is copied, so that the copy is the stage as it begins.
          ::kill(child->pid, SIGSTOP);
          if (checkpoints.empty()) {
            first = Clock::now();
            startup = Since(child->started);
          }
          fs::path copy = work / fmt::format("stage{:02}", checkpoints.size());
          CopyFolder(data, copy);
          checkpoints.push_back({Since(first), *stage, copy});
          ::kill(child->pid, SIGCONT);
        }
        if (storySeconds > 0 && !checkpoints.empty() && Since(first) > storySeconds) {
          child->Kill();
          break;
        }
        if (Since(child->started) > kWholeBookSeconds) {
          child->Kill();
          return fail("the whole book did not end in time", child->log);
        }
        Pause();
      }
      child->NewLines();
      length = Since(first);
      if (storySeconds > 0 && length > storySeconds) {
        length = storySeconds;
      } else if (child->status != 0 || checkpoints.empty()) {
        return fail("the whole book did not play to its end", child->log);
      }
    }
    fmt::print("killtest: start-up {:.1f} s, then {} stages in {:.1f} s\n", startup, checkpoints.size(),
               length);

    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> moment(-startup, length);
    Figures figures;
    for (int k = 0; k < kills && !failed; ++k) {
      const double at = moment(random);
      ++figures.draws;
      const fs::path data = work / fmt::format("kill{:03}", k);
      const fs::path log = work / fmt::format("kill{:03}.log", k);
      // The stage whose beginning comes last before the moment, and how far into it the kill falls.
      const Checkpoint* from = nullptr;
      for (const Checkpoint& c : checkpoints)
        if (c.at <= at) from = &c;
      std::optional<std::string> before;
      if (from) {
        CopyFolder(from->folder, data);
        before = Inspect(data).progress;
      } else {
        fs::create_directories(data);
      }
      auto child = Start(walk(from ? "finish" : "all", data), log);
      if (!child) return fail("the game could not be started", {});
      const double delay = from ? at - from->at : at + startup;
      std::vector<std::string> saves;
      std::optional<Clock::time_point> clockFrom;
      if (!from) clockFrom = child->started;
      bool endedFirst = false;
      for (;;) {
        for (const std::string& line : child->NewLines()) {
          if (line.starts_with("save: ")) saves.push_back(line.substr(6));
          auto stage = StageBegun(line);
          if (stage && from && !clockFrom) {
            // Resumed from the copy: the stage that opens must be the one it was copied in.
            if (Squeeze(*stage) != Squeeze(from->stage)) {
              child->Kill();
              return fail(
                  fmt::format("resumed from the copy taken in {}, the game opened {}", from->stage, *stage),
                  log);
            }
            ++figures.checkpointResumes;
            clockFrom = Clock::now();
          }
        }
        if (clockFrom && Since(*clockFrom) >= delay) break;
        if (child->Ended()) {
          endedFirst = true;
          break;
        }
        if (Since(child->started) > kRunSeconds) {
          child->Kill();
          return fail("a run took too long", log);
        }
        Pause();
      }
      if (endedFirst) {
        child->NewLines();
        // The story ended before the moment came: only the end of the book may do that.
        if (child->status != 0)
          return fail(fmt::format("the game ended by itself (status {})", child->status), log);
        // The moment fell after the end of this run's book (it played faster than the first): draw again.
        --k;
        if (figures.draws > 2 * kills + 10)
          return fail("the book keeps ending before the moments drawn", log);
        continue;
      }
      child->Kill();
      for (const std::string& line : child->NewLines())
        if (line.starts_with("save: ")) saves.push_back(line.substr(6));
      ++figures.kills;
      if (!from) ++figures.startupKills;
      figures.stages.insert(from);

      Left left = Inspect(data);
      if (!left.faults.empty())
        return fail(fmt::format("after kill {}: {}", k, fmt::join(left.faults, "; ")), log);
      figures.temporaries += left.temporaries;
      // What the file may hold: the last save begun, or the one before it (the file's text before the run
      // when there was at most one).
      std::optional<std::string> last = saves.empty() ? before : std::optional(saves.back());
      std::optional<std::string> earlier = saves.size() >= 2   ? std::optional(saves[saves.size() - 2])
                                           : saves.size() == 1 ? before
                                                               : std::nullopt;
      const char* found = nullptr;
      if (left.progress == last) {
        found = left.progress ? "the last save" : "no progress, as none was saved";
        left.progress ? ++figures.foundLast : ++figures.foundNone;
      } else if (!saves.empty() && left.progress == earlier) {
        found = "the save before the last (the last was cut short)";
        ++figures.foundEarlier;
      } else {
        return fail(
            fmt::format("after kill {} the saved progress is {}, which is neither the last save ({}) nor "
                        "the one before it ({})",
                        k, left.progress.value_or("(none)"), last.value_or("(none)"),
                        earlier.value_or("(none)")),
            log);
      }

      // Started again on what it left, Resume must open the stage that the saved progress names.
      std::optional<Expected> want;
      if (left.progress) {
        want = StageOf(*machines, *PersistentStateMachine::GameStatePsm::FromJson(*left.progress));
        if (!want) {
          ++figures.resumesUnchecked;
          fmt::print("kill {:3}: the saved progress {} names no stage to compare with\n", k, *left.progress);
        }
      }
      const fs::path resumeLog = work / fmt::format("resume{:03}.log", k);
      auto again = Start({self, "walk", "resume", "--data-dir", data.string()}, resumeLog);
      if (!again) return fail("the game could not be started again", {});
      while (!again->Ended()) {
        if (Since(again->started) > kRunSeconds) {
          again->Kill();
          return fail("the resume took too long", resumeLog);
        }
        Pause();
      }
      std::string resumed, text = Slurp(resumeLog);
      bool nothing = text.find("walk: nothing to resume") != std::string::npos;
      if (size_t p = text.find("walk: resumed in "); p != std::string::npos)
        resumed = text.substr(p + 17, text.find('\n', p) - p - 17);
      if (again->status != 0) return fail(fmt::format("after kill {} the game did not resume", k), resumeLog);
      if (left.progress && nothing)
        return fail(fmt::format("after kill {} progress was saved but Resume found nothing", k), resumeLog);
      if (!left.progress && !nothing)
        return fail(fmt::format("after kill {} nothing was saved but Resume opened {}", k, resumed),
                    resumeLog);
      if (want && Squeeze(want->stage) != Squeeze(resumed))
        return fail(fmt::format("after kill {} Resume opened {}, but the saved progress names {}{}", k,
                                resumed, want->stage, want->passedOn ? " (past its chapter's end)" : ""),
                    resumeLog);
      if (want) ++figures.resumesChecked;
      if (want && want->passedOn) ++figures.resumesPassedOn;
      fmt::print("kill {:3} at {:6.1f} s ({}{:.1f} s in): {} saves begun, the file holds {}; {}\n", k, at,
                 from ? from->stage + ", " : "start-up, ", delay, saves.size(), found,
                 left.progress ? "resumed in " + resumed : std::string("nothing to resume"));
      std::fflush(stdout);  // a line per kill as it happens, also into a file
      if (!keep) {
        std::error_code ec;
        fs::remove_all(data, ec);
      }
    }
    if (failed) return 1;

    fmt::print("killtest: {} kills ({} during start-up) in {} of the {} stages in {:.0f} s\n", figures.kills,
               figures.startupKills, figures.stages.size() - figures.stages.count(nullptr),
               checkpoints.size(), Since(began));
    fmt::print(
        "killtest: the file held the last save {} times, the one before it {} times, nothing yet {} times; "
        "{} writes were cut short (a .tmp left beside the file)\n",
        figures.foundLast, figures.foundEarlier, figures.foundNone, figures.temporaries);
    fmt::print(
        "killtest: {} resumes opened the stage that the saved progress names ({} of them past a chapter's "
        "end, in the next chapter), {} named none to compare with; {} resumes from a stage's beginning "
        "opened that stage\n",
        figures.resumesChecked, figures.resumesPassedOn, figures.resumesUnchecked, figures.checkpointResumes);
    if (!keep) {
      std::error_code ec;
      fs::remove_all(work, ec);
    } else {
      fmt::print("killtest: the work folder is {}\n", work.string());
    }
    return 0;
  };
}

}  // namespace kavel::dev
