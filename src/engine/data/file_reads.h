#pragma once
// Diagnostic only: the files the engine has read since the App started, content files and data-folder
// files alike (every content::Read and every data-folder read counts, found or not). Tests use it to show
// that something reads nothing; the game itself never looks at it. Every new App starts from zero.
//
// Not counted: readers outside this folder that open their files themselves (fonts, string tables,
// shaders, images decoded by path). Each keeps what it read for the rest of the run.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::data {

class FileReads {
 public:
  /// How many reads were asked for since the App started.
  static size_t Count();
  /// The paths of the last kKeptNames reads, oldest first.
  static std::vector<std::string> Names();
  static constexpr size_t kKeptNames = 64;

  /// Called by the readers, on any thread.
  static void Note(std::string_view path);
};

}  // namespace kavel::data
