#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "engine/data/content.h"
#include "engine/platform/events.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/rotate_gestures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "puzzles/wipe/wipe_dust.h"
#include "puzzles/wipe/word_puzzle.h"

namespace kavel {
namespace {

using platform::PointerPhase;

void Play(App& app, double seconds, int fps) {
  int frames = int(std::lround(seconds * fps));
  for (int i = 0; i < frames; ++i) app.Frame(1.0 / fps);
}

// ---- the wipe ----

/// A 1280 x 720 overlay canvas at scale 1 (canvas units are screen pixels) holding a dust image of 80 x 40
/// pixels drawn at 160 x 80 from (100, 100): two screen pixels a texel. The dust shows on its left half
/// only (1600 visible pixels); the test's own content holds a puff that stops after a fifth of a second.
class WipeDustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    starts = completions = 0;
    percents.clear();
    dir_ = std::filesystem::temp_directory_path() / ("kavel-wipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "templates" / "puff.yaml") << "name: Puff\nParticleSystem: {looping: false, "
                                                       "duration: 0.2, rateOverTime: 20, startLifetime: 0.2, "
                                                       "stopAction: Callback}\n";
    previous_ = content::Root();
    // Drawing the canvas needs the game's shaders.
    std::filesystem::create_directory_symlink(std::filesystem::path(previous_) / "shaders", dir_ / "shaders");
    content::SetRoot(dir_.string());
    app = std::make_unique<App>();
    platform::SetScreenSize({1280, 720});
    picture = Texture::Create(80, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) picture->SetPixel(x, y, {0.6f, 0.5f, 0.4f, 1});
    sprite = render::Sprite::Create(picture);
    ui::SetSpriteResolver([this](std::string_view key) { return key == "dust" ? sprite : nullptr; });
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    Object* o = Object::Create("Dust", canvas);
    o->SetActive(false);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 100};
    rt->sizeDelta = {160, 80};
    image = o->AddComponent<ui::Image>();
    image->sprite = "dust";
    wipe = o->AddComponent<WipeDust>();
    wipe->dust = image;
    Brush(8, 8, 1);
    wipe->onStart.AddListener(nullptr, [this] { ++starts; });
    wipe->onPercentageWiped.AddListener(nullptr, [this](float p) { percents.push_back(p); });
    wipe->onComplete.AddListener(nullptr, [this] { ++completions; });
  }
  void TearDown() override {
    ui::SetSpriteResolver(nullptr);
    app.reset();
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  /// A brush of one alpha all over.
  void Brush(int w, int h, float alpha) {
    wipe->brushTexture = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) wipe->brushTexture->SetPixel(x, y, {1, 1, 1, alpha});
  }
  /// Shows the dust and lays the canvas out.
  void Begin() {
    image->object().SetActive(true);
    app->Frame(1.0 / 60);
    ASSERT_TRUE(wipe->tex);
  }
  float Alpha(int x, int y) const { return wipe->tex->GetPixel(x, y).w; }
  /// The screen point over the middle of a texel.
  static glm::vec2 Screen(glm::vec2 texel) { return glm::vec2(100, 100) + (texel + 0.5f) * 2.f; }
  Finger At(glm::vec2 screen) {
    Finger f;
    f.screenPosition = screen;
    return f;
  }
  int Puffs() const {
    int n = 0;
    for (Object* c : image->object().Children()) n += c->Name() == "Dust Puff" && !c->IsDestroyed();
    return n;
  }

  std::unique_ptr<App> app;
  std::shared_ptr<Texture> picture;
  std::shared_ptr<render::Sprite> sprite;
  ui::Image* image = nullptr;
  WipeDust* wipe = nullptr;
  int starts = 0, completions = 0;
  std::vector<float> percents;
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(WipeDustTest, ThousandVisiblePixelsMakeAGoalOf975AndThe976thCompletes) {
  // 1000 visible pixels: 25 columns of 40.
  for (int y = 0; y < 40; ++y)
    for (int x = 25; x < 40; ++x) picture->SetPixel(x, y, {0, 0, 0, 0});
  Brush(1, 1, 1);
  Begin();
  EXPECT_EQ(wipe->maxX, 80);
  EXPECT_EQ(wipe->maxY, 40);
  EXPECT_EQ(wipe->wipingGoal, 975);
  EXPECT_EQ(wipe->hVector, glm::ivec2(0, 0));
  EXPECT_EQ(picture->GetPixel(0, 0).w, 1.f) << "the sprite's own pixels are left alone";
  int cleared = 0;
  for (int x = 0; x < 25 && cleared < 975; ++x)
    for (int y = 0; y < 40 && cleared < 975; ++y, ++cleared) wipe->UpdateMask({x, y});
  EXPECT_EQ(wipe->totalColoured, 975);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(starts, 1);
  ASSERT_EQ(percents.size(), 975u);
  EXPECT_FLOAT_EQ(percents.front(), 100.f / 975);
  EXPECT_FLOAT_EQ(percents.back(), 100.f);
  wipe->UpdateMask({24, 15});  // the 976th
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(wipe->completed);
  EXPECT_FLOAT_EQ(percents.back(), 100.f);
  // Completion is once; the rest fades out and the image switches off.
  wipe->UpdateMask({24, 16});
  wipe->UpdateMask({24, 17});
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(percents.size(), 976u);
  Play(*app, 0.3, 60);
  EXPECT_EQ(image->color.w, 0.f);
  EXPECT_FALSE(image->enabled());
}

TEST_F(WipeDustTest, TheBrushBlockIsCutToTheTexture) {
  struct Case {
    glm::ivec2 point;
    int cleared;  // pixels of the visible left half under the 8 x 8 brush
    const char* what;
  };
  const Case cases[] = {
      {{20, 20}, 64, "wholly inside"},
      {{0, 0}, 16, "the bottom-left corner: a quarter of the brush"},
      {{2, 39}, 6 * 5, "over the top edge"},
      {{38, 10}, 6 * 8, "across the edge of the visible half"},
      {{79, 10}, 0, "at the right edge, where nothing shows"},
      {{200, 300}, 0, "beyond the right and the top: no block at all"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Begin();
    SCOPED_TRACE(c.what);
    log::SinkToken token = log::AddSink(
        [&](log::Level level, std::string_view text) {
          if (level != log::Level::Info) ADD_FAILURE() << text;
        },
        false);
    wipe->UpdateMask(c.point);
    EXPECT_EQ(wipe->totalColoured, c.cleared);
  }
}

TEST_F(WipeDustTest, APixelIsCountedOnceHoweverFaintItWas) {
  // A faint pixel (alpha 2/255) under a brush that takes nothing there, and a half-strength brush.
  picture->SetPixel(9, 10, {0, 0, 0, 2.f / 255});
  wipe->brushTexture = Texture::Create(3, 1);
  wipe->brushTexture->SetPixel(0, 0, {1, 1, 1, 0});
  wipe->brushTexture->SetPixel(1, 0, {1, 1, 1, 0.5f});
  wipe->brushTexture->SetPixel(2, 0, {1, 1, 1, 0.5f});
  Begin();
  wipe->UpdateMask({10, 10});  // the brush covers x 9..11 on row 10
  EXPECT_EQ(wipe->totalColoured, 1) << "the faint pixel is clear; the two under half strength are not yet";
  EXPECT_NEAR(Alpha(10, 10), 0.5f, 0.01f);
  wipe->UpdateMask({10, 10});
  wipe->UpdateMask({10, 10});
  EXPECT_EQ(wipe->totalColoured, 3) << "each cleared pixel counted once";
  EXPECT_EQ(Alpha(9, 10), 0.f);
  EXPECT_EQ(Alpha(11, 10), 0.f);
}

TEST_F(WipeDustTest, FingersWipeWhereTheyMoveAndNowhereElse) {
  Begin();
  wipe->HandleFingerUpdate(At(Screen({20, 20})));
  EXPECT_EQ(wipe->totalColoured, 64);
  EXPECT_EQ(Alpha(20, 20), 0.f);
  // Back over the same place the brush finds nothing more to clear; a finger that has not moved is not
  // read at all.
  wipe->HandleFingerUpdate(At(Screen({20, 20})));
  EXPECT_EQ(wipe->totalColoured, 64);
  // A finger far to the left (on something else) leaves the dust be; one that reaches the dust from the
  // left, its brush overlapping, wipes along the edge.
  wipe->HandleFingerUpdate(At(Screen({-30, 20})));
  EXPECT_EQ(wipe->totalColoured, 64);
  wipe->HandleFingerUpdate(At(Screen({-2, 30})));
  EXPECT_EQ(wipe->totalColoured, 64 + 4 * 8);
  EXPECT_EQ(Alpha(0, 30), 0.f);
  EXPECT_EQ(Alpha(4, 30), 1.f);
  EXPECT_EQ(wipe->TextureSpaceCoord(Screen({-2, 30})), glm::ivec2(0, 30));
  EXPECT_EQ(wipe->TextureSpaceCoord(Screen({100, 50})), glm::ivec2(100, 50)) << "no upper clamp";
}

TEST_F(WipeDustTest, PuffsComeAtMostEveryTenthOfASecondForLargeClearingsAndGoWhenTheyStop) {
  for (int fps : {30, 120}) {
    TearDown();
    SetUp();
    wipe->dustTemplate = TemplateRef("templates/puff");
    Begin();
    Play(*app, 0.2, fps);  // past the first tenth of a second
    // A finger crossing the visible half and back, a texel a frame: on the way out every frame clears a
    // column of the brush (8 of its 64 pixels: a large clearing); on the way back the path is clear.
    std::vector<double> thrownAt;
    std::vector<ThingId> seen;
    for (int i = 0; i < 70; ++i) {
      float x = float(i < 35 ? 3 + i : 3 + 69 - i);
      wipe->HandleFingerUpdate(At(Screen({x, 20})));
      for (Object* c : image->object().Children())
        if (c->Name() == "Dust Puff" && std::find(seen.begin(), seen.end(), c->Id()) == seen.end()) {
          seen.push_back(c->Id());
          thrownAt.push_back(app->clock().time);
          EXPECT_LT(i, 35) << "thrown by a stroke that cleared nothing";
        }
      app->Frame(1.0 / fps);
    }
    SCOPED_TRACE(fps);
    for (size_t k = 1; k < thrownAt.size(); ++k) EXPECT_GT(thrownAt[k] - thrownAt[k - 1], 0.1 - 1e-6);
    const double outSeconds = 35.0 / fps, dt = 1.0 / fps;
    EXPECT_GE(double(thrownAt.size()), std::floor(outSeconds / (0.1 + dt)));
    Play(*app, 1, fps);
    EXPECT_EQ(Puffs(), 0) << "each puff goes with its holder once it stops";
  }
}

TEST_F(WipeDustTest, WithoutAPictureItSaysSoAndWipesNothing) {
  image->sprite = "";
  std::vector<std::string> errors;
  log::SinkToken token = log::AddSink(
      [&](log::Level level, std::string_view text) {
        if (level == log::Level::Error) errors.emplace_back(text);
      },
      false);
  image->object().SetActive(true);
  app->Frame(1.0 / 60);
  ASSERT_EQ(errors, std::vector<std::string>{"Mask image or sprite not set!"});
  wipe->HandleFingerUpdate(At(Screen({20, 20})));
  EXPECT_FALSE(wipe->UpdateMask({20, 20}));
  EXPECT_EQ(starts, 0);
}

TEST_F(WipeDustTest, StageDataWiresItToTheFingersOfTheWholeScreen) {
  // The dust as stage data lays it out: a brush picture by its content key, the puff, and every finger's
  // updates bound to it.
  std::filesystem::create_directories(dir_ / "art");
  render::Image brush{6, 6, 4, std::vector<uint8_t>(6 * 6 * 4, 255)};
  ASSERT_TRUE(render::WritePng((dir_ / "art" / "brush.png").string(), brush));
  std::ofstream(dir_ / "templates" / "table.yaml")
      << "name: Table Dust\n"
         "RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [100, "
         "100],\n"
         "                sizeDelta: [160, 80]}\n"
         "Image: {sprite: dust, raycastTarget: false}\n"
         "WipeDust: {dust: ., brushTexture: art/brush, dustTemplate: templates/puff}\n"
         "FingerEvents: {ignoreStartedOverGui: false, onUpdate: [\".:WipeDust HandleFingerUpdate\"]}\n";
  std::shared_ptr<Template> table = TemplateRef("templates/table").LoadNow();
  ASSERT_TRUE(table);
  Object* o = table->Instantiate(image->object().Parent());
  auto* dust = o->GetComponent<WipeDust>();
  ASSERT_TRUE(dust);
  app->Frame(1.0 / 60);
  ASSERT_TRUE(dust->tex);
  EXPECT_EQ(dust->width, 6);
  auto push = [](PointerPhase phase, glm::vec2 at) {
    platform::Events().pointers.push_back({3, phase, at, false});
  };
  // A stroke from far off the dust across its visible half.
  push(PointerPhase::Down, {20, 140});
  app->Frame(1.0 / 60);
  for (int i = 1; i <= 20; ++i) {
    push(PointerPhase::Move, {20 + 8.f * float(i), 140});
    app->Frame(1.0 / 60);
  }
  push(PointerPhase::Up, {180, 140});
  app->Frame(1.0 / 60);
  EXPECT_GT(dust->totalColoured, 6 * 35);
  EXPECT_EQ(dust->tex->GetPixel(20, 20).w, 0.f) << "under the stroke";
  EXPECT_EQ(dust->tex->GetPixel(20, 35).w, 1.f) << "beside it";
  EXPECT_EQ(dust->tex->GetPixel(0, 20).w, 0.f) << "its left edge, reached from off the dust";
}

// ---- the word tiles ----

/// A puzzle of three tiles, each with its twist, a rotate sound and a completion sound, inactive until a
/// test shows it.
class WordPuzzleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.reset();
    app = std::make_unique<App>();
    tiles.clear();
    firstMoves = completions = 0;
    Object* root = Object::Create("Words");
    root->SetActive(false);
    root->transform().SetLocalScale({0.8f, 0.8f, 1});
    puzzle = root->AddComponent<WordPuzzle>();
    for (const char* name : {"The", "Lord", "Shepherd"}) {
      Object* tile = Object::Create(name, root);
      tile->AddComponent<DragRotateAroundPivot>();
      tiles.push_back(tile);
      puzzle->elements.push_back(tile);
    }
    Object* turning = Object::Create("Turning", root);
    turning->SetActive(false);
    puzzle->rotateSound = turning->AddComponent<AudioSource>();
    puzzle->completionSound = Object::Create("Chord", root)->AddComponent<AudioSource>();
    puzzle->onFirstMove.AddListener(nullptr, [this] { ++firstMoves; });
    puzzle->onComplete.AddListener(nullptr, [this] { ++completions; });
  }
  void Show() { puzzle->object().SetActive(true); }
  void Turn(Object* tile, float z) { tile->transform().SetLocalEulerAngles({0, 0, z}); }
  bool TwistOn(Object* tile) const { return tile->GetComponent<DragRotateAroundPivot>()->enabled(); }

  std::unique_ptr<App> app;
  WordPuzzle* puzzle = nullptr;
  std::vector<Object*> tiles;
  int firstMoves = 0, completions = 0;
};

TEST_F(WordPuzzleTest, TheScrambleLeavesNoTileNearUprightAndHoldsTheRobinStill) {
  for (uint64_t seed : {1u, 7u, 42u, 1234u}) {
    SetUp();
    app->random().Seed(seed);
    EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
    Show();
    EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
    EXPECT_TRUE(puzzle->Scrambling());
    Play(*app, WordPuzzle::kScrambleSeconds + 0.1, 30);
    EXPECT_FALSE(puzzle->Scrambling());
    for (Object* tile : tiles)
      EXPECT_GE(std::abs(WordPuzzle::SignedAngle(*tile)), 10.f - 1e-3f)
          << "seed " << seed << " " << tile->Name();
    EXPECT_EQ(completions, 0);
    puzzle->object().SetActive(false);
    EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  }
}

TEST_F(WordPuzzleTest, TilesUprightWhenShownDoNotWinBeforeTheScrambleHasTurnedThem) {
  // Every tile stands upright as the puzzle is shown: the first frames fall inside the scramble.
  Show();
  app->Frame(1.0 / 60);
  app->Frame(1.0 / 60);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(puzzle->isCompleted);
  Play(*app, 3.5, 60);
  EXPECT_EQ(completions, 0) << "scrambled, the tiles are out of true";
  for (Object* tile : tiles) EXPECT_TRUE(TwistOn(tile));
}

TEST_F(WordPuzzleTest, UprightIsWithinTheThresholdEitherWay) {
  struct Case {
    float z;
    bool upright;
  };
  const Case cases[] = {{357, true},    {3, true},    {-4.9f, true}, {355.1f, true}, {5.2f, false},
                        {-5.2f, false}, {185, false}, {180, false},  {362, true},    {-357, true}};
  for (const Case& c : cases) {
    SetUp();
    Show();
    Play(*app, 3.2, 60);
    Turn(tiles[0], 0);
    Turn(tiles[1], 1);
    Turn(tiles[2], c.z);
    app->Frame(1.0 / 60);
    EXPECT_EQ(completions, c.upright ? 1 : 0) << c.z;
  }
}

TEST_F(WordPuzzleTest, SolvedItSettlesTheTilesAndShrinksAwayAtAnyFrameRate) {
  for (int fps : {30, 120}) {
    SetUp();
    Show();
    Play(*app, 3.2, fps);
    for (Object* tile : tiles) Turn(tile, 356);
    app->Frame(1.0 / fps);
    SCOPED_TRACE(fps);
    ASSERT_EQ(completions, 1);
    for (Object* tile : tiles) EXPECT_FALSE(TwistOn(tile));
    Play(*app, WordPuzzle::kSettleSeconds + 0.05, fps);
    for (Object* tile : tiles) EXPECT_NEAR(WordPuzzle::SignedAngle(*tile), 0, 1e-3);
    EXPECT_TRUE(puzzle->object().ActiveSelf());
    EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
    Play(*app, 2 - WordPuzzle::kSettleSeconds, fps);
    EXPECT_FALSE(puzzle->object().ActiveSelf()) << "put away two seconds after the win";
    EXPECT_NEAR(puzzle->transform().localScale().x, 0, 1e-4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  }
}

TEST_F(WordPuzzleTest, ShownAgainItComesBackWholeAndCanBeSolvedAgain) {
  Show();
  Play(*app, 3.2, 60);
  for (Object* tile : tiles) Turn(tile, 0);
  Play(*app, 2.5, 60);
  ASSERT_FALSE(puzzle->object().ActiveSelf());
  Show();
  EXPECT_FLOAT_EQ(puzzle->transform().localScale().x, 0.8f) << "not left shrunk to nothing";
  for (Object* tile : tiles) EXPECT_TRUE(TwistOn(tile)) << "each tile can be turned again";
  Play(*app, 3.2, 60);
  EXPECT_EQ(completions, 1);
  for (Object* tile : tiles) Turn(tile, 2);
  app->Frame(1.0 / 60);
  EXPECT_EQ(completions, 2);
}

TEST_F(WordPuzzleTest, TurnsStartTheRotateSoundAndItStopsSoonAfterTheLast) {
  Show();
  Object& sound = puzzle->rotateSound->object();
  puzzle->OnRotate(0);
  EXPECT_EQ(firstMoves, 0) << "no turn at all";
  EXPECT_FALSE(sound.ActiveSelf());
  for (int i = 0; i < 12; ++i) {  // a turn every 0.1 s keeps it going
    puzzle->OnRotate(-4);
    Play(*app, 0.1, 60);
    EXPECT_TRUE(sound.ActiveSelf()) << i;
  }
  EXPECT_EQ(firstMoves, 1);
  Play(*app, 0.15, 60);
  EXPECT_FALSE(sound.ActiveSelf());
  puzzle->object().SetActive(false);
  Show();
  puzzle->OnRotate(2);
  EXPECT_EQ(firstMoves, 2) << "told again after a new showing";
}

}  // namespace
}  // namespace kavel
