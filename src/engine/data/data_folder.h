#pragma once
// The app's private data folder: saves, preferences and the journal's files live here and nowhere else.
// The platform sets the root once at start (from the device, or from --data-dir); everything else names
// files relative to it. A name that would leave the folder (an absolute path, a ".." part) is refused with
// an error rather than followed.
#include <optional>
#include <string>
#include <string_view>

namespace kavel::data {

class DataFolder {
 public:
  /// Sets the folder (created if missing). It is a process setting, not reset by a new App, because the
  /// platform sets it before the App exists.
  static void SetRoot(std::string root);
  static const std::string& Root();

  /// The full path of `name` inside the folder, or nothing (and an error) when the name is refused or no
  /// root is set. Names are relative, use '/' between parts and have no empty, "." or ".." part.
  static std::optional<std::string> PathOf(std::string_view name);

  /// Whether the file, or its previous copy (which a read falls back on), is there.
  static bool Exists(std::string_view name);
  /// The whole file, or nothing when it is missing (silently) or damaged (moved aside and reported) and
  /// its previous copy is no better.
  static std::optional<std::string> ReadText(std::string_view name);
  /// Replaces the whole file safely (see save_file.h), making its subfolders if needed.
  static bool WriteText(std::string_view name, std::string_view text);
  /// Removes the file and its previous copy. A missing file is not an error.
  static bool Delete(std::string_view name);
};

}  // namespace kavel::data
