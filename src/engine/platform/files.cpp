#include "engine/platform/files.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <system_error>

namespace kavel::platform {
namespace {
/// Bytes; the game's largest files (a sheet of art, a stem of music) are a few megabytes.
constexpr Sint64 kLargestHint = Sint64(256) << 20;
}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
  if (error) error->clear();
  SDL_ClearError();
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    // SDL says "Couldn't open ..." for a missing file as for any other; only the disk can tell them apart.
    std::error_code ec;
    if (error && std::filesystem::exists(path, ec)) *error = SDL_GetError();
    return std::nullopt;
  }
  std::string text;
  // The size is a hint only: a package's compressed entry may not know it, a file may grow or shrink
  // between the question and the reads, and a folder opened as a file claims to be exabytes long. Reading
  // goes on until SDL reports the end.
  Sint64 size = SDL_RWsize(rw);
  if (size > 0 && size <= kLargestHint) text.reserve(static_cast<size_t>(size));
  char buffer[16384];
  bool failed = false;
  for (;;) {
    SDL_ClearError();
    size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
    text.append(buffer, n);
    if (n == sizeof buffer) continue;
    // A short read is the end, or a failure that SDL reports only through its error text (a folder opened
    // as a file reads nothing and says so).
    const char* why = SDL_GetError();
    failed = why && *why;
    if (failed && error) *error = why;
    break;
  }
  SDL_RWclose(rw);
  if (failed) return std::nullopt;
  return text;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (std::filesystem::exists(st)) return std::filesystem::is_regular_file(st);
  // Nothing on disk by that name: a phone's package holds its files where only SDL's file layer sees them.
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

}  // namespace kavel::platform
