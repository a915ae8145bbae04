/*
 * Turns content keys into paths below one root folder and reads, tests or lists the files there.
 * Exists and Read refuse a malformed key first, then build the path with PathOf and hand it to the
 * platform's file functions. The root is shared state, worked out on first use and guarded by a
 * mutex because loader threads read files too.
 */
#include "engine/data/content.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "engine/data/file_reads.h"
#include "engine/platform/files.h"

namespace kavel::content {
namespace fs = std::filesystem;

namespace {
std::mutex g_rootMutex;
// Hands out a reference to the shared string, so the caller must hold g_rootMutex for as long as
// it uses it.
std::string& RootSlot() {
  static std::string root = [] {
#if defined(__ANDROID__)
    // The package's assets, which SDL's file layer finds by a path relative to them. The program there is
    // the system's app starter, so where it lies says nothing.
    return std::string("content");
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("content") : (exe.parent_path() / "content").string();
#endif
  }();
  return root;
}
// Only a dot after the last slash counts: "art.old/robin" has no extension, "art/robin.png" has.
bool HasExtension(std::string_view key) {
  size_t slash = key.rfind('/');
  size_t dot = key.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}
}  // namespace

std::string Root() {
  std::lock_guard lock(g_rootMutex);
  return RootSlot();
}

void SetRoot(std::string directory) {
  std::lock_guard lock(g_rootMutex);
  RootSlot() = std::move(directory);
}

bool ValidKey(std::string_view key) {
  if (key.empty() || key.front() == '/' || key.back() == '/') return false;
  size_t start = 0;
  // Each part between slashes is tested, so "a//b" fails on its empty part and "a/../b" on the
  // "..".
  while (start <= key.size()) {
    size_t slash = key.find('/', start);
    std::string_view part = key.substr(start, slash == std::string_view::npos ? key.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return key.find('\\') == std::string_view::npos && key.find('\0') == std::string_view::npos;
}

// Does not check the key. An absolute one would replace the root in the path join, so ValidKey has
// to come first.
std::string PathOf(std::string_view key, std::string_view defaultExtension) {
  std::string rel(key);
  if (!HasExtension(key)) rel += defaultExtension;
  return (fs::path(Root()) / rel).string();
}

std::string KeyOf(std::string_view relativePath, std::string_view defaultExtension) {
  std::string key(relativePath);
  if (key.size() > defaultExtension.size() && key.ends_with(defaultExtension))
    key.resize(key.size() - defaultExtension.size());
  return key;
}

bool Exists(std::string_view key, std::string_view defaultExtension) {
  if (!ValidKey(key)) return false;
  return platform::FileExists(PathOf(key, defaultExtension));
}

std::optional<std::string> Read(std::string_view key, std::string_view defaultExtension) {
  if (!ValidKey(key)) return std::nullopt;
  std::string path = PathOf(key, defaultExtension);
  data::FileReads::Note(path);
  return platform::ReadWholeFile(path);
}

std::vector<std::string> AllFiles() {
  std::vector<std::string> out;
  std::error_code ec;
  fs::path root(Root());
  // A root that cannot be opened gives an empty list, not an exception. Paths come out with
  // forward slashes, as keys have them.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Siblings(std::string_view key, std::string_view defaultExtension) {
  std::vector<std::string> out;
  size_t slash = key.rfind('/');
  std::string folder = slash == std::string_view::npos ? "" : std::string(key.substr(0, slash));
  std::error_code ec;
  fs::path dir = fs::path(Root()) / folder;
  // Other extensions stay in the key: with ".png" as the default, robin.png gives "robin" but
  // robin.json stays "robin.json".
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    out.push_back(KeyOf(folder.empty() ? name : folder + "/" + name, defaultExtension));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kavel::content
