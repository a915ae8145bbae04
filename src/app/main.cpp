// kavel [--data-dir DIR] [--size WxH] [--scene NAME] [--verbose]: opens the window and plays until it is
// closed.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/stage/stage_controller.h"
#include "engine/data/data_folder.h"
#include "engine/data/scenes.h"
#include "engine/platform/services.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

// Reads text such as "1280x720" or "1280X720" into size and returns true; on false, size is left
// unwritten. The fourth conversion is there to catch trailing text: "1280x720" fills three values
// and passes, while "1280x720p" fills four and is refused.
bool ParseSize(const std::string& text, glm::ivec2& size) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  // Both ends are allowed, 16 and 16384. This also turns away the zero and negative numbers that
  // %d accepts.
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  size = {w, h};
  return true;
}

}  // namespace
}  // namespace kavel

// Returns 2 for a malformed size or an unknown scene name, 1 when the window or the scene cannot
// be opened, and 0 once the frame loop ends.
int main(int argc, char** argv) {
  CLI::App cli("Kavel: a robin walks through illustrated stories", "kavel");
  std::string dataDir, sizeText = "1280x720", screenshot, scene;
  bool verbose = false;
  long frames = 0;
  cli.add_option("--data-dir", dataDir, "the folder for saved progress and preferences");
  cli.add_option("--size", sizeText, "the window's size in pixels, WxH (its shape is the orientation)");
  cli.add_option("--scene", scene,
                 "open this scene of the list instead of the first (to play one on its own)");
  cli.add_flag("--verbose", verbose, "print information lines too");
  cli.add_option("--frames", frames, "stop after this many frames (for checks)")->group("");
  cli.add_option("--screenshot", screenshot, "save the last frame as this PNG (for checks)")->group("");
  // The macro returns from main by itself on a parse error or --help, so nothing below has been
  // opened by then.
  CLI11_PARSE(cli, argc, argv);

  glm::ivec2 size;
  if (!kavel::ParseSize(sizeText, size)) {
    std::fprintf(stderr, "kavel: --size takes WIDTHxHEIGHT in pixels, such as 1280x720, not \"%s\"\n",
                 sizeText.c_str());
    return 2;
  }
  kavel::log::SetVerbose(verbose);

  kavel::platform::WindowOptions options;
  options.size = size;
  std::string error;
  auto window = kavel::platform::Window::Open(options, error);
  if (!window) {
    std::fprintf(stderr, "kavel: %s\n", error.c_str());
    return 1;
  }
  // Set before the app is made and a scene is loaded, so code that runs in either already finds
  // the chosen folder.
  kavel::data::DataFolder::SetRoot(dataDir.empty() ? kavel::platform::DefaultDataFolder() : dataDir);
  // Declared after window, so it is destroyed before it on every return below.
  kavel::App app;
  kavel::log::Info("Data folder: {}", kavel::data::DataFolder::Root());
  std::vector<std::string> scenes = kavel::SceneList();
  // A mistyped name is caught here, where the valid names can be listed, rather than as a failed
  // load.
  if (!scene.empty() && std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) {
    std::string names;
    for (const std::string& s : scenes) names += (names.empty() ? "" : ", ") + s;
    std::fprintf(stderr, "kavel: no scene named \"%s\"; the scenes are: %s\n", scene.c_str(), names.c_str());
    return 2;
  }
  // With no --scene the first of the list is played. If the list is empty too, scene stays empty
  // and the next test fails without calling LoadScene.
  if (scene.empty() && !scenes.empty()) scene = scenes.front();
  if (scene.empty() || !kavel::LoadScene(scene, kavel::SceneMode::Replace)) {
    std::fprintf(stderr, "kavel: the scene \"%s\" could not be opened (see the errors above)\n",
                 scene.c_str());
    return 1;
  }
  kavel::platform::LoopOptions loop;
  loop.maxFrames = frames;
  // Before each frame the last one is drawn and shown: the first that showed a stage (the title, as a
  // rule) is told once, with --verbose, and `kavel-dev bench startup` times the game to that line.
  loop.beforeFrame = [&, n = 0L, stageShown = false]() mutable {
    // The flag is tested first, so the search for a stage stops once one has been found.
    if (!stageShown && app.FindObjectOfType<kavel::StageController>()) {
      stageShown = true;
      kavel::log::Info("The first stage is on the screen: {}",
                       app.FindObjectOfType<kavel::StageController>()->object().Name());
    }
    // n counts calls, and advances just when a screenshot was asked for. With --frames 3 the third
    // call saves the picture; with the default of 0 the count starts at 1 and never matches, so
    // --screenshot needs --frames.
    if (!screenshot.empty() && ++n == frames) kavel::render::SaveScreenshot(screenshot);
  };
  kavel::platform::RunFrames(app, *window, loop);
  return 0;
}
