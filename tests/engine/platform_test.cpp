#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/data/template.h"
#include "engine/platform/events.h"
#include "engine/platform/files.h"
#include "engine/platform/services.h"
#include "engine/platform/window.h"
#include "engine/sound/sound.h"
#include "engine/touch/touch_input.h"
#include "offscreen.h"

namespace kavel {
namespace {
namespace fs = std::filesystem;

/// A scratch folder of this process and test, gone afterwards.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(fs::temp_directory_path() / ("kavel-platform-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    fs::path p = path_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string Path(const std::string& name = "") const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

TEST(PlatformFiles, WholeFilesOfAnySizeAreReadToTheEndAndAFolderIsNoFile) {
  ScratchFolder dir("files");
  std::string binary;
  for (int i = 0; i < 16384 * 3 + 7; ++i) binary += char(i * 31 % 256);  // NULs and high bytes included
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"small.txt", "one line\n"},
      {"exactly-one-buffer", std::string(16384, 'x')},  // ends right at a read's end
      {"sub/binary.png", binary},
  };
  for (const Case& c : cases) {
    std::string path = dir.Write(c.name, c.bytes);
    std::string error = "stale";
    std::optional<std::string> read = platform::ReadWholeFile(path, &error);
    ASSERT_TRUE(read) << c.name << ": " << error;
    EXPECT_EQ(*read, c.bytes) << c.name;
    EXPECT_EQ(error, "") << c.name;
    EXPECT_TRUE(platform::FileExists(path)) << c.name;
  }

  std::string error;
  EXPECT_FALSE(platform::ReadWholeFile(dir.Path("missing"), &error));
  EXPECT_EQ(error, "") << "a missing file is no fault";
  EXPECT_FALSE(platform::FileExists(dir.Path("missing")));

  // A folder opens as a file on Linux, and reads nothing: that is an error, not an empty file.
  EXPECT_FALSE(platform::ReadWholeFile(dir.Path("sub"), &error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(platform::FileExists(dir.Path("sub")));
}

TEST(PlatformFiles, ContentIsReadThroughTheFileLayer) {
  ScratchFolder dir("content");
  dir.Write("stages/a.yaml", "name: A\n");
  dir.Write("stages/b.yaml/inside", "a folder named like a stage\n");
  std::string previous = content::Root();
  content::SetRoot(dir.Path());
  App app;
  EXPECT_EQ(content::Read("stages/a").value_or("?"), "name: A\n");
  EXPECT_TRUE(content::Exists("stages/a"));
  EXPECT_FALSE(content::Exists("stages/b")) << "a folder is no stage";
  EXPECT_FALSE(content::Read("stages/b"));
  EXPECT_FALSE(content::Read("../outside")) << "a key may not leave the content folder";
  content::SetRoot(previous);
}

TEST(PlatformFiles, SavesGoToTheDevicesFolderForTheApp) {
  ScratchFolder home("home");
  const char* previous = std::getenv("XDG_DATA_HOME");
  std::string kept = previous ? previous : "";
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  std::string folder = platform::DefaultDataFolder();
  previous ? setenv("XDG_DATA_HOME", kept.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(folder, home.Path("kavel/kavel/"));
  EXPECT_TRUE(fs::is_directory(folder));
}

std::vector<platform::AppEventKind> Take() {
  std::vector<platform::AppEventKind> kinds;
  for (const platform::AppEvent& e : platform::Events().app) kinds.push_back(e.kind);
  platform::Events().Clear();
  return kinds;
}

TEST(DeviceNotices, ATripToTheBackgroundIsHeardOnceEachWayAndTheRestIsIgnored) {
  using namespace platform;
  App app;
  WindowOptions options;
  options.video = Video::Headless;
  std::string error;
  auto window = Window::Open(options, error);
  ASSERT_TRUE(window) << error;
  Events().Clear();
  using K = AppEventKind;
  using N = DeviceNotice;
  // A phone says that it will go and that it went, and both ways: the game hears one of each. Low memory is
  // heard every time.
  struct Case {
    N notice;
    std::vector<K> heard;
    bool background;
  } cases[] = {
      {N::FocusLost, {K::FocusLost}, false}, {N::WillEnterBackground, {K::Background}, true},
      {N::DidEnterBackground, {}, true},     {N::LowMemory, {K::LowMemory}, true},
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

/// Pushes device events as the phone's system would, and pumps them into the game's queue.
class PlatformOffscreenTest : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    if (!window) return;
    previousData = data::DataFolder::Root();
    data::DataFolder::SetRoot(data.Path());
    previousContent = content::Root();
    content::SetRoot(KAVEL_TEST_DATA);
  }
  void TearDown() override {
    if (window) {
      data::DataFolder::SetRoot(previousData);
      content::SetRoot(previousContent);
    }
    OffscreenTest::TearDown();
  }
  void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  /// The game's events after pumping the device's, in order.
  std::vector<platform::AppEventKind> Pump() {
    platform::Events().Clear();
    window->PumpEvents();
    std::vector<platform::AppEventKind> kinds;
    for (const platform::AppEvent& e : platform::Events().app) kinds.push_back(e.kind);
    return kinds;
  }

  ScratchFolder data{"data"};
  std::string previousData, previousContent;
};

TEST_F(PlatformOffscreenTest, GoingToTheBackgroundSavesLiftsFingersAndHoldsSoundUntilBack) {
  using K = platform::AppEventKind;
  data::Prefs::Shared().SetString("LastTrigger", "WestExit");
  platform::Events().pointers.push_back({0, platform::PointerPhase::Down, {10, 10}, true});  // will rest
  app->Frame(1.0 / 60);
  platform::Events().pointers.push_back({0, platform::PointerPhase::Up, {10, 10}, true});
  platform::Events().pointers.push_back({3, platform::PointerPhase::Down, {50, 50}, false});
  app->Frame(1.0 / 60);
  ASSERT_EQ(TouchInput::Fingers().size(), 2u);
  ASSERT_FALSE(data::DataFolder::Exists(data::Prefs::kFileName));

  // A phone says it twice; the game hears it once.
  Push(SDL_APP_WILLENTERBACKGROUND);
  Push(SDL_APP_DIDENTERBACKGROUND);
  EXPECT_EQ(Pump(), std::vector<K>{K::Background});
  EXPECT_TRUE(window->background());
  app->Frame(1.0 / 60);
  EXPECT_TRUE(Sound::Get().AllPaused());
  EXPECT_TRUE(TouchInput::Fingers().empty()) << "resting fingers lift too";
  std::string saved = data::DataFolder::ReadText(data::Prefs::kFileName).value_or("");
  EXPECT_NE(saved.find("WestExit"), std::string::npos) << saved;

  // Coming back counts once the screen is there again, not at the first word of it.
  Push(SDL_APP_WILLENTERFOREGROUND);
  EXPECT_EQ(Pump(), std::vector<K>{});
  EXPECT_TRUE(window->background());
  Push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_EQ(Pump(), std::vector<K>{K::Foreground});
  EXPECT_FALSE(window->background());
  app->Frame(1.0 / 60);
  EXPECT_FALSE(Sound::Get().AllPaused());

  // Back again without having left: nothing.
  Push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_EQ(Pump(), std::vector<K>{});
}

TEST_F(PlatformOffscreenTest, LowMemoryLetsGoOfAssetsNobodyHolds) {
  // The stage holds its data asset; the robin template it was built with is held by nobody.
  std::shared_ptr<Template> stage = Assets::Get().Load<Template>("stages/shore");
  ASSERT_TRUE(stage);
  ASSERT_TRUE(Assets::Get().Find(typeid(Template), "templates/robin"));
  size_t loaded = Assets::Get().Count();

  Push(SDL_APP_LOWMEMORY);
  EXPECT_EQ(Pump(), std::vector<platform::AppEventKind>{platform::AppEventKind::LowMemory});
  app->Frame(1.0 / 60);
  EXPECT_EQ(Assets::Get().Count(), loaded - 1);
  EXPECT_TRUE(Assets::Get().Find(typeid(Template), "stages/shore"));
  EXPECT_FALSE(Assets::Get().Find(typeid(Template), "templates/robin"));
  // What went is read again when next asked for.
  EXPECT_TRUE(Assets::Get().Load<Template>("templates/robin"));
}

TEST_F(PlatformOffscreenTest, TimeAwayInTheBackgroundIsNoGameTime) {
  // Two ways to be away: the desktop's, where the loop waits for the device while minimised and the
  // return arrives during the wait; and a phone's, where the device holds the app still inside its event
  // pump and the pump returns with the app already back.
  constexpr auto kAway = std::chrono::milliseconds(400);
  for (bool stoppedInThePump : {false, true}) {
    SCOPED_TRACE(stoppedInThePump ? "stopped in the pump" : "waiting for the device");
    app.reset();
    app = std::make_unique<App>();
    std::vector<float> deltas;
    std::thread returner;
    int frame = 0;
    platform::LoopOptions o;
    o.maxFrames = 12;
    o.beforeFrame = [&] {
      if (frame > 0) deltas.push_back(app->clock().deltaTime);
      if (++frame != 4) return;
      Push(SDL_APP_WILLENTERBACKGROUND);
      Push(SDL_APP_DIDENTERBACKGROUND);
      if (stoppedInThePump) {
        // Stood in for by a stop here with the return already queued: the next pump hears it at once.
        Push(SDL_APP_WILLENTERFOREGROUND);
        Push(SDL_APP_DIDENTERFOREGROUND);
        std::this_thread::sleep_for(kAway);
      } else {
        returner = std::thread([this, kAway] {
          std::this_thread::sleep_for(kAway);
          Push(SDL_APP_WILLENTERFOREGROUND);
          Push(SDL_APP_DIDENTERFOREGROUND);
        });
      }
    };
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::RunFrames(*app, *window, o), 12);
    if (returner.joinable()) returner.join();
    ASSERT_GE(std::chrono::steady_clock::now() - start, kAway);
    ASSERT_EQ(deltas.size(), 11u);
    for (size_t i = 0; i < deltas.size(); ++i) EXPECT_LT(deltas[i], 0.1f) << "frame " << i + 1;
    EXPECT_LT(app->clock().time, 0.5) << "twelve quick frames";
    EXPECT_FALSE(window->background());
  }
}

}  // namespace
}  // namespace kavel
