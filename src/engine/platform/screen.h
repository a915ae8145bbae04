#pragma once
// The screen's orientation, the rotations the device may turn it to by itself, and the safe area (the
// part of the screen that no notch, rounded corner or system bar covers).
//
// On a phone the port reports what the screen shows (detail::SetOrientation). A desktop window cannot
// turn: there its shape is the orientation (wider than tall is landscape left, anything else portrait),
// and what the game asks for (SetOrientation, the auto-rotation switches) is recorded and reported but
// turns nothing. Tests turn the screen by giving it a new size (SetScreenSize).
#include <glm/glm.hpp>

#include <optional>
#include <string_view>

namespace kavel::platform {

/// The numbering the stage data uses. The device's own orientation (of the accelerometer) adds FaceUp 5
/// and FaceDown 6; for the screen 5 means "turn by itself within the allowed orientations".
enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

/// What the screen shows now: one of Portrait .. LandscapeRight.
ScreenOrientation CurrentOrientation();
/// The orientation the game last asked for (AutoRotation until it asks).
ScreenOrientation RequestedOrientation();
/// Asks the screen to show `o` (AutoRotation: to turn by itself). A desktop window keeps its shape; the
/// request is recorded and logged.
void SetOrientation(ScreenOrientation o);

/// Whether the screen may turn by itself to `o` (one of Portrait .. LandscapeRight; all four are allowed
/// until the game says otherwise). Other values read false and are ignored when set.
bool AutoRotationAllowed(ScreenOrientation o);
void SetAutoRotationAllowed(ScreenOrientation o, bool allowed);

/// The safe area in pixels, origin at the bottom left (y up) like every screen position: x, y, width,
/// height. The whole screen where the device reports none (a desktop window).
glm::vec4 SafeArea();

/// True on a phone or tablet (Android, iOS): there the orientation can change without the size's
/// shape alone telling.
bool IsMobilePlatform();

namespace detail {
/// What the screen shows from now on, in place of the window's shape (nullopt: back to the shape). A
/// phone port calls it when the display turns; reset by every App.
void SetOrientation(std::optional<ScreenOrientation> shown);
/// The safe area from now on (nullopt: the whole screen). Reset by every App.
void SetSafeArea(std::optional<glm::vec4> pixels);
}  // namespace detail

}  // namespace kavel::platform
