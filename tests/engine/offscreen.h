#pragma once
// A test that draws through Mesa's offscreen driver: a small GL window and a fresh App. Skipped where
// the machine has no offscreen GL.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/events.h"
#include "engine/platform/window.h"
#include "engine/scene/app.h"

namespace kavel {

class OffscreenTest : public ::testing::Test {
 protected:
  /// The picture's size in pixels.
  virtual glm::ivec2 ScreenSize() const { return {160, 90}; }

  void SetUp() override {
    platform::WindowOptions o;
    o.video = platform::Video::Offscreen;
    o.size = ScreenSize();
    std::string error;
    window = platform::Window::Open(o, error);
    if (!window) GTEST_SKIP() << "no offscreen GL: " << error;
    app = std::make_unique<App>();
    platform::SetScreenSize(window->size());
  }
  void TearDown() override {
    app.reset();
    window.reset();
  }

  std::unique_ptr<platform::Window> window;
  std::unique_ptr<App> app;
};

}  // namespace kavel
