#pragma once
// Pieces that several tests of the story core set up the same way.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/actors/avatar_input_controller.h"
#include "core/actors/entity.h"
#include "core/narration/letterboxing.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/platform/events.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kavel::fixtures {

/// A data folder of one test's own, with the test content (tests/data) as the game's content. Both are
/// put back, and the folder removed, when it goes; end the App first.
class ScratchData {
 public:
  explicit ScratchData(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kavel-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch data folder");
    dir_ = pattern;
    previousData_ = data::DataFolder::Root();
    previousContent_ = content::Root();
    data::DataFolder::SetRoot(dir_);
    content::SetRoot(KAVEL_TEST_DATA);
  }
  ~ScratchData() {
    data::DataFolder::SetRoot(previousData_);
    content::SetRoot(previousContent_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_, previousData_, previousContent_;
};

/// The run-wide letterbox bars as the game scene holds them: a canvas scaled from 1280 x 720, on a
/// screen of that size, with a top and a bottom bar. Left inactive, for the caller to set up and activate.
inline Letterboxing* MakeLetterbox() {
  platform::SetScreenSize({1280, 720});
  Object* canvas = Object::Create("Letterbox");
  canvas->SetActive(false);
  canvas->AddComponent<ui::Canvas>();
  auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  Letterboxing* bars = canvas->AddComponent<Letterboxing>();
  bars->parentScaler = scaler;
  bars->myBars.topBar = Object::Create("Top", canvas)->AddComponent<ui::RectTransform>();
  bars->myBars.bottomBar = Object::Create("Bottom", canvas)->AddComponent<ui::RectTransform>();
  return bars;
}

/// A robin (tagged as the player, an entity) and its input controller, with no tap marker and no highlight
/// to load, enabled.
inline AvatarInputController* MakeAvatar() {
  Object* robin = Object::Create("Robin");
  robin->SetTag(kPlayerTag);
  robin->AddComponent<Entity>();
  Object* holder = Object::Create("Input");
  holder->SetActive(false);
  auto* input = holder->AddComponent<AvatarInputController>();
  input->character = robin;
  input->targetSpriteObject = {};
  input->interactionHighlight = {};
  holder->SetActive(true);
  return input;
}

}  // namespace kavel::fixtures
