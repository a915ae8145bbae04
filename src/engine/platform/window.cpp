#include "engine/platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "engine/platform/events.h"
#include "engine/platform/services.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel::platform {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoInit = false;
  bool mouseDown = false;
  /// SDL's finger ids are large and reused freely; the game sees small ones, 1 and up (the mouse is 0).
  std::unordered_map<SDL_FingerID, int> fingers;
  int nextFinger = 1;
};

namespace {
constexpr double kFirstFrameSeconds = 1.0 / 60.0;
constexpr int kPacedFramesPerSecond = 60;

const char* RequestedDriver() {
  const char* d = std::getenv("SDL_VIDEODRIVER");
  return d && *d ? d : nullptr;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  w->size_ = options.size;
  w->video_ = options.video;
  SetScreenSize(options.size);
  if (options.video == Video::Headless) return w;

  const char* requested = RequestedDriver();
#if defined(__linux__) && !defined(__ANDROID__)
  // Probing for a display that is not there makes the display libraries print their own complaints.
  auto unset = [](const char* v) { return !std::getenv(v) || !*std::getenv(v); };
  if (options.video == Video::Window && !requested && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
    error = "cannot open a window: no display (set SDL_VIDEODRIVER=offscreen to run without one)";
    return nullptr;
  }
#endif
  if (options.video == Video::Offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else if (requested && std::strcmp(requested, "offscreen") == 0) {
    w->video_ = Video::Offscreen;
  }
  // A touch is a finger, not also the mouse: the game gets each contact once.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->impl_->videoInit = true;
  // Without a display SDL quietly falls back to its offscreen or dummy driver; a game window that
  // nobody can see is a failure unless it was asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (w->video_ == Video::Window && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(requested && std::strcmp(requested, driver) == 0)) {
    error = "cannot open a window: no display (set SDL_VIDEODRIVER=offscreen to run without one)";
    return nullptr;
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  w->impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.size.x, options.size.y, flags);
  if (!w->impl_->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
  if (!w->impl_->context) {
    error = std::string("no OpenGL ES 3.0: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
  if (options.vsync && w->video_ == Video::Window) {
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) log::Info("No vsync ({}): frames are paced by the clock", SDL_GetError());
  }
  if (w->video_ == Video::Offscreen) SDL_GL_SetSwapInterval(0);
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w->impl_->window, &dw, &dh);
  w->size_ = {dw, dh};
  SetScreenSize(w->size_);
  detail::SetGraphics(true);
  log::Info("Window {}x{} on {}", dw, dh, driver ? driver : "?");
  return w;
}

Window::~Window() {
  if (!impl_) return;
  if (impl_->context) {
    detail::SetGraphics(false);
    SDL_GL_DeleteContext(impl_->context);
  }
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Resize(glm::ivec2 size) {
  glm::ivec2 now = size;
  if (impl_->window && video_ == Video::Offscreen) {
    // The offscreen driver keeps the drawing surface it was made with: a new window of the new size
    // takes over the same context (and so every texture and buffer made so far).
    Uint32 flags = SDL_GetWindowFlags(impl_->window);
    SDL_Window* bigger = SDL_CreateWindow(SDL_GetWindowTitle(impl_->window), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (bigger && SDL_GL_MakeCurrent(bigger, impl_->context) == 0) {
      SDL_DestroyWindow(impl_->window);
      impl_->window = bigger;
    } else {
      log::Warning("The offscreen window keeps its size: {}", SDL_GetError());
      if (bigger) SDL_DestroyWindow(bigger);
      SDL_GL_MakeCurrent(impl_->window, impl_->context);
    }
    SDL_GL_GetDrawableSize(impl_->window, &now.x, &now.y);
  } else if (impl_->window) {
    SDL_SetWindowSize(impl_->window, size.x, size.y);
    // Some drivers (the offscreen one) change the size without telling: read it back.
    SDL_GL_GetDrawableSize(impl_->window, &now.x, &now.y);
  }
  if (now.x > 0 && now.y > 0 && now != size_) {
    size_ = now;
    SetScreenSize(size_);
    Events().app.push_back({AppEventKind::Resized, size_});
  }
}

void Window::PumpEvents() {
  if (!impl_->videoInit) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(&e);
}

void Window::WaitEvent() {
  if (!impl_->videoInit) return;
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, 100)) Handle(&e);
}

void Window::Deliver(DeviceNotice notice) {
  SDL_Event e;
  SDL_zero(e);
  switch (notice) {
    case DeviceNotice::FocusLost:
    case DeviceNotice::FocusGained:
      e.type = SDL_WINDOWEVENT;
      e.window.event =
          notice == DeviceNotice::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case DeviceNotice::WillEnterBackground:
      e.type = SDL_APP_WILLENTERBACKGROUND;
      break;
    case DeviceNotice::DidEnterBackground:
      e.type = SDL_APP_DIDENTERBACKGROUND;
      break;
    case DeviceNotice::WillEnterForeground:
      e.type = SDL_APP_WILLENTERFOREGROUND;
      break;
    case DeviceNotice::DidEnterForeground:
      e.type = SDL_APP_DIDENTERFOREGROUND;
      break;
    case DeviceNotice::LowMemory:
      e.type = SDL_APP_LOWMEMORY;
      break;
  }
  Handle(&e);
}

void Window::Present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void Window::Handle(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  EventQueue& q = Events();
  // Window coordinates are in points with y down; the game's are drawable pixels with y up.
  auto toPixels = [this](int x, int y) {
    int ww = 1, wh = 1;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
    float sx = ww > 0 ? float(size_.x) / float(ww) : 1.f;
    float sy = wh > 0 ? float(size_.y) / float(wh) : 1.f;
    return glm::vec2((float(x) + 0.5f) * sx, float(size_.y) - (float(y) + 0.5f) * sy);
  };
  auto ctrl = [] { return (SDL_GetModState() & KMOD_CTRL) != 0; };
  auto push = [&q](AppEventKind kind, glm::ivec2 size = {0, 0}) { q.app.push_back({kind, size}); };
  auto liftMouse = [&] {
    if (!impl_->mouseDown) return;
    impl_->mouseDown = false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    q.pointers.push_back({0, PointerPhase::Cancel, toPixels(x, y), false});
  };

  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      push(AppEventKind::Quit);
      break;
    // A phone says each move twice, before and after. Going, the first word counts: the app may be
    // stopped soon after it, and the Background event is what saves. Coming back, the second does: only
    // then is the screen (and the GL surface on it) there again.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      if (!background_) push(AppEventKind::Background);
      background_ = true;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (background_) push(AppEventKind::Foreground);
      background_ = false;
      break;
    case SDL_APP_LOWMEMORY:
      push(AppEventKind::LowMemory);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int dw = 0, dh = 0;
          SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
          if (dw > 0 && dh > 0 && glm::ivec2(dw, dh) != size_) {
            size_ = {dw, dh};
            SetScreenSize(size_);
            push(AppEventKind::Resized, size_);
          }
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
          liftMouse();
          push(AppEventKind::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          push(AppEventKind::FocusGained);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!background_) push(AppEventKind::Background);
          background_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (background_) push(AppEventKind::Foreground);
          background_ = false;
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      impl_->mouseDown = true;
      q.pointers.push_back({0, PointerPhase::Down, toPixels(e.button.x, e.button.y), ctrl()});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !impl_->mouseDown)
        break;
      impl_->mouseDown = false;
      q.pointers.push_back({0, PointerPhase::Up, toPixels(e.button.x, e.button.y), ctrl()});
      break;
    case SDL_MOUSEMOTION:
      // A mouse that hovers is no finger: it moves only while its button is down.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !impl_->mouseDown) break;
      q.pointers.push_back({0, PointerPhase::Move, toPixels(e.motion.x, e.motion.y), ctrl()});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window, y down.
      glm::vec2 p(e.tfinger.x * float(size_.x), (1.f - e.tfinger.y) * float(size_.y));
      auto it = impl_->fingers.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        int id = impl_->nextFinger++;
        impl_->fingers[e.tfinger.fingerId] = id;
        q.pointers.push_back({id, PointerPhase::Down, p, false});
      } else if (it != impl_->fingers.end()) {
        q.pointers.push_back(
            {it->second, e.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move, p, false});
        if (e.type == SDL_FINGERUP) impl_->fingers.erase(it);
      }
      if (impl_->fingers.empty()) impl_->nextFinger = 1;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const char* name = SDL_GetKeyName(e.key.keysym.sym);
      if (name && *name) q.keys.push_back({name, e.type == SDL_KEYDOWN});
      break;
    }
    default:
      break;
  }
}

long RunFrames(App& app, Window& window, const LoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  long frames = 0;
  // A new App starts from the default screen size; the window knows the real one.
  SetScreenSize(window.size());
  auto last = Clock::now();
  double delta = options.fixedDelta > 0 ? options.fixedDelta : kFirstFrameSeconds;
  while (!app.QuitRequested() && (options.maxFrames <= 0 || frames < options.maxFrames)) {
    auto start = Clock::now();
    window.PumpEvents();
    // Back from the background, the time spent away is no game time. Where the device stops the app
    // inside the pump (a phone does), the pump returns with the app already back, so the absence shows
    // only here: the frame that hears of it counts as one ordinary frame, and the next is measured from
    // now.
    bool back = std::any_of(Events().app.begin(), Events().app.end(),
                            [](const AppEvent& e) { return e.kind == AppEventKind::Foreground; });
    if (back) {
      if (options.fixedDelta <= 0) delta = kFirstFrameSeconds;
      last = Clock::now();
    }
    if (window.background() && !window.closed() && Events().app.empty()) {
      // Paused: no frames, no drawing, until the app comes back. Time spent here is not game time.
      window.WaitEvent();
      last = Clock::now();
      continue;
    }
    if (options.beforeFrame) options.beforeFrame();
    app.Frame(delta);
    ++frames;
    if (window.closed()) break;
    window.Present();

    int fps = TargetFrameRate();
    // A desktop window without vsync would otherwise draw as often as it can, for nobody.
    if (fps == 0 && !window.vsync() && window.video() == Video::Window) fps = kPacedFramesPerSecond;
    if (fps > 0 && options.fixedDelta <= 0) {
      auto due =
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      if (due > Clock::now()) std::this_thread::sleep_until(due);
    }
    auto now = Clock::now();
    if (options.fixedDelta <= 0) delta = std::chrono::duration<double>(now - last).count();
    last = now;
  }
  return frames;
}

}  // namespace kavel::platform
