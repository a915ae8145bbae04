/*
 * Answers what the screen shows and which part of it is usable, preferring values reported through
 * the detail setters and otherwise working them out from the current screen size. What the game
 * asks for is kept separately: it is recorded and can be read back, but does not alter the
 * reported orientation.
 */
#include "engine/platform/screen.h"

#include <array>
#include <string>

#include "engine/platform/device.h"
#include "engine/platform/events.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::platform {
namespace {

struct ScreenState {
  std::optional<ScreenOrientation> shown;  // set by a port (or a test); else the window's shape decides
  ScreenOrientation requested = ScreenOrientation::AutoRotation;
  // Indexed by the enum value minus one, so Portrait (1) is slot 0 and LandscapeRight (4) is slot
  // 3.
  std::array<bool, 4> autoRotate{true, true, true, true};  // Portrait .. LandscapeRight
  std::optional<glm::vec4> safeArea;
};
AppStatic<ScreenState> g_screen;

bool IsTurn(ScreenOrientation o) {
  // Relies on the four real orientations being numbered without a gap; Unknown and AutoRotation
  // fall outside.
  return o >= ScreenOrientation::Portrait && o <= ScreenOrientation::LandscapeRight;
}

const char* Name(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Portrait:
      return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
      return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
      return "AutoRotation";
    default:
      return "Unknown";
  }
}

}  // namespace

ScreenOrientation CurrentOrientation() {
  if (g_screen->shown) return *g_screen->shown;
  glm::ivec2 size = ScreenSize();
  // A square screen counts as portrait: 800x800 fails the test, 801x800 passes it.
  return size.x > size.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

ScreenOrientation RequestedOrientation() { return g_screen->requested; }

void SetOrientation(ScreenOrientation o) {
  g_screen->requested = o;
  if (!IsMobilePlatform())
    log::Info("Screen orientation asked for: {} (a desktop window keeps its shape)", Name(o));
}

bool AutoRotationAllowed(ScreenOrientation o) {
  // IsTurn must come first: Unknown would index slot -1 and AutoRotation slot 4.
  return IsTurn(o) && g_screen->autoRotate[static_cast<int>(o) - 1];
}

void SetAutoRotationAllowed(ScreenOrientation o, bool allowed) {
  if (!IsTurn(o)) return;
  bool& slot = g_screen->autoRotate[static_cast<int>(o) - 1];
  // Setting the same value again ends here, so repeated calls do not fill the log.
  if (slot == allowed) return;
  slot = allowed;
  if (!IsMobilePlatform())
    log::Info("Auto-rotation to {} {} (a desktop window does not turn)", Name(o),
              allowed ? "allowed" : "forbidden");
}

glm::vec4 SafeArea() {
  if (g_screen->safeArea) return *g_screen->safeArea;
  glm::ivec2 size = ScreenSize();
  return {0, 0, size.x, size.y};
}

bool IsMobilePlatform() {
  std::string name = PlatformName();
  return name == "Android" || name == "iOS";
}

namespace detail {
// Leaves the requested orientation alone; nullopt lets the window's shape decide again.
void SetOrientation(std::optional<ScreenOrientation> shown) { g_screen->shown = shown; }
void SetSafeArea(std::optional<glm::vec4> pixels) { g_screen->safeArea = pixels; }
}  // namespace detail

}  // namespace kavel::platform
