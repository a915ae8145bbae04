#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/events.h"
#include "engine/platform/window.h"
#include "engine/scene/app.h"

namespace kavel::platform {
namespace {

std::vector<AppEventKind> Take() {
  std::vector<AppEventKind> kinds;
  for (const AppEvent& e : Events().app) kinds.push_back(e.kind);
  Events().Clear();
  return kinds;
}

TEST(DeviceNotices, ATripToTheBackgroundIsHeardOnceEachWayAndTheRestIsIgnored) {
  App app;
  WindowOptions options;
  options.video = Video::Headless;
  std::string error;
  auto window = Window::Open(options, error);
  ASSERT_TRUE(window) << error;
  Events().Clear();
  using K = AppEventKind;
  using N = DeviceNotice;
  // A phone says that it will go and that it went, and both ways: the game hears one of each.
  struct Case {
    N notice;
    std::vector<K> heard;
    bool background;
  } cases[] = {
      {N::FocusLost, {K::FocusLost}, false}, {N::WillEnterBackground, {K::Background}, true},
      {N::DidEnterBackground, {}, true},     {N::LowMemory, {}, true},
      {N::WillEnterBackground, {}, true},  // said twice, heard once
      {N::WillEnterForeground, {}, true},    {N::DidEnterForeground, {K::Foreground}, false},
      {N::DidEnterForeground, {}, false},    {N::FocusGained, {K::FocusGained}, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    window->Deliver(c.notice);
    EXPECT_EQ(Take(), c.heard) << "notice " << i;
    EXPECT_EQ(window->background(), c.background) << "notice " << i;
    ++i;
  }
}

}  // namespace
}  // namespace kavel::platform
