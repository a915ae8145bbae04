#pragma once
// Application services: where the app keeps its files, opening a web address, quitting, the frame rate,
// whether there is a graphics context to draw with, and whether the device's sound is muted.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavel::platform {

/// The device's private folder for this app, ending in "/" and made if missing: SDL's data folder (on a
/// phone the app's own storage, on Linux under $XDG_DATA_HOME or ~/.local/share). The data folder's root
/// unless --data-dir gives another.
std::string DefaultDataFolder();

/// Opens an http, https or mailto address in the device's browser. Anything else is refused and logged;
/// the address never passes through a shell. Returns whether the device accepted it.
bool OpenUrl(std::string_view url);
/// Whether OpenUrl would accept the address (a known scheme, no spaces or control characters).
bool IsOpenableUrl(std::string_view url);

/// Ends the game after the current frame.
void Quit();

/// Frames a second the loop aims at; 0 (the default) follows the display's refresh (vsync).
int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

/// True while a graphics context is current (a window or the offscreen driver); false headless.
bool HasGraphics();
/// Counts the contexts made in this process, so that cached GPU objects of an older one are remade.
uint64_t GraphicsGeneration();

/// Whether the device itself is set to silence (a phone's silent mode). A desktop has no such setting,
/// so there it reads false unless a port or a test has set it.
bool DeviceMuted();

namespace detail {
void SetGraphics(bool present);
/// What DeviceMuted reports from now on (a port with a silent mode, or a test). Reset by every App.
void SetDeviceMuted(bool muted);
}  // namespace detail

}  // namespace kavel::platform
