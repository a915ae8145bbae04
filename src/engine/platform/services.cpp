/*
 * Connects the game to the system around it: the data folder and web addresses through SDL, and
 * quitting through the current App. It also holds small settings that other code polls. Frame rate
 * and mute belong to the App, while the graphics state belongs to the process.
 */
#include "engine/platform/services.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::platform {
namespace {
bool g_graphics = false;
// Not an AppStatic: a count that restarted with a new App could match that of an older context.
uint64_t g_generation = 0;
AppStatic<int> g_targetFrameRate(0);
AppStatic<bool> g_deviceMuted(false);

}  // namespace

std::string DefaultDataFolder() {
  std::string folder;
  if (char* pref = SDL_GetPrefPath("kavel", "kavel")) {
    folder = pref;
    // SDL allocates the path and the caller frees it, after the copy above.
    SDL_free(pref);
  } else {
    folder = "./kavel-data/";
    log::Warning("No app data folder ({}); using {}", SDL_GetError(), folder);
  }
  return folder;
}

bool IsOpenableUrl(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("https://") && !starts("http://") && !starts("mailto:")) return false;
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so unescaped UTF-8 is accepted.
    if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  }
  return true;
}

bool OpenUrl(std::string_view url) {
  // A string_view need not end in a null, which SDL_OpenURL needs.
  std::string text(url);
  if (!IsOpenableUrl(url)) {
    log::Error("Refused to open the address \"{}\": only http, https and mailto addresses open", text);
    return false;
  }
  // SDL starts the desktop's opener directly with the address as one argument: no shell parses it.
  if (SDL_OpenURL(text.c_str()) != 0) {
    log::Error("Could not open {}: {}", text, SDL_GetError());
    return false;
  }
  log::Info("Opened {}", text);
  return true;
}

void Quit() {
  if (App::Exists()) App::Current().RequestQuit();
}

int TargetFrameRate() { return *g_targetFrameRate; }
void SetTargetFrameRate(int framesPerSecond) {
  *g_targetFrameRate = framesPerSecond < 0 ? 0 : framesPerSecond;
}

bool HasGraphics() { return g_graphics; }
uint64_t GraphicsGeneration() { return g_generation; }

bool DeviceMuted() { return *g_deviceMuted; }

namespace detail {
void SetGraphics(bool present) {
  // Only a new context counts: present, gone, present again takes 0 to 2.
  if (present) ++g_generation;
  g_graphics = present;
}
void SetDeviceMuted(bool muted) { *g_deviceMuted = muted; }
}  // namespace detail

}  // namespace kavel::platform
