/*
 * Maps relative names to paths under one process-wide root and runs the file operations on them.
 * Exists, ReadText, WriteText and Delete all go through PathOf first, which fails while no root is
 * set or when Refusal objects to the name, so SetRoot has to come before any of them. The reading,
 * replacing and removing itself is left to the save_file helpers.
 */
#include "engine/data/data_folder.h"

#include <filesystem>

#include "engine/data/save_file.h"
#include "engine/scene/log.h"

namespace kavel::data {
namespace {

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
std::string& RootPath() {
  static std::string root;
  return root;
}

// Why a name is refused, or nothing when it is fine. Parts are checked one by one: "a/../../b" and
// "..\0" must not slip through a test of the whole string.
std::optional<std::string_view> Refusal(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.front() == '/') return "it is an absolute path";
  if (name.find('\0') != std::string_view::npos) return "it holds a NUL character";
  if (name.find('\\') != std::string_view::npos) return "it holds a backslash";
  size_t start = 0;
  // The test is <= so that a trailing slash is caught. For "a/" the first part is "a" and start
  // becomes 2, equal to the size, so one more pass finds an empty part and refuses the name. For
  // "a" start also becomes 2, past the size of 1, and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty()) return "it has an empty part";
    if (part == "." || part == "..") return "it has a \".\" or \"..\" part";
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

// Trailing slashes go because PathOf adds its own, but a lone "/" is kept. A folder that can't be
// made is logged and the root is set all the same, so later calls still get paths and fail at the
// file itself.
void DataFolder::SetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::error_code ec;
  if (!root.empty()) std::filesystem::create_directories(root, ec);
  if (ec) log::Error("Could not make the data folder {}: {}", root, ec.message());
  RootPath() = std::move(root);
  log::Info("Data folder: {}", RootPath());
}

const std::string& DataFolder::Root() { return RootPath(); }

std::optional<std::string> DataFolder::PathOf(std::string_view name) {
  if (RootPath().empty()) {
    log::Error("No data folder is set, so \"{}\" cannot be used", name);
    return std::nullopt;
  }
  if (auto why = Refusal(name)) {
    log::Error("Refused the data file name \"{}\": {}", name, *why);
    return std::nullopt;
  }
  return RootPath() + "/" + std::string(name);
}

bool DataFolder::Exists(std::string_view name) {
  auto path = PathOf(name);
  if (!path) return false;
  // Its previous copy counts: a read puts that back when the file itself is gone.
  std::error_code ec;
  // The error_code overloads make an unreadable path count as absent instead of throwing.
  return std::filesystem::is_regular_file(*path, ec) ||
         std::filesystem::is_regular_file(*path + std::string(kPreviousCopySuffix), ec);
}

std::optional<std::string> DataFolder::ReadText(std::string_view name) {
  auto path = PathOf(name);
  if (!path) return std::nullopt;
  std::string text;
  if (ReadFile(*path, text) != ReadOutcome::Ok) return std::nullopt;
  return text;
}

bool DataFolder::WriteText(std::string_view name, std::string_view text) {
  auto path = PathOf(name);
  if (!path) return false;
  // Only a name with a slash needs a folder made here; the root itself was created in SetRoot.
  if (name.find('/') != std::string_view::npos) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
    if (ec) {
      log::Error("Could not save {}: making its folder failed ({})", *path, ec.message());
      return false;
    }
  }
  return WriteFileSafely(*path, text);
}

bool DataFolder::Delete(std::string_view name) {
  auto path = PathOf(name);
  if (!path) return false;
  return RemoveFile(*path);
}

}  // namespace kavel::data
