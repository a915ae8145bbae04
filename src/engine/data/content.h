#pragma once
// Content is addressed by key: the path below the content folder, without ".yaml" for stage data
// ("templates/robin", "stages/sower/shore") and with its extension for anything else ("art/robin.png").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::content {

/// The content folder: "<directory of the executable>/content" unless set.
std::string Root();
void SetRoot(std::string directory);

/// The file a key names, given the extension its kind uses when the key has none.
std::string PathOf(std::string_view key, std::string_view defaultExtension = ".yaml");
/// The key of a file below the root ("stages/a.yaml" -> "stages/a" when the extension is the default).
std::string KeyOf(std::string_view relativePath, std::string_view defaultExtension = ".yaml");
bool Exists(std::string_view key, std::string_view defaultExtension = ".yaml");
/// The whole file, or nothing when it cannot be read.
std::optional<std::string> Read(std::string_view key, std::string_view defaultExtension = ".yaml");
/// Every file below the root, as paths relative to it, sorted.
std::vector<std::string> AllFiles();
/// Keys of the files in the same folder as `key` (for "did you mean" hints).
std::vector<std::string> Siblings(std::string_view key, std::string_view defaultExtension = ".yaml");
/// A key may not leave the content folder or name an absolute path.
bool ValidKey(std::string_view key);

}  // namespace kavel::content
