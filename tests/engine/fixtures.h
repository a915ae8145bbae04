#pragma once
// Pieces that tests across the tree set up the same way, needing nothing above the engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/camera.h"
#include "engine/data/content.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel::fixtures {

/// A content folder of one test's own, for the templates and stage data it writes. The folders of the
/// content it replaces that are named in `shared` (shaders, fonts, text) are linked in where they exist.
/// The old content root is put back, and the folder removed, when it goes.
class ScratchContent {
 public:
  explicit ScratchContent(const std::string& name, std::initializer_list<const char*> shared = {"shaders"}) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("kavel-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "templates");
    fs::create_directories(dir_ / "stages");
    previous_ = content::Root();
    for (const char* folder : shared)
      if (fs::exists(fs::path(previous_) / folder))
        fs::create_directory_symlink(fs::path(previous_) / folder, dir_ / folder);
    content::SetRoot(dir_.string());
  }
  ~ScratchContent() {
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  ScratchContent(const ScratchContent&) = delete;
  ScratchContent& operator=(const ScratchContent&) = delete;

  /// Writes a file at a path within the folder ("templates/word.yaml").
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

 private:
  std::filesystem::path dir_;
  std::string previous_;
};

/// The camera that the game draws with and touches through: an object named and tagged as the main camera,
/// at `at` (world units), looking along +z with the camera's default orthographic size.
inline Camera* MakeMainCamera(glm::vec3 at = {0, 0, -10}) {
  Object* o = Object::Create("Main Camera");
  o->SetTag("MainCamera");
  o->transform().SetPosition(at);
  return o->AddComponent<Camera>();
}

/// Every log line while it lives, information lines too, and each error as a failure of the running test.
class LogLines {
 protected:
  LogLines() {
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view line) {
          lines.emplace_back(line);
          if (level == log::Level::Error) ADD_FAILURE() << line;
        },
        true);
  }
  /// How many lines hold `text`.
  int CountLogged(std::string_view text) const {
    int n = 0;
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  bool Logged(std::string_view text) const { return CountLogged(text) > 0; }

  std::vector<std::string> lines;

 private:
  log::SinkToken sink_;
};

/// The log lines while it lives, sorted by their level, for tests that look at the errors themselves.
class LogsByLevel {
 protected:
  LogsByLevel() {
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view line) {
          if (level == log::Level::Info) {
            infos.emplace_back(line);
          } else {
            (level == log::Level::Error ? errors : warnings).emplace_back(line);
          }
        },
        true);
  }
  /// Whether an information line read exactly `line`.
  bool Logged(const std::string& line) const {
    for (const std::string& l : infos)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> infos, warnings, errors;

 private:
  log::SinkToken sink_;
};

}  // namespace kavel::fixtures
