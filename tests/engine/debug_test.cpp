// The developer services: size-bounded report files, the crash reporter's fatal reports, and the debug
// panel's opening gestures and its hold on the fingers that touch it.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/data/data_folder.h"
#include "engine/data/json.h"
#include "engine/debug/analytics.h"
#include "engine/debug/bounded_file.h"
#include "engine/debug/crash_reporter.h"
#include "engine/debug/debug_panel.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/touch/touch_input.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;

// Each test starts with an empty data folder of its own and a fresh App. Nothing advances unless
// the test runs a frame, directly or through Key, Tap and Wait.
class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavel-debug-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the string must be writable and holds the real
    // folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    previous = data::DataFolder::Root();
    data::DataFolder::SetRoot(dir);
    app = std::make_unique<App>();
    platform::SetScreenSize({1280, 720});
  }
  void TearDown() override {
    // The app goes first, while the root still points at the scratch folder, so its teardown
    // cannot touch the restored root or a folder already removed.
    app.reset();
    data::DataFolder::SetRoot(previous);
    fs::remove_all(dir);
  }
  void Frame(double seconds = 1.0 / 60) { app->Frame(seconds); }
  // The press and the release get a frame each, so the key is seen going down before it comes up.
  void Key(const char* key) {
    platform::Events().keys.push_back({key, true});
    Frame();
    platform::Events().keys.push_back({key, false});
    Frame();
  }
  /// A finger down and up within one frame, at pixels with y up.
  void Tap(glm::vec2 at, int id = 0) {
    platform::Events().pointers.push_back({id, platform::PointerPhase::Down, at});
    platform::Events().pointers.push_back({id, platform::PointerPhase::Up, at});
    Frame(0.1);
  }
  void Wait(double seconds) {
    // Runs in slices of at most 0.1 s. The small threshold stops a rounding remainder from adding
    // another frame, and zero or less runs none.
    for (; seconds > 1e-9; seconds -= 0.1) Frame(std::min(seconds, 0.1));
  }

  std::string dir, previous;
  std::unique_ptr<App> app;
};

TEST_F(DebugTest, ABoundedFileKeepsTheNewestWholeLinesWithinItsSize) {
  // There must be enough events to overflow the limit, or the check below that the first one is
  // gone would fail.
  for (int i = 0; i < 1200; ++i)
    analytics::LogEvent("scene_loaded", {{"scene", "Stage " + std::to_string(i)}});
  EXPECT_LE(fs::file_size(dir + "/" + std::string(analytics::kFileName)), analytics::kMaxBytes);
  std::vector<std::string> lines = analytics::RecordedLines();
  ASSERT_GT(lines.size(), 100u);
  EXPECT_NE(lines.back().find("\"Stage 1199\""), std::string::npos);
  EXPECT_EQ(lines.front().find("\"Stage 0\""), std::string::npos) << "the oldest went first";
  for (const std::string& line : lines) ASSERT_TRUE(json::Parse(line)) << "every line is whole: " << line;

  // A line larger than the whole file is cut to fit rather than growing it.
  ASSERT_TRUE(AppendBounded("small.txt", "first", 32));
  // The newline counts towards the 32 bytes, so 31 of the 100 letters remain, and the earlier line
  // is pushed out.
  ASSERT_TRUE(AppendBounded("small.txt", std::string(100, 'x'), 32));
  EXPECT_EQ(fs::file_size(dir + "/small.txt"), 32u);
  EXPECT_EQ(ReadLines("small.txt"), std::vector<std::string>{std::string(31, 'x')});
}

TEST_F(DebugTest, AFatalSignalOrAnEscapingExceptionLeavesAReport) {
  // Forked, so that the child writes into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The body runs in a child process, so the handlers are never installed in the test runner. The
  // child must still die of the signal itself after its report is written.
  EXPECT_EXIT(
      {
        crash::Install();
        raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(
      {
        crash::Install();
        // What the runtime does with an exception that nothing catches.
        try {
          throw std::runtime_error("the page has no paper");
        } catch (...) {
          // Called inside the handler, where the exception is still current, so its message can be
          // read for the report. The default end of terminate is abort, hence SIGABRT below.
          std::terminate();
        }
      },
      ::testing::KilledBySignal(SIGABRT), "");
  std::vector<std::string> reports = crash::Reports();
  // One report for each child: the abort that follows the uncaught exception must not add a third.
  ASSERT_EQ(reports.size(), 2u);
  // rfind from position 0 is a prefix test, which leaves the stack free to differ between runs.
  EXPECT_EQ(reports[0].rfind("fatal: signal SIGSEGV | stack: ", 0), 0u) << reports[0];
  EXPECT_EQ(reports[1].rfind("fatal: uncaught exception: the page has no paper | stack: ", 0), 0u)
      << reports[1];
}

TEST_F(DebugTest, F1OrThreeTapsInOneCornerOpenAndCloseThePanel) {
  debug::SetPanelOpen(false);
  Key("F1");
  EXPECT_TRUE(debug::PanelOpen());
  Key("F1");
  EXPECT_FALSE(debug::PanelOpen());

  struct Case {
    const char* what;
    std::vector<glm::vec2> taps;
    double gap;  ///< seconds between taps
    bool opens;
  };
  // The screen is 1280 by 720 with y up, so (20, 20) is bottom left. The two-corner case returns
  // to its first corner, so it fails if taps elsewhere are merely ignored.
  for (const Case& c : std::vector<Case>{
           {"bottom left", {{20, 20}, {30, 25}, {15, 40}}, 0.1, true},
           {"top right", {{1270, 710}, {1260, 700}, {1275, 690}}, 0.1, true},
           {"too slow", {{20, 20}, {20, 20}, {20, 20}}, 1.0, false},
           {"two corners", {{20, 20}, {1270, 20}, {20, 20}}, 0.1, false},
           {"the middle", {{640, 360}, {640, 360}, {640, 360}}, 0.1, false},
       }) {
    SCOPED_TRACE(c.what);
    debug::SetPanelOpen(false);
    Wait(2);  // forget earlier taps
    for (glm::vec2 at : c.taps) {
      Tap(at);
      // Tap already took a 0.1 s frame: a gap of 0.1 adds no wait, and a gap of 1.0 adds 0.9.
      Wait(c.gap - 0.1);
    }
    EXPECT_EQ(debug::PanelOpen(), c.opens);
  }
}

TEST_F(DebugTest, FingersOnTheOpenPanelNeverReachTheGame) {
  int pressed = 0;
  auto options = std::make_shared<debug::OptionContainer>();
  options->Add({.name = "Press me", .category = "Tests", .press = [&] { ++pressed; }});
  debug::AddContainer(options);
  debug::SetPanelOpen(true);
  Frame();  // the panel is laid out
  Frame();
  int downs = 0;
  struct Counter : Component {
    int* downs;
    void Down(const Finger&) { ++*downs; }
  };
  auto* counter = Object::Create("Counter")->AddComponent<Counter>();
  counter->downs = &downs;
  TouchInput::OnFingerDown().AddListener(counter, &Counter::Down);

  Tap({30, 700});  // on the panel, at its top left
  Frame();
  Frame();
  EXPECT_EQ(downs, 0);
  // The same finger id as before, so this also shows that the panel's hold ends when the finger
  // lifts.
  Tap({900, 200});  // on the game
  Frame();
  EXPECT_EQ(downs, 1);
  debug::SetPanelOpen(false);
  Tap({30, 700});
  // The same spot that was silent before now counts, so it was the open panel that kept the touch
  // back.
  EXPECT_EQ(downs, 2) << "a closed panel holds nothing";
  EXPECT_EQ(pressed, 0) << "the panel's title bar is no button";
}

}  // namespace
}  // namespace kavel
