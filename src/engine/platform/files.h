#pragma once
// Reading the files the game ships with. On a desktop they lie in a folder beside the program; on a phone
// they are inside the app's package, where plain file calls (std::ifstream, fopen) cannot reach them and
// only SDL's file layer can. Every read of shipped content goes through here. The data folder (saves,
// preferences) is a real folder on every device and is read and written by the data folder's own code.
#include <optional>
#include <string>

namespace kavel::platform {

/// The whole file at `path`, or nothing when it is missing or cannot be read to its end. `error`, when
/// given, says why (empty for a file that is simply missing).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

/// Whether `path` names a file that ReadWholeFile could open: a regular file on disk, or, where the disk
/// has nothing of that name, a file in the app's package. A folder is no file.
bool FileExists(const std::string& path);

}  // namespace kavel::platform
