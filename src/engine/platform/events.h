#pragma once
// What the platform layer hears from the device, as plain events. The window (or a walkthrough, or a
// test) pushes them; the touch system drains them in the input phase of the frame.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace kavel::platform {

enum class PointerPhase { Down, Move, Up, Cancel };

/// A finger or the mouse. Positions are in pixels with the origin at the bottom left (y up).
struct PointerEvent {
  int id = 0;  ///< stable while the finger is down; the mouse is 0
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0};
  bool ctrl = false;  ///< Ctrl held: a desktop click leaves a resting finger
};

struct KeyEvent {
  std::string key;  ///< "Space", "A", "1", "F1", "Left", "Escape"...
  bool down = true;
};

/// Background: the app is leaving the screen (home button, a call, the window minimised); it may be
/// killed after this without another word, so whatever must survive is saved on hearing it. Foreground:
/// it is back. LowMemory: the device is short of memory; what can be rebuilt later is let go.
enum class AppEventKind { Resized, FocusLost, FocusGained, Background, Foreground, Quit, LowMemory };
struct AppEvent {
  AppEventKind kind = AppEventKind::Resized;
  glm::ivec2 size{0};  ///< the new size in pixels, for Resized
};

/// The events of the frame being assembled. Whoever feeds input pushes here; the input phase takes them.
struct EventQueue {
  std::vector<PointerEvent> pointers;
  std::vector<KeyEvent> keys;
  std::vector<AppEvent> app;
  void Clear() {
    pointers.clear();
    keys.clear();
    app.clear();
  }
};

/// The running App's queue.
EventQueue& Events();

/// The drawable size in pixels (the window's, or the offscreen target's).
glm::ivec2 ScreenSize();
void SetScreenSize(glm::ivec2 size);

}  // namespace kavel::platform
