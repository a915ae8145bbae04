#pragma once
// The window, its OpenGL ES 3.0 context, and the loop that runs the App's frames. Three ways to run:
//   Window     a resizable desktop window (or the phone's screen); its shape is the orientation.
//   Offscreen  SDL's offscreen driver: a GL context and pictures without a display.
//   Headless   no video and no GL at all: drawing is skipped, frames run as fast as they can.
#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>

namespace kavel {
class App;
}

namespace kavel::platform {

enum class Video { Window, Offscreen, Headless };

/// What the device says about the app's life: a phone's home button, a call, a window put away. The
/// window hears these from the device; Deliver hands one over as if the device had sent it.
enum class DeviceNotice {
  FocusLost,
  FocusGained,
  WillEnterBackground,
  DidEnterBackground,
  WillEnterForeground,
  DidEnterForeground,
  LowMemory,
};

struct WindowOptions {
  std::string title = "Kavel";
  glm::ivec2 size{1280, 720};  ///< pixels; landscape unless the caller asks otherwise
  Video video = Video::Window;
  bool vsync = true;
};

class Window {
 public:
  /// Opens the window and its context. On failure returns null and puts one plain line in `error`.
  /// With Video::Window, the environment's SDL_VIDEODRIVER=offscreen gives the offscreen driver.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Video video() const { return video_; }
  /// The drawable size in pixels.
  glm::ivec2 size() const { return size_; }
  /// Turns the device's pending events into platform::Events() and the screen size.
  void PumpEvents();
  /// Shows the drawn frame (swaps buffers; nothing headless).
  void Present();
  /// Gives the window a new size in pixels, as a person dragging its corner (or turning the phone) would:
  /// the screen size follows and a Resized event is queued once the size has changed.
  void Resize(glm::ivec2 size);
  /// Handles a notice exactly as one from the device (also headless, where there is no device to send it),
  /// so that a monkey or a test takes the path a phone's would.
  void Deliver(DeviceNotice notice);
  /// Blocks until the device has an event (used while the app is in the background).
  void WaitEvent();
  /// True once the device asked to quit (the window was closed).
  bool closed() const { return closed_; }
  /// True while the app is in the background (minimised, or the phone's home screen is up).
  bool background() const { return background_; }
  /// True when presenting waits for the display's refresh.
  bool vsync() const { return vsync_; }

 private:
  Window() = default;
  struct Impl;
  void Handle(const void* sdlEvent);

  Video video_ = Video::Headless;
  glm::ivec2 size_{0};
  bool closed_ = false;
  bool background_ = false;
  bool vsync_ = false;
  std::unique_ptr<Impl> impl_;
};

struct LoopOptions {
  /// Seconds each frame counts as; 0 measures real time (the game). Walkthroughs fix it.
  double fixedDelta = 0;
  /// Stops after this many frames; 0 runs until quit.
  long maxFrames = 0;
  /// Called before each frame, after the device's events are in the queue (walkthroughs push touches).
  std::function<void()> beforeFrame;
};

/// Runs frames until the window closes, the App asks to quit, or maxFrames. A closed window still runs
/// one last frame so that the Quit event is heard. Returns the number of frames run.
long RunFrames(App& app, Window& window, const LoopOptions& options = {});

}  // namespace kavel::platform
