// The playthrough figures, at 1280x720 on the offscreen driver (Mesa's software renderer unless a GPU is
// asked for). Each plays a walk (the whole book unless --walk names another) once, as `walk` does, timing
// every frame with its drawing finished, and prints every figure of the run; its own figures decide the
// exit status.
//
//   frame   per stage, the median frame and the median of its game logic (the frame less its drawing),
//           and the most draw calls in any one frame; the figure is the worst stage's median frame
//   exit    per stage change by an exit loaded ahead, the longest frame from the bars closing to the
//           next stage's own exits loaded ahead; the figure is the worst change's
//   memory  the peak resident memory of the process and the peak bytes of the textures alive at once
//
// A frame's game logic is all of App::Frame but the draw phase; the drawing is that phase, the present
// and the wait for the GPU (glFinish), so the figure holds on a GPU that is no faster than this one.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/data/data_folder.h"
#include "engine/data/file_reads.h"
#include "engine/data/scenes.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_bytes.h"
#include "engine/scene/app.h"
#include "engine/sound/sound.h"
#include "kavel-dev/command.h"
#include "kavel-dev/player.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// The limits, in milliseconds and bytes.
constexpr double kFrameLimitMs = 14;
constexpr double kLogicLimitMs = 1;
constexpr int kDrawCallLimit = 100;
constexpr double kExitLimitMs = 33;
constexpr double kPeakMemoryLimitMiB = 350;
constexpr double kTextureLimitMiB = 128;

// The frames that count towards a stage change, around the first frame the new stage shows: the blink
// closing and staying closed before it (two times 0.2 s at 60 frames a second, with room), and the
// loading ahead of its own exits after it (which starts a frame after the stage first shows).
constexpr int kExitFramesBefore = 30;
constexpr int kExitFramesAfter = 60;
// How often the resident memory is read, in frames (it is a file read; the peak comes from the kernel).
constexpr int kMemoryEveryFrames = 30;

using ProbeClock = std::chrono::steady_clock;

// The draw phase's start and end, for telling drawing from game logic. Inert unless a bench plays.
struct DrawProbe {
  static inline bool on = false;
  static inline ProbeClock::time_point began;
  static inline double ms = 0;  ///< the last frame's draw phase, the GPU's work finished
};

class DrawStartProbe final : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Draw}; }
  void Run(Phase) override {
    if (DrawProbe::on) DrawProbe::began = ProbeClock::now();
  }
};
class DrawEndProbe final : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Draw}; }
  void Run(Phase) override {
    if (!DrawProbe::on) return;
    render::FinishDrawing();
    DrawProbe::ms = std::chrono::duration<double, std::milli>(ProbeClock::now() - DrawProbe::began).count();
  }
};
KAVEL_SYSTEM(DrawStartProbe, -1000000);
KAVEL_SYSTEM(DrawEndProbe, 1000000);

struct FrameRecord {
  double ms = 0;     ///< the whole frame
  double logic = 0;  ///< the frame less its drawing
  int drawCalls = 0;
  int stage = -1;  ///< index into Run::stages; -1 before any stage shows
};

struct StageChange {
  int frame = 0;  ///< the first frame the new stage shows
  int from = -1, to = -1;
  bool preloaded = true;  ///< no stage file was read as it came in
};

struct Run {
  std::vector<std::string> stages;  ///< in the order they first showed
  std::vector<FrameRecord> frames;
  std::vector<StageChange> changes;
  size_t peakTextureBytes = 0;
  int peakTextureStage = -1;
  size_t peakRssKiB = 0;  ///< the kernel's high-water mark
  int peakRssStage = -1;  ///< where the sampled resident memory stood highest
  std::string failure;
};

size_t ProcStatusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(field)) return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10);
  return 0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double MiB(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Plays the walk as `kavel-dev walk` does (a fresh data folder, silent sound on the game's clock), in an
// offscreen window, and records every frame.
Run Play(const std::string& walkName) {
  Run run;
  std::string scene;
  if (!FindWalk(walkName, &scene)) {
    run.failure = fmt::format("no walkthrough named \"{}\"", walkName);
    return run;
  }
  // Mesa's software renderer: the figures are set for it, and a machine's GPU would make them meaningless.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  std::string pattern = (std::filesystem::temp_directory_path() / "kavel-bench-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (!made) {
    run.failure = "no fresh data folder could be made";
    return run;
  }
  std::string fresh = made;
  struct RemoveAfter {
    std::string path;
    ~RemoveAfter() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } removeAfter{fresh};
  data::DataFolder::SetRoot(fresh);

  platform::WindowOptions video;
  video.size = {1280, 720};
  video.video = platform::Video::Offscreen;
  video.vsync = false;
  std::string error;
  auto window = platform::Window::Open(video, error);
  if (!window) {
    run.failure = error;
    return run;
  }
  {
    App app;
    Sound::Get().SetOutput(Sound::Output::None);
    PlayerOptions options;
    std::map<std::string, int> index;
    std::string shown;
    std::vector<size_t> readsAt;  ///< the count of file reads at the end of each frame
    size_t highestRss = 0;
    Player* playing = nullptr;
    options.onFrame = [&](double ms) {
      FrameRecord f;
      f.ms = ms;
      f.logic = std::max(0.0, ms - DrawProbe::ms);
      f.drawCalls = render::Renderers().stats().drawCalls;
      std::string name = walk::StageName(*playing);
      int frame = static_cast<int>(run.frames.size());
      if (!name.empty()) {
        auto [it, added] = index.try_emplace(name, static_cast<int>(run.stages.size()));
        if (added) run.stages.push_back(name);
        f.stage = it->second;
        if (name != shown && !shown.empty()) {
          // A stage that came from the cache reads no stage file as it comes in; reads older than the
          // window do not count, as a stage's own preloading is long over by the time it is left.
          size_t before = readsAt[std::max(0, frame - kExitFramesBefore)];
          size_t reads = data::FileReads::Count() - before;
          std::vector<std::string> names = data::FileReads::Names();
          names.erase(names.begin(), names.end() - static_cast<long>(std::min(reads, names.size())));
          bool readStage = std::any_of(names.begin(), names.end(), [](const std::string& n) {
            return n.find("/stages/") != std::string::npos;
          });
          run.changes.push_back({frame, index[shown], f.stage, !readStage});
        }
        shown = name;
      }
      readsAt.push_back(data::FileReads::Count());
      run.frames.push_back(f);
      size_t textures = render::LiveTextureBytes();
      if (textures > run.peakTextureBytes) run.peakTextureBytes = textures, run.peakTextureStage = f.stage;
      if (frame % kMemoryEveryFrames == 0) {
        size_t rss = ProcStatusKiB("VmRSS:");
        if (rss > highestRss) highestRss = rss, run.peakRssStage = f.stage;
      }
    };
    Player player(app, options, window.get());
    playing = &player;
    std::vector<std::string> scenes = SceneList();
    std::string start = !scene.empty() ? scene : scenes.empty() ? "" : scenes.front();
    if (start.empty() || !LoadScene(start, SceneMode::Replace)) {
      run.failure = "the first scene could not be opened";
      return run;
    }
    DrawProbe::on = true;
    RunWalk(walkName, player);
    DrawProbe::on = false;
    if (player.Failed()) run.failure = player.Failure();
  }
  run.peakRssKiB = ProcStatusKiB("VmHWM:");
  return run;
}

std::string StageOf(const Run& run, int stage) { return stage < 0 ? "(none)" : run.stages[stage]; }

// Prints every figure of the run; returns whether those of `workload` held.
bool Report(const Run& run, const std::string& workload) {
  bool held = true;
  // frame
  struct StageFigures {
    double median = 0, logic = 0;
    int drawCalls = 0, frames = 0;
  };
  std::vector<StageFigures> figures(run.stages.size());
  {
    std::vector<std::vector<double>> ms(run.stages.size()), logic(run.stages.size());
    for (const FrameRecord& f : run.frames) {
      if (f.stage < 0) continue;
      ms[f.stage].push_back(f.ms);
      logic[f.stage].push_back(f.logic);
      figures[f.stage].drawCalls = std::max(figures[f.stage].drawCalls, f.drawCalls);
    }
    for (size_t s = 0; s < figures.size(); ++s)
      figures[s] = {Median(ms[s]), Median(logic[s]), figures[s].drawCalls, static_cast<int>(ms[s].size())};
  }
  int worst = -1, worstLogic = -1, mostCalls = -1;
  for (int s = 0; s < static_cast<int>(figures.size()); ++s) {
    fmt::print("stage {:<20} frames {:>6}  median {:6.2f} ms  logic {:5.2f} ms  draw calls at most {}\n",
               run.stages[s], figures[s].frames, figures[s].median, figures[s].logic, figures[s].drawCalls);
    if (worst < 0 || figures[s].median > figures[worst].median) worst = s;
    if (worstLogic < 0 || figures[s].logic > figures[worstLogic].logic) worstLogic = s;
    if (mostCalls < 0 || figures[s].drawCalls > figures[mostCalls].drawCalls) mostCalls = s;
  }
  if (worst >= 0) {
    fmt::print("frame kavel {:.3f}\n", figures[worst].median);
    fmt::print("frame worst scene {} (limit {} ms)\n", run.stages[worst], kFrameLimitMs);
    fmt::print("frame logic kavel {:.3f} in {} (limit {} ms)\n", figures[worstLogic].logic,
               run.stages[worstLogic], kLogicLimitMs);
    fmt::print("frame draw calls {} in {} (limit {})\n", figures[mostCalls].drawCalls, run.stages[mostCalls],
               kDrawCallLimit);
    if (workload == "frame")
      held = figures[worst].median <= kFrameLimitMs && figures[worstLogic].logic <= kLogicLimitMs &&
             figures[mostCalls].drawCalls <= kDrawCallLimit;
  }

  // exit
  double worstExit = -1;
  const StageChange* worstChange = nullptr;
  int preloaded = 0;
  std::vector<double> exits;
  for (const StageChange& c : run.changes) {
    int from = std::max(0, c.frame - kExitFramesBefore);
    int to = std::min(static_cast<int>(run.frames.size()), c.frame + kExitFramesAfter);
    double longest = 0;
    for (int i = from; i < to; ++i) longest = std::max(longest, run.frames[i].ms);
    fmt::print("exit {} -> {}{}: longest frame {:.2f} ms\n", StageOf(run, c.from), StageOf(run, c.to),
               c.preloaded ? "" : " (not loaded ahead)", longest);
    if (!c.preloaded) continue;
    ++preloaded;
    exits.push_back(longest);
    if (longest > worstExit) worstExit = longest, worstChange = &c;
  }
  if (worstChange) {
    fmt::print("exit kavel {:.3f}\n", worstExit);
    fmt::print(
        "exit worst change {} -> {} of {} loaded ahead, median of their longest {:.2f} ms (limit {} ms)\n",
        StageOf(run, worstChange->from), StageOf(run, worstChange->to), preloaded, Median(exits),
        kExitLimitMs);
    if (workload == "exit") held = worstExit <= kExitLimitMs;
  }

  // memory
  fmt::print("memory peak resident {:.1f} MiB, highest where sampled in {} (limit {} MiB)\n",
             run.peakRssKiB / 1024.0, StageOf(run, run.peakRssStage), kPeakMemoryLimitMiB);
  fmt::print("memory peak textures {:.1f} MiB in {} (limit {} MiB)\n", MiB(run.peakTextureBytes),
             StageOf(run, run.peakTextureStage), kTextureLimitMiB);
  if (workload == "memory")
    held = run.peakRssKiB / 1024.0 <= kPeakMemoryLimitMiB && MiB(run.peakTextureBytes) <= kTextureLimitMiB;
  return held;
}

int PlayAndReport(const std::string& workload, const std::string& walkName) {
  auto began = ProbeClock::now();
  Run run = Play(walkName);
  if (!run.failure.empty()) {
    fmt::print(stderr, "{}: the walk {} failed: {}\n", workload, walkName, run.failure);
    return 1;
  }
  double seconds = std::chrono::duration<double>(ProbeClock::now() - began).count();
  fmt::print("{}: walk {} played {} frames in {:.0f} s\n", workload, walkName, run.frames.size(), seconds);
  return Report(run, workload) ? 0 : 1;
}

[[maybe_unused]] const bool kFrame =
    AddReport("frame", [](const std::string& walk) { return PlayAndReport("frame", walk); });
[[maybe_unused]] const bool kExit =
    AddReport("exit", [](const std::string& walk) { return PlayAndReport("exit", walk); });
[[maybe_unused]] const bool kMemory =
    AddReport("memory", [](const std::string& walk) { return PlayAndReport("memory", walk); });

}  // namespace
}  // namespace kavel::dev
