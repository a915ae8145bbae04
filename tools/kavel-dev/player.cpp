#include "kavel-dev/player.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "core/progress/persistent_state_machine.h"
#include "engine/camera/camera.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/data/scenes.h"
#include "engine/platform/events.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/sound/sound.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/command.h"
#include "kavel-dev/tally.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {
struct WalkEntry {
  Walk walk;
  std::string scene;
  std::string state;  ///< a packed saved state put into the data folder before the game starts
};
std::map<std::string, WalkEntry>& Walks() {
  static std::map<std::string, WalkEntry> w;
  return w;
}
}  // namespace

bool AddWalk(const char* name, Walk walk, const char* scene) {
  Walks()[name] = {std::move(walk), scene};
  return true;
}

bool AddWalkFromState(std::string name, Walk walk, std::string state) {
  Walks()[std::move(name)] = {std::move(walk), "", std::move(state)};
  return true;
}

bool FindWalk(const std::string& name, std::string* scene) {
  auto it = Walks().find(name);
  if (it == Walks().end()) return false;
  if (scene) *scene = it->second.scene;
  return true;
}

void RunWalk(const std::string& name, Player& player) {
  auto it = Walks().find(name);
  if (it == Walks().end()) return player.Fail(fmt::format("no walkthrough named \"{}\"", name));
  it->second.walk(player);
}

Player::Player(App& app, PlayerOptions options, platform::Window* window)
    : app_(app), options_(std::move(options)), window_(window) {
  app_.random().Seed(options_.seed);
  platform::SetScreenSize(options_.size);
  start_ = app_.clock().time;
  errors_ = log::AddSink(
      [this](log::Level level, std::string_view text) {
        if (level == log::Level::Error && failure_.empty())
          failure_ = fmt::format("logged an error: {}", text);
      },
      false);
}

Object* Player::Find(std::string_view nameOrPath) const { return app_.FindObject(nameOrPath); }

glm::vec2 Player::ToScreen(const glm::vec3& world) const {
  if (Camera* main = Camera::Main()) return glm::vec2(main->WorldToScreenPoint(world));
  return glm::vec2(world);
}

double Player::Elapsed() const { return app_.clock().time - start_; }

void Player::Frames(int n) {
  for (int i = 0; i < n && !Failed(); ++i) {
    // Loads finish before every frame, as from an endlessly fast disk: frames run faster than the
    // workers decode, and a walk must play the same frames on any machine.
    Assets::Get().WaitAll();
    auto began = std::chrono::steady_clock::now();
    app_.Frame(1.0 / options_.fps);
    if (window_) window_->Present();
    if (options_.onFrame) {
      render::FinishDrawing();
      options_.onFrame(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
  }
}

void Player::Wait(double seconds) {
  int frames = std::max(1, static_cast<int>(seconds * options_.fps + 0.5));
  Frames(frames);
}

bool Player::Within(const std::function<bool()>& seen, double seconds) {
  // Nothing is on the screen before the first frame is laid out and drawn.
  if (app_.clock().frameCount == 0) Frames(1);
  double until = app_.clock().time + seconds;
  while (!Failed()) {
    if (seen()) {
      if (options_.reaction > 0) Wait(options_.reaction);
      return !Failed();
    }
    if (app_.clock().time >= until) return false;
    Frames(1);
  }
  return false;
}

bool Player::WaitFor(const std::function<bool()>& seen, double seconds, const std::string& what) {
  if (Within(seen, seconds)) return true;
  if (!Failed()) Fail(fmt::format("stuck after {:.1f} s waiting for {}", Elapsed(), what));
  return false;
}

void Player::Press(glm::vec2 screen, int finger) {
  fingersAt_[finger] = screen;
  platform::Events().pointers.push_back({finger, platform::PointerPhase::Down, screen, false});
  Frames(1);
}

void Player::MoveTo(glm::vec2 screen, int finger) {
  fingersAt_[finger] = screen;
  platform::Events().pointers.push_back({finger, platform::PointerPhase::Move, screen, false});
  Frames(1);
}

void Player::Release(int finger) {
  // A finger lifts where it is: an up far away would drop what it carries somewhere else.
  auto at = fingersAt_.find(finger);
  glm::vec2 where = at == fingersAt_.end() ? glm::vec2(0) : at->second;
  if (at != fingersAt_.end()) fingersAt_.erase(at);
  platform::Events().pointers.push_back({finger, platform::PointerPhase::Up, where, false});
  Frames(1);
}

void Player::Tap(glm::vec2 screen) {
  platform::Events().pointers.push_back({0, platform::PointerPhase::Down, screen, false});
  Frames(1);
  platform::Events().pointers.push_back({0, platform::PointerPhase::Up, screen, false});
  Frames(1);
}

void Player::TapObject(const Object& object) {
  // An interface element is laid out in screen pixels: its rectangle is where it shows.
  if (auto* rect = object.GetComponent<ui::RectTransform>()) return Tap(rect->WorldRect().center());
  Tap(ToScreen(object.transform().position()));
}

void Player::Drag(glm::vec2 from, glm::vec2 to, double seconds) {
  Press(from);
  int steps = std::max(2, static_cast<int>(seconds * options_.fps));
  for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
  platform::Events().pointers.push_back({0, platform::PointerPhase::Up, to, false});
  Frames(1);
}

void Player::Turn(glm::ivec2 size) {
  if (window_) window_->Resize(size);
  if (platform::ScreenSize() != size) {
    // Headless there is no window to turn, only the screen the game sees.
    platform::SetScreenSize(size);
    platform::Events().app.push_back({platform::AppEventKind::Resized, size});
  }
  options_.size = size;
  Frames(1);
}

void Player::Leave() {
  platform::Events().app.push_back({platform::AppEventKind::Background, {}});
  Frames(1);
  platform::Events().app.push_back({platform::AppEventKind::Foreground, {}});
  Frames(1);
}

void Player::Shot(const std::string& name) {
  if (options_.shotsDir.empty()) return;
  std::filesystem::create_directories(options_.shotsDir);
  std::string path = (std::filesystem::path(options_.shotsDir) / (name + ".png")).string();
  std::filesystem::remove(path);
  render::SaveScreenshot(path);  // taken when the next frame is drawn
  Frames(1);
  if (!std::filesystem::exists(path)) Fail(fmt::format("could not save the picture {}", path));
}

void Player::Say(const std::string& what) const {
  fmt::print(stderr, "walk: {}\n", what);
  std::fflush(stderr);
}

void Player::Fail(const std::string& why) {
  if (failure_.empty()) failure_ = why;
}

}  // namespace kavel::dev

KAVEL_DEV_COMMAND(walk, "plays a scene or chapter (or all) to its end by touch alone") {
  static std::string name, shots, size = "1280x720", dataDir;
  static int fps = 60;
  static uint64_t seed = 1;
  static double reaction = 0;
  cmd.add_option("name", name, "the scene or chapter (\"list\" names them)")->required();
  cmd.add_option("--seed", seed, "the random seed");
  cmd.add_option("--fps", fps, "frames a second");
  cmd.add_option("--size", size, "the screen size, WxH");
  cmd.add_option("--shots", shots, "a folder for pictures of the key moments");
  cmd.add_option("--data-dir", dataDir, "the data folder (saves)");
  cmd.add_option("--reaction", reaction, "seconds between seeing something and touching it");
  static bool deviceSound = false;
  cmd.add_flag("--device-sound", deviceSound,
               "play the sound on the audio device, on its clock (else silently, on the game's)");
  static int rounds = 1;
  cmd.add_option("--rounds", rounds,
                 "play it this many times in one game, counting what is left after each; from the third on, "
                 "the counts must be the first's");
  static bool traceSaves = false;
  cmd.add_flag("--trace-saves", traceSaves,
               "print \"save: TEXT\" on the error stream as each save of the progress begins (killtest)");
  return [] {
    auto& walks = kavel::dev::Walks();
    auto it = walks.find(name);
    if (it == walks.end()) {
      for (auto& [n, w] : walks) fmt::print("{}\n", n);
      if (name == "list") return 0;
      fmt::print(stderr, "no walkthrough named \"{}\"\n", name);
      return 2;
    }
    kavel::dev::PlayerOptions options;
    options.fps = fps;
    options.seed = seed;
    options.shotsDir = shots;
    if (reaction < 0) {
      fmt::print(stderr, "--reaction takes 0 or more seconds\n");
      return 2;
    }
    options.reaction = reaction;
    if (std::sscanf(size.c_str(), "%dx%d", &options.size.x, &options.size.y) != 2) {
      fmt::print(stderr, "--size takes WxH, as 1280x720\n");
      return 2;
    }
    // A walk plays from an empty data folder unless told otherwise: a saved exit would move its start.
    std::string fresh;
    if (dataDir.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "kavel-walk-XXXXXX").string();
      if (char* made = mkdtemp(pattern.data())) fresh = made;
      if (fresh.empty()) {
        fmt::print(stderr, "walk {}: no fresh data folder could be made in {}\n", name,
                   std::filesystem::temp_directory_path().string());
        return 1;
      }
    }
    kavel::data::DataFolder::SetRoot(dataDir.empty() ? fresh : dataDir);
    struct RemoveAfter {
      std::string path;
      ~RemoveAfter() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
      }
    } removeAfter{fresh};
    // Pictures need a GL context; without them the walk runs headless, as fast as it can.
    kavel::platform::WindowOptions video;
    video.size = options.size;
    video.video = shots.empty() ? kavel::platform::Video::Headless : kavel::platform::Video::Offscreen;
    video.vsync = false;
    std::string error;
    auto window = kavel::platform::Window::Open(video, error);
    if (!window) {
      fmt::print(stderr, "walk {}: {}\n", name, error);
      return 1;
    }
    kavel::App app;
    // The progress logs its text just before it writes it: a kill after this line finds that text or the
    // one before it in the file, never anything else. stderr is unbuffered, so the line is out at once.
    kavel::log::SinkToken saves;
    if (traceSaves)
      saves = kavel::log::AddSink(
          [](kavel::log::Level level, std::string_view text) {
            constexpr std::string_view kWriting = " is Writing Out StateMachines as ";
            size_t at = text.find(kWriting);
            if (level == kavel::log::Level::Info && at != std::string_view::npos)
              fmt::print(stderr, "save: {}\n", text.substr(at + kWriting.size()));
          },
          true);
    // Silent, with the sound timelines on the game's clock: on an audio device they would follow the
    // device's clock, which a walk running faster than real time leaves behind, and the music's markers
    // would not fall where a player sees them. Only a look at what the device is given wants it.
    if (!deviceSound) kavel::Sound::Get().SetOutput(kavel::Sound::Output::None);
    if (!it->second.state.empty()) {
      // Into the walk's own data folder only: a folder given with --data-dir is the tester's to keep.
      std::optional<std::string> record = kavel::content::Read("states/" + it->second.state, ".json");
      if (!record || !dataDir.empty()) {
        fmt::print(stderr, "walk {}: {}\n", name,
                   record ? "starts from a packed state, so it takes no --data-dir"
                          : "its packed state " + it->second.state + " is not in the content");
        return 1;
      }
      kavel::data::Prefs::Shared().SetString(kavel::PersistentStateMachine::KAVEL_DATA, *record);
      kavel::data::Prefs::Shared().Save();
    }
    kavel::dev::Player player(app, options, window.get());
    // The walk starts where the game does, on the first scene, unless it names its own.
    std::vector<std::string> scenes = kavel::SceneList();
    std::string start = !it->second.scene.empty() ? it->second.scene : scenes.empty() ? "" : scenes.front();
    if (start.empty() || !kavel::LoadScene(start, kavel::SceneMode::Replace)) {
      fmt::print(stderr, "walk {}: the first scene could not be opened\n", name);
      return 1;
    }
    if (rounds < 1) {
      fmt::print(stderr, "--rounds takes 1 or more\n");
      return 2;
    }
    std::optional<kavel::dev::Tally> first;
    for (int round = 1; round <= rounds; ++round) {
      // The stages are copied into the scene that is active, the first one, so its name says nothing of
      // where the story stands: only the stage that shows does.
      if (round > 1 && kavel::dev::walk::StageName(player) != "Title") {
        // The book goes back to its title as it does after the credits: the first scene opens again in
        // place of everything. A walk that ends on the title (the whole book) is already there.
        player.Say(fmt::format("round {}: back to the scene {}", round, start));
        if (!kavel::LoadScene(start, kavel::SceneMode::Replace)) {
          fmt::print(stderr, "walk {}: the first scene could not be opened again\n", name);
          return 1;
        }
      }
      it->second.walk(player);
      if (player.Failed()) {
        fmt::print(stderr, "walk {} failed{}: {}\n", name,
                   rounds > 1 ? fmt::format(" in round {}", round) : "", player.Failure());
        return 1;
      }
      if (rounds == 1) break;
      // What the round leaves once the game is left alone a moment: what was under way at its end (the
      // title opening) ends alike in every round.
      player.Wait(kavel::dev::kRoundSettleSeconds);
      kavel::dev::Tally tally = kavel::dev::Count(app);
      fmt::print("round {}: {}\n", round, tally.Describe());
      std::fflush(stdout);
      if (!first) {
        first = tally;
      } else if (round >= 3 && !tally.SameAs(*first)) {
        fmt::print(stderr, "walk {}: round {} left {}, where the first left {}\n", name, round,
                   tally.Describe(), first->Describe());
        return 1;
      }
    }
    fmt::print("walk {} reached its end in {:.1f} s of game time\n", name, player.Elapsed());
    return 0;
  };
}
