#pragma once
// Pieces that tests across the tree set up the same way, needing nothing above the engine.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "engine/data/content.h"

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

}  // namespace kavel::fixtures
