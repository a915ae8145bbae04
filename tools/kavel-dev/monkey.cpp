// kavel-dev monkey: plays a scene with random touches for a while and reports what it left behind; with
// --then-walk the scene's walk plays on from where the monkey left it, to show it can still be finished.
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/camera/camera.h"
#include "engine/data/assets.h"
#include "engine/data/data_folder.h"
#include "engine/data/scenes.h"
#include "engine/physics/colliders.h"
#include "engine/platform/events.h"
#include "engine/platform/window.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/sound.h"
#include "engine/touch/touch_input.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/command.h"
#include "kavel-dev/leftovers.h"
#include "kavel-dev/monkey_plan.h"
#include "kavel-dev/player.h"

namespace kavel::dev {
namespace {

/// A short fingerprint of the scene: every active object's path and where it stands, to a hundredth of
/// a unit. Two runs of one seed print the same.
uint64_t Digest(App& app) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  app.ForEachObject(
      [&](Object& o) {
        for (char ch : o.Name()) mix(uint64_t(uint8_t(ch)));
        glm::vec3 p = o.transform().localPosition();
        for (int i = 0; i < 3; ++i) mix(uint64_t(int64_t(std::llround(double(p[i]) * 100))));
      },
      false);
  return h;
}

/// What a finger could go for now, as screen points: the buttons that take a press and the middles of
/// the colliders that show, in the scene's order.
std::vector<glm::vec2> Targets(App& app, glm::ivec2 screen) {
  std::vector<glm::vec2> out;
  auto add = [&](glm::vec2 p) {
    if (p.x >= 0 && p.y >= 0 && p.x <= float(screen.x) && p.y <= float(screen.y)) out.push_back(p);
  };
  Camera* camera = Camera::Main();
  app.ForEachObject(
      [&](Object& o) {
        if (auto* button = o.GetComponent<ui::Button>();
            button && button->enabled() && button->IsInteractable())
          if (auto* rect = o.GetComponent<ui::RectTransform>()) add(rect->WorldRect().center());
        if (!camera) return;
        for (Collider2D* c : o.GetComponents<Collider2D>())
          if (c->enabled())
            add(glm::vec2(camera->WorldToScreenPoint(glm::vec3(c->WorldBounds().center(), 0))));
      },
      false);
  return out;
}

}  // namespace
}  // namespace kavel::dev

KAVEL_DEV_COMMAND(monkey, "plays a scene with random touches, turns and pauses, and reports what it left") {
  static std::string name, size = "1280x720";
  static double seconds = 60;
  static int fps = 60;
  static uint64_t seed = 1;
  static bool thenWalk = false, gentle = false;
  cmd.add_option("name", name, "a walk (its scene) or a scene of the list")->required();
  cmd.add_flag("--then-walk", thenWalk, "then play the walk of that name from where the monkey left off");
  cmd.add_option("--seconds", seconds, "game seconds to play");
  cmd.add_option("--seed", seed, "the seed of the touches and of the game");
  cmd.add_option("--fps", fps, "frames a second");
  cmd.add_option("--size", size, "the screen size at the start, WxH");
  cmd.add_flag("--gentle", gentle,
               "no resting thumbs, palms or long frames laid over the touches (the plan alone)");
  return [] {
    using namespace kavel;
    glm::ivec2 screen{1280, 720};
    if (std::sscanf(size.c_str(), "%dx%d", &screen.x, &screen.y) != 2 || fps <= 0 || seconds < 0) {
      fmt::print(stderr, "monkey: --size takes WxH, --fps a positive number, --seconds 0 or more\n");
      return 2;
    }
    std::string scene;
    std::vector<std::string> scenes = SceneList();
    bool hasWalk = dev::FindWalk(name, &scene);
    if (thenWalk && !hasWalk) {
      fmt::print(stderr, "monkey: --then-walk needs a walk named \"{}\"\n", name);
      return 2;
    }
    if (hasWalk) {
      if (scene.empty() && !scenes.empty()) scene = scenes.front();
    } else if (std::find(scenes.begin(), scenes.end(), name) != scenes.end()) {
      scene = name;
    } else {
      fmt::print(stderr, "monkey: no walk or scene named \"{}\"; the scenes are:\n", name);
      for (const std::string& s : scenes) fmt::print(stderr, "  {}\n", s);
      return 2;
    }
    // A fresh data folder, as a walk has: what the monkey saves goes with it.
    std::string pattern = (std::filesystem::temp_directory_path() / "kavel-monkey-XXXXXX").string();
    std::string fresh = mkdtemp(pattern.data()) ? pattern : "";
    if (fresh.empty()) {
      fmt::print(stderr, "monkey {}: no fresh data folder could be made\n", name);
      return 1;
    }
    data::DataFolder::SetRoot(fresh);
    struct RemoveAfter {
      std::string path;
      ~RemoveAfter() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
      }
    } removeAfter{fresh};
    platform::WindowOptions video;
    video.size = screen;
    video.video = platform::Video::Headless;
    video.vsync = false;
    std::string error;
    auto window = platform::Window::Open(video, error);
    if (!window) {
      fmt::print(stderr, "monkey {}: {}\n", name, error);
      return 1;
    }
    App app;
    // Silent, on the game's clock, as a walk plays: the monkey runs faster than real time.
    Sound::Get().SetOutput(Sound::Output::None);
    app.random().Seed(seed);
    platform::SetScreenSize(screen);
    int errors = 0, warnings = 0;
    std::string firstError;
    log::SinkToken sink = log::AddSink(
        [&](log::Level level, std::string_view text) {
          if (level == log::Level::Error) {
            if (errors++ == 0) firstError = std::string(text);
          } else if (level == log::Level::Warning) {
            ++warnings;
          }
        },
        false);
    if (!LoadScene(scene, SceneMode::Replace)) {
      fmt::print(stderr, "monkey {}: the scene {} could not be opened\n", name, scene);
      return 1;
    }
    dev::monkey::Counts counts;
    const int frames = int(seconds * fps + 0.5);
    std::vector<dev::monkey::Frame> plan = dev::monkey::Plan(seed, frames, fps, screen, &counts);
    if (!gentle) dev::monkey::Roughen(seed, plan, fps, screen, &counts);
    int frame = 0, trips = 0;
    dev::monkey::Aimer aimer;
    // The device's own words for a trip to the background and back, in the order a phone says them; the
    // window turns them into the game's events as it does a real device's.
    auto leave = [&] {
      for (auto notice : {platform::DeviceNotice::FocusLost, platform::DeviceNotice::WillEnterBackground,
                          platform::DeviceNotice::DidEnterBackground})
        window->Deliver(notice);
      // Now and then the system asks for memory back while the game is away.
      if (++trips % 2 == 0) window->Deliver(platform::DeviceNotice::LowMemory);
    };
    auto comeBack = [&] {
      for (auto notice : {platform::DeviceNotice::WillEnterForeground,
                          platform::DeviceNotice::DidEnterForeground, platform::DeviceNotice::FocusGained})
        window->Deliver(notice);
    };
    // A frame as the game's loop runs one: none while the game is in the background, where the device
    // gives it no time, but for one that hears what the device said (the first frame back counts as a
    // usual one, as the loop's clock restarts then).
    auto step = [&](double dt) {
      if (window->background()) {
        platform::Events().pointers.clear();  // a phone in a pocket sends no touches
        if (platform::Events().app.empty()) return;
      }
      Assets::Get().WaitAll();
      app.Frame(dt);
    };
    try {
      for (; frame < frames; ++frame) {
        const dev::monkey::Frame& f = plan[size_t(frame)];
        platform::EventQueue& q = platform::Events();
        if (f.resize != glm::ivec2(0)) {
          platform::SetScreenSize(f.resize);
          q.app.push_back({platform::AppEventKind::Resized, f.resize});
        }
        glm::ivec2 now = platform::ScreenSize();
        std::vector<platform::PointerEvent> pointers =
            aimer.Aim(f, now, [&] { return dev::Targets(app, now); });
        q.pointers.insert(q.pointers.end(), pointers.begin(), pointers.end());
        for (const platform::AppEvent& e : f.app) {
          if (e.kind == platform::AppEventKind::Background)
            leave();
          else if (e.kind == platform::AppEventKind::Foreground)
            comeBack();
          else
            q.app.push_back(e);
        }
        step(f.seconds > 0 ? f.seconds : 1.0 / fps);
        if (app.QuitRequested()) break;
      }
      // The child puts the phone down a moment (every finger lifts, resting ones too), and the game is
      // left alone until whatever was under way has ended: then nothing may be left held or shut.
      if (!window->background()) leave();
      step(1.0 / fps);
      comeBack();
      step(1.0 / fps);
    } catch (const std::exception& e) {
      fmt::print(stderr, "monkey {} crashed at frame {} ({:.2f} s): {}\n", name, frame, double(frame) / fps,
                 e.what());
      return 3;
    }
    const double played = app.clock().time;
    dev::Leftovers left = dev::LookForLeftovers(app);
    for (double waited = 0; !left.Clean() && waited < dev::kSettleSeconds && !app.QuitRequested();
         waited += 1.0 / fps) {
      step(1.0 / fps);
      left = dev::LookForLeftovers(app);
    }
    fmt::print(
        "monkey {} (scene {}, seed {}): {:.1f} s of game time in {} frames, {} touches ({} taps, {} drags, "
        "{} "
        "holds, {} two-finger, {} swipes, {} resting, {} thumbs, {} palms; {} aimed), {} turns, {} pauses, "
        "{} long frames\n",
        name, scene, seed, played, frame, counts.Touches(), counts.taps, counts.drags, counts.holds,
        counts.twoFinger, counts.swipes, counts.resting, counts.extraFingers, counts.palms, counts.aimed,
        counts.turns, counts.pauses, counts.longFrames);
    fmt::print("errors {}, warnings {}, live objects {}, running tweens {}, routines {}, digest {:016x}\n",
               errors, warnings, app.ObjectCount(), tween::ActiveCount(), app.RoutineCount(),
               dev::Digest(app));
    fmt::print("{}\n", left.Describe());
    if (errors > 0) {
      fmt::print(stderr, "monkey {}: {} logged error(s), the first: {}\n", name, errors, firstError);
      return 1;
    }
    if (!left.Clean()) {
      fmt::print(stderr, "monkey {}: {} s after the last touch: {}\n", name, dev::kSettleSeconds,
                 left.Describe());
      return 1;
    }
    if (!thenWalk || app.QuitRequested()) return 0;
    // A player that knows the scene picks the phone up and finishes it from there.
    if (!TouchInput::Fingers().empty()) {
      fmt::print(stderr, "monkey {}: {} finger(s) still down after the phone was put down\n", name,
                 TouchInput::Fingers().size());
      return 1;
    }
    dev::PlayerOptions options;
    options.fps = fps;
    options.seed = seed;
    options.size = platform::ScreenSize();
    dev::Player player(app, options, window.get());
    dev::RunWalk(name, player);
    if (player.Failed()) {
      fmt::print(stderr, "monkey {}: the walk after it failed: {}\n", name, player.Failure());
      return 1;
    }
    fmt::print("walk {} reached its end {:.1f} s after the monkey\n", name, player.Elapsed());
    return 0;
  };
}
