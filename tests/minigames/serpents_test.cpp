#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/data/content.h"
#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/finger_points.h"
#include "minigames/serpents/enemy_serpent_staff.h"
#include "minigames/serpents/snake_game_ui.h"
#include "minigames/serpents/snake_mini_game.h"
#include "minigames/serpents/staff_snake_controller.h"

namespace kavel {
namespace {

using Dir = SnakeMiniGame::Direction;
using Hit = StaffSnakeController::EnumSnakeCollisionType;

// A board with the default bounds (-8..8 by -4..4). Serpents are made inactive, set up, then switched on,
// as stage data makes them; the apple and smoke templates are files of a content folder of the test's own.
class SerpentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kavel-serpents-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "templates" / "apple.yaml") << "name: Apple\nCircleCollider2D: {radius: 0.3}\n";
    std::ofstream(dir_ / "templates" / "smoke.yaml") << "name: Smoke\n";
    previous_ = content::Root();
    // The serpents' sprites draw with the game's shaders.
    std::filesystem::create_directory_symlink(std::filesystem::path(previous_) / "shaders", dir_ / "shaders");
    content::SetRoot(dir_.string());
    app = std::make_unique<App>();
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view line) {
          if (level == log::Level::Error) errors.emplace_back(line);
          lines.emplace_back(line);
        },
        true);
    board = Object::Create("Board");
    board->SetActive(false);
    game = board->AddComponent<SnakeMiniGame>();
    game->applePrefab = TemplateRef("templates/apple");
    game->smokePrefab = TemplateRef("templates/smoke");
    pen = Object::Create("Serpents");
  }
  void TearDown() override {
    sink_ = {};
    app.reset();
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }

  /// A serpent whose head starts at `at` heading `heading`. An enemy's body is given by `body` (the
  /// player's is made by the serpent: its head and 3 units to its left).
  StaffSnakeController* MakeSnake(const std::string& name, glm::vec3 at, Dir heading, bool enemy = false,
                                  std::vector<glm::vec3> body = {}, bool boss = false) {
    Object* o = Object::Create(name, pen);
    o->SetActive(false);
    Object* head = Object::Create("Head", o);
    head->transform().SetPosition(at);
    head->AddComponent<SpriteRenderer>()->color = {0.2f, 0.8f, 0.3f, 1};
    Object* tail = Object::Create("Tail", o);
    Object* bodyObject = Object::Create("Body", o);
    auto* shape = bodyObject->AddComponent<SpriteShapeRenderer>();
    shape->smooth = false;
    shape->points = body.empty() ? std::vector<glm::vec3>{at, at - glm::vec3(1, 0, 0)} : body;
    if (boss)
      o->AddComponent<BossSerpentStaff>();
    else if (enemy)
      o->AddComponent<EnemySerpentStaff>();
    auto* snake = o->AddComponent<StaffSnakeController>();
    snake->head = head;
    snake->tail = tail;
    snake->bodySpriteShape = shape;
    snake->nextDirection = heading;
    o->SetActive(true);
    return snake;
  }
  /// The game with a display, a player and its enemies, switched on.
  void Begin() {
    Object* ui = Object::Create("Display");
    display = ui->AddComponent<SnakeGameUI>();
    display->snakeMiniGame = game;
    game->snakeUI = display;
    board->SetActive(true);
  }
  void Run(double seconds, int fps) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * fps)); ++i) app->Frame(1.0 / fps);
  }
  /// Steps one serpent alone (the board switched off) by one frame.
  void Step(StaffSnakeController& snake, double seconds) {
    app->Frame(seconds);
    snake.UpdateState(*game);
  }
  static glm::vec3 HeadOf(const StaffSnakeController& s) { return s.head->transform().position(); }
  Object* PutApple(glm::vec2 at) {
    Object* apple = Object::Create("Apple", board);
    apple->SetLayer(NameToLayer(kSnakeAppleLayer));
    apple->transform().SetPosition(glm::vec3(at, 0));
    apple->AddComponent<CircleCollider2D>()->radius = 0.3f;
    game->allApples.push_back(apple);
    return apple;
  }
  int Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }

  std::unique_ptr<App> app;
  Object* board = nullptr;
  Object* pen =
      nullptr;  ///< the serpents' parent: active from the start, while the board is switched on later
  SnakeMiniGame* game = nullptr;
  SnakeGameUI* display = nullptr;
  std::vector<std::string> errors, lines;

 private:
  std::filesystem::path dir_;
  std::string previous_;
  log::SinkToken sink_;
};

// ---- the serpent's head ------------------------------------------------------------------------------

TEST_F(SerpentsTest, ATurnInTheFirstHalfTileIsTakenAtOnceAndOneInTheSecondHalfAtTheNextLine) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    // First half: 0.3 past the line x = 0, the head jumps back onto it and goes up from there.
    StaffSnakeController* early = MakeSnake("Early", {0.3f, 0, 0}, Dir::Right);
    early->MoveUp();
    early->CheckForImmediateDirectionChange();
    EXPECT_EQ(HeadOf(*early), glm::vec3(0, 0, 0));
    EXPECT_EQ(early->direction, Dir::Up);
    EXPECT_EQ(early->realDirection, Dir::Right);  // the reverse of the old heading is still refused
    Step(*early, 1.0 / fps);
    EXPECT_NEAR(HeadOf(*early).y, 1.f / fps, 1e-5);
    EXPECT_EQ(HeadOf(*early).x, 0);

    // Second half: 0.7 past the line, the turn waits for x = 1 and the head goes on half a tile up at once.
    StaffSnakeController* late = MakeSnake("Late", {0.7f, 0, 0}, Dir::Right);
    late->MoveUp();
    late->CheckForImmediateDirectionChange();
    EXPECT_EQ(late->direction, Dir::Right);
    for (int i = 0; i < fps && late->direction == Dir::Right; ++i) Step(*late, 1.0 / fps);
    EXPECT_EQ(late->direction, Dir::Up);
    EXPECT_EQ(HeadOf(*late).x, 1);
    EXPECT_GE(HeadOf(*late).y, 0.5f);
    EXPECT_LT(HeadOf(*late).y, 0.5f + 1.f / fps + 1e-4f);
    EXPECT_EQ(late->realDirection, Dir::Up);  // the half tile puts it past the catch-up point
    ASSERT_EQ(late->nextCorners.size(), 0u);  // the corner went into the body
    EXPECT_EQ(late->bodySpriteShape->points[1], glm::vec3(1, 0, 0));
  }
}

TEST_F(SerpentsTest, ASecondTurnInTheTileOfTheFirstReplacesItAndReversalsAreRefused) {
  StaffSnakeController* s = MakeSnake("Snake", {3.2f, 0, 0}, Dir::Right);
  s->MoveLeft();
  EXPECT_EQ(s->nextDirection, Dir::Right);  // straight back: refused
  s->MoveUp();
  s->CheckForImmediateDirectionChange();
  Step(*s, 0.05);
  Step(*s, 0.05);  // the corner enters the body once the head has left it, with its marker
  ASSERT_EQ(s->CornerTrail.size(), 1u);
  Object* marker = s->CornerTrail.front().get();
  EXPECT_EQ(marker->transform().position(), glm::vec3(3, 0, 0));
  EXPECT_NEAR(marker->transform().localEulerAngles().z, 180, 1e-3);  // right into up: -180
  // Still within the half tile the real heading is right: down is no reversal of it, left is.
  s->MoveLeft();
  EXPECT_EQ(s->nextDirection, Dir::Up);
  s->MoveDown();
  s->CheckForImmediateDirectionChange();
  EXPECT_EQ(s->direction, Dir::Down);
  EXPECT_EQ(HeadOf(*s), glm::vec3(3, 0, 0));
  EXPECT_TRUE(s->CornerTrail.empty());
  app->Frame(0);  // destruction at the end of the frame
  EXPECT_EQ(board->Find("Snake/Body/Corner"), nullptr);
}

// ---- the body ----------------------------------------------------------------------------------------

TEST_F(SerpentsTest, TheTailIsKeptAtTheLengthAndUsesUpOneSegmentAFrame) {
  // A body of 4 units (limit 3): head (0, 0), corner (-1, 0), corner (-1, 2), tail (-2, 2). The first
  // frame of 0.25 s at 2 units a second makes the excess 1.5: the last segment (1 unit) goes, and 0.5
  // more comes off the next.
  StaffSnakeController* s =
      MakeSnake("Enemy", {0, 0, 0}, Dir::Right, true, {{0, 0, 0}, {-1, 0, 0}, {-1, 2, 0}, {-2, 2, 0}});
  s->GetComponent<EnemySerpentStaff>()->SetEnabled(false);
  s->snakeLength = 3;
  s->speed = 2;
  Step(*s, 0.25);
  std::vector<glm::vec3> pts = s->BodyPoints();
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0], glm::vec3(0.5f, 0, 0));
  EXPECT_NEAR(pts[2].y, 1.5f, 1e-5);
  EXPECT_EQ(pts[2].x, -1);
  EXPECT_EQ(s->tail->transform().position(), pts[2]);
  EXPECT_NEAR(s->tail->transform().localEulerAngles().z, 270, 1e-3);  // facing down the body

  // A body shorter than its length is left alone.
  StaffSnakeController* shortOne = MakeSnake("Short", {0, 3, 0}, Dir::Right, true, {{0, 3, 0}, {-1, 3, 0}});
  shortOne->GetComponent<EnemySerpentStaff>()->SetEnabled(false);
  Step(*shortOne, 0.25);
  EXPECT_EQ(shortOne->BodyPoints().back(), glm::vec3(-1, 3, 0));
}

// However long a frame, the body keeps two points, its tail stays behind its head and nothing is refused.
TEST_F(SerpentsTest, ABodyNeverShrinksBelowTwoPointsWhateverTheFrameTime) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> body;
    int length;
    double seconds;
  } cases[] = {
      {"two points, no length left", {{0, 0, 0}, {-2, 0, 0}}, 0, 0.05},
      {"two points, a long frame", {{0, 0, 0}, {-0.5f, 0, 0}}, 0, 0.34},
      {"a corner by the head", {{0, 0, 0}, {-0.2f, 0, 0}, {-0.2f, 0.3f, 0}}, 0, 0.34},
      {"three points, huge excess", {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}}, 1, 0.34},
  };
  for (const Case& c : cases) {
    errors.clear();
    StaffSnakeController* s = MakeSnake(c.name, c.body[0], Dir::Right, true, c.body);
    s->GetComponent<EnemySerpentStaff>()->SetEnabled(false);
    s->snakeLength = c.length;
    s->speed = 6;
    for (int i = 0; i < 6; ++i) ASSERT_NO_THROW(Step(*s, c.seconds)) << c.name;
    std::vector<glm::vec3> pts = s->BodyPoints();
    ASSERT_GE(pts.size(), 2u) << c.name;
    EXPECT_LT(pts.back().x, pts[0].x) << c.name;  // the tail never passes the head
    EXPECT_TRUE(errors.empty()) << c.name << ": " << (errors.empty() ? "" : errors.front());
  }
}

// ---- collisions --------------------------------------------------------------------------------------

TEST_F(SerpentsTest, SegmentTests) {
  struct Case {
    glm::vec3 a, b, c, d;
    bool touch;
  } cases[] = {
      {{0, 0, 0}, {0, 2, 0}, {-1, 1, 0}, {1, 1, 0}, true},          // vertical across horizontal
      {{0, 0, 0}, {0, 2, 0}, {0.05f, 1, 0}, {0.05f, 3, 0}, true},   // both vertical, overlapping
      {{0, 0, 0}, {0, 2, 0}, {0.2f, 1, 0}, {0.2f, 3, 0}, false},    // parallel, too far apart
      {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 3, 0}, true},           // ends meet
      {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, true},          // horizontal across vertical
      {{0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, false},         // stops short of it
      {{0, 0, 0}, {2, 0, 0}, {1, 0.05f, 0}, {4, 0.05f, 0}, true},   // both horizontal
      {{2, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, true},           // a point on the end of a segment
      {{2, 0.01f, 0}, {2, 0.01f, 0}, {0, 0, 0}, {4, 0, 0}, false},  // crossings have no tolerance
  };
  for (const Case& c : cases)
    EXPECT_EQ(StaffSnakeController::LinesIntersect(c.a, c.b, c.c, c.d), c.touch)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " vs " << c.c.x << "," << c.c.y << " "
        << c.d.x << "," << c.d.y;

  // The self-bite test skips the neck: a probe touching only the segment from the head to point 1 is no
  // bite, one reaching a later segment is.
  StaffSnakeController* s =
      MakeSnake("Coiled", {0, 0, 0}, Dir::Right, true, {{0, 0, 0}, {-2, 0, 0}, {-2, 1, 0}, {0.1f, 1, 0}});
  EXPECT_EQ(s->DetectCollisions(*s, 1), Hit::kNoCollision);
  s->direction = Dir::Up;
  s->bodySpriteShape->points = {{0, 0.8f, 0}, {0, -1, 0}, {-2, -1, 0}, {-2, 1, 0}, {1, 1, 0}};
  EXPECT_EQ(s->DetectCollisions(*s, 1), Hit::kCollideWithBody);
  EXPECT_TRUE(s->CheckXYforSnake({-2, 0}));
  EXPECT_FALSE(s->CheckXYforSnake({-1, 0}));
}

TEST_F(SerpentsTest, AnEatenSerpentDissolvesIntoSmokeAlongItsBody) {
  StaffSnakeController* s = MakeSnake("Eaten", {0, 0, 0}, Dir::Right, true, {{0, 0, 0}, {-2.5f, 0, 0}});
  Object* serpent = &s->object();
  s->Evaporate(TemplateRef("templates/smoke"));
  std::vector<float> xs;
  for (Object* child : pen->Children())
    if (child->Name().rfind("Smoke", 0) == 0) xs.push_back(child->transform().position().x);
  EXPECT_EQ(xs, (std::vector<float>{0, -1, -2}));
  EXPECT_TRUE(serpent->IsDestroyed());
}

// ---- the game ----------------------------------------------------------------------------------------

TEST_F(SerpentsTest, TapsTurnOnlyAcrossTheLineOfTravel) {
  game->playerSnake = MakeSnake("Player", {0.2f, 0, 0}, Dir::Right);
  struct Case {
    glm::vec3 at;
    Dir expected;
  } cases[] = {{{5, 0.05f, 0}, Dir::Right}, {{-5, 0, 0}, Dir::Right}, {{1, 2, 0}, Dir::Up}};
  for (const Case& c : cases) {
    game->HandleTap(c.at);
    EXPECT_EQ(game->playerSnake->direction, c.expected) << c.at.x << "," << c.at.y;
  }
  // Heading up, a tap to the right turns right at once (still in the first half tile).
  game->HandleTap({3, 0, 0});
  EXPECT_EQ(game->playerSnake->direction, Dir::Right);

  // A tap on the screen reaches the game through FingerPoints; a swipe is no tap.
  Object* cam = Object::Create("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  platform::SetScreenSize({1000, 1000});
  std::vector<glm::vec3> taps;
  auto* points = Object::Create("Taps")->AddComponent<FingerPoints>();
  points->onTap.AddListener(points, [&](glm::vec3 p) { taps.push_back(p); });
  auto press = [&](glm::vec2 from, glm::vec2 to) {
    platform::Events().pointers.push_back({0, platform::PointerPhase::Down, from});
    app->Frame(0.02);
    platform::Events().pointers.push_back({0, platform::PointerPhase::Move, to});
    app->Frame(0.02);
    platform::Events().pointers.push_back({0, platform::PointerPhase::Up, to});
    app->Frame(0.02);
    for (int i = 0; i < 30; ++i) app->Frame(0.02);
  };
  press({750, 500}, {750, 500});
  press({200, 500}, {700, 500});
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_NEAR(taps[0].x, 2.5f, 1e-3);
  EXPECT_NEAR(taps[0].y, 0, 1e-3);
}

TEST_F(SerpentsTest, SwipesTurnTheStaffsSerpentButNeverBackOnItself) {
  // A swipe reaches the game through its Move operations (the stage binds its swipe gesture's four events
  // to them), as the arrow keys do from the board's update.
  int n = 0;
  auto from = [&](Dir start) {
    game->playerSnake = MakeSnake("Player " + std::to_string(n), {0.2f, -3.5f + 0.6f * float(n), 0}, start);
    ++n;
    return game->playerSnake.get();
  };
  StaffSnakeController* s = from(Dir::Right);
  game->MoveUp();
  EXPECT_EQ(s->nextDirection, Dir::Up);
  s = from(Dir::Right);
  game->MoveDown();
  EXPECT_EQ(s->nextDirection, Dir::Down);
  s = from(Dir::Up);
  game->MoveLeft();
  EXPECT_EQ(s->nextDirection, Dir::Left);
  s = from(Dir::Up);
  game->MoveRight();
  EXPECT_EQ(s->nextDirection, Dir::Right);
  s = from(Dir::Up);
  game->MoveDown();
  EXPECT_EQ(s->nextDirection, Dir::Up) << "no turn back on itself";
  s = from(Dir::Right);
  game->MoveLeft();
  EXPECT_EQ(s->nextDirection, Dir::Right) << "no turn back on itself";
}

TEST_F(SerpentsTest, ApplesLandOnWholeSquaresOfTheBoard) {
  game->playerSnake = MakeSnake("Player", {0, 0, 0}, Dir::Right);
  game->AddEnemySnake(MakeSnake("Enemy", {-6, 3, 0}, Dir::Right, true, {{-6, 3, 0}, {-7, 3, 0}}));
  Begin();
  // Squares from -8 to 7 and -4 to 3, on whole units.
  std::set<std::pair<int, int>> squares;
  Run(400, 30);
  for (const std::string& l : lines) {
    float x, y;
    if (std::sscanf(l.c_str(), "Testing square (%f, %f", &x, &y) == 2) {
      EXPECT_EQ(x, std::floor(x));
      squares.insert({static_cast<int>(x), static_cast<int>(y)});
    }
  }
  ASSERT_FALSE(squares.empty());
  EXPECT_EQ(squares.begin()->first, -8);
  EXPECT_EQ(squares.rbegin()->first, 7);
  int lowest = 99, highest = -99;
  for (auto [x, y] : squares) lowest = std::min(lowest, y), highest = std::max(highest, y);
  EXPECT_EQ(lowest, -4);
  EXPECT_EQ(highest, 3);
}

TEST_F(SerpentsTest, FiveApplesMakeASerpentInvulnerableButNeverTheChief) {
  int eaten = 0;
  game->onEatApple.AddListener(game, [&] { ++eaten; });
  StaffSnakeController* player = MakeSnake("Player", {0, 0, 0}, Dir::Right);
  game->playerSnake = player;
  // The chief comes in from beyond the right bound, heading left along the top row.
  StaffSnakeController* boss = MakeSnake("Boss", {11, 3, 0}, Dir::Left, true, {{11, 3, 0}, {12, 3, 0}}, true);
  game->AddEnemySnake(boss);
  game->appleSpawnMinTime = game->appleSpawnMaxTime = 1000;
  Begin();
  app->Frame(0);  // the game starts with no apples
  for (int i = 1; i <= 5; ++i) PutApple({i, 0});
  boss->applesEaten = 4;
  PutApple({10, 3});
  Run(1.1, 60);
  EXPECT_EQ(player->snakeLength, 6);
  EXPECT_FLOAT_EQ(player->speed, 2);
  EXPECT_EQ(boss->applesEaten, 5);
  EXPECT_FALSE(boss->IsInvulnerable());
  for (int i = 0; i < 240 && player->snakeLength < 10; ++i) app->Frame(1.0 / 60);
  EXPECT_EQ(player->snakeLength, 10);
  EXPECT_TRUE(player->IsInvulnerable());
  EXPECT_EQ(player->applesEaten, 0);
  EXPECT_EQ(eaten, 5);
  // While the player is invulnerable no serpent eats, and one apple goes every frame.
  PutApple({-5, 2});
  PutApple({-6, 2});
  app->Frame(1.0 / 60);
  EXPECT_EQ(game->allApples.size(), 1u);
  app->Frame(1.0 / 60);
  EXPECT_TRUE(game->allApples.empty());
}

TEST_F(SerpentsTest, AnInvulnerablePlayerSwallowsEnemiesAndTheLastOneEndsTheContest) {
  StaffSnakeController* player = MakeSnake("Player", {0, 0, 0}, Dir::Right);
  game->playerSnake = player;
  StaffSnakeController* enemy = MakeSnake("Magician", {2, 2, 0}, Dir::Down, true, {{2, 2, 0}, {2, 3, 0}});
  enemy->GetComponent<EnemySerpentStaff>()->SetEnabled(true);
  game->AddEnemySnake(enemy);
  int last = 0;
  game->onLastEnemyKilled.AddListener(game, [&] { ++last; });
  Begin();
  player->snakeLength = 9;
  player->MakeInvulnerable(20);
  // An enemy standing across the player's way, its body from (2, -2) up to (2, 3).
  enemy->speed = 0;
  enemy->head->transform().SetPosition({2, -2, 0});
  enemy->bodySpriteShape->points = {{2, -2, 0}, {2, 3, 0}};
  Run(2, 60);
  EXPECT_EQ(last, 1);
  EXPECT_TRUE(game->enemySnakes.empty());
  EXPECT_FALSE(player->IsInvulnerable());
  EXPECT_EQ(game->minPlayerLength, 9);
  EXPECT_EQ(display->playerLength, 0);
  EXPECT_EQ(Count("The player has eaten one of the enemy snakes! Magician"), 1);
  // With no enemy left the player cannot die: it is steered off the edges.
  Run(20, 60);
  EXPECT_FALSE(game->isDead);
  glm::vec3 h = HeadOf(*player);
  EXPECT_LE(std::abs(h.x), 8.25f);
  EXPECT_LE(std::abs(h.y), 4.25f);
}

TEST_F(SerpentsTest, DeathsCountOnceEachAndTooManyLetTheStoryGoOn) {
  StaffSnakeController* player = MakeSnake("Player", {0, 0, 0}, Dir::Right);
  game->playerSnake = player;
  game->AddEnemySnake(MakeSnake("Enemy", {-6, 3, 0}, Dir::Right, true, {{-6, 3, 0}, {-7, 3, 0}}));
  game->deathsThreshold = 2;
  game->eatSpeedBoost = 0.5f;
  int tooMany = 0;
  game->onTooManyDeaths.AddListener(game, [&] { ++tooMany; });
  Begin();
  // Two deaths in one frame start two resets: the first counts the death, the second nothing.
  game->PlayerSnakeEaten();
  game->PlayerSnakeEaten();
  Run(3.5, 30);
  EXPECT_EQ(game->timesDied, 1);
  EXPECT_EQ(Count("Reset!"), 2);
  // A player one longer than its zero goes back to it, slower by one boost, with two apples fewer.
  player->snakeLength = game->minPlayerLength + 1;
  player->speed = 3;
  player->applesEaten = 1;
  game->PlayerSnakeEaten();
  Run(3.5, 120);
  EXPECT_EQ(player->snakeLength, game->minPlayerLength);
  EXPECT_FLOAT_EQ(player->speed, 2.5f);
  EXPECT_EQ(player->applesEaten, 0);
  EXPECT_EQ(tooMany, 0);
  game->PlayerSnakeEaten();  // the third death is past the threshold of 2
  Run(3.5, 30);
  EXPECT_EQ(tooMany, 1);
  game->PlayerSnakeEaten();
  Run(3.5, 30);
  EXPECT_EQ(tooMany, 1);
  EXPECT_EQ(game->timesDied, 4);
  // Running off the board kills too, a quarter unit past the bound.
  Run(12, 30);
  EXPECT_GE(Count("Snake died! Boundary"), 1);
  EXPECT_TRUE(errors.empty());
}

// ---- steering ----------------------------------------------------------------------------------------

TEST_F(SerpentsTest, EnemySteeringTurnsClockwiseAwayFromReversalsAndCollisions) {
  game->playerSnake = MakeSnake("Player", {-6, -3, 0}, Dir::Right);
  StaffSnakeController* e = MakeSnake("Enemy", {0, 0, 0}, Dir::Right, true, {{0, 0, 0}, {-1, 0, 0}});
  auto* steer = e->GetComponent<EnemySerpentStaff>();
  game->AddEnemySnake(e);
  const glm::vec3 n(1, 0, 0);
  // Heading right, a wish for left is a reversal: it becomes up.
  game->playerSnake->head->transform().SetPosition({-6, 0, 0});
  steer->DecideNextDirection(*e, Dir::Right, *game);  // pursues? no: default, no apples: random wish
  PutApple({-5, 0});                                  // behind it: a wish for left
  steer->DecideNextDirection(*e, Dir::Right, *game);
  EXPECT_NE(e->nextDirection, Dir::Left);
  // Up blocked by a body: the wish turns on to right.
  game->playerSnake->bodySpriteShape->points = {{1, 1, 0}, {1, 3, 0}};
  EXPECT_TRUE(steer->WouldCauseCollision(*e, Dir::Up, n, *game));
  e->nextDirection = Dir::Right;
  steer->DecideNextDirection(*e, Dir::Right, *game);
  EXPECT_EQ(e->nextDirection, Dir::Right);
  // An invulnerable serpent refuses no square.
  e->MakeInvulnerable(5);
  EXPECT_FALSE(steer->WouldCauseCollision(*e, Dir::Up, n, *game));
  e->CeaseInvulnerability();

  // Apples: one within a unit on both axes leaves it in its real heading; one scoring 6 or more is not
  // sought.
  EXPECT_EQ(steer->TurnTowardsApple(*e, *PutApple({0.5f, 1}), *game), e->realDirection);
  for (const Ref<Object>& a : game->allApples) Object::DestroyImmediate(a.get());
  game->allApples.clear();
  PutApple({-3, 0});  // 3 away behind: 3 x 2 = 6
  EXPECT_EQ(steer->ChooseBestApple(*e, *game), nullptr);
  Object* ahead = PutApple({4, 0});
  EXPECT_EQ(steer->ChooseBestApple(*e, *game), ahead);

  // Pursuit: the player straight above, or at the very point, means up.
  game->playerSnake->head->transform().SetPosition({1, 3, 0});
  EXPECT_EQ(steer->GetPursuitDirection(*game, n, false), Dir::Up);
  game->playerSnake->head->transform().SetPosition(n);
  EXPECT_EQ(steer->GetPursuitDirection(*game, n, false), Dir::Up);
  EXPECT_EQ(steer->GetEvasiveDirection(*game, n), Dir::Down);

  // When every pass ends in a collision the last turned wish stands without a test.
  StaffSnakeController* boxed = MakeSnake("Boxed", {0, 0, 0}, Dir::Right, true, {{0, 0, 0}, {-1, 0, 0}});
  game->AddEnemySnake(boxed);
  for (const Ref<Object>& a : game->allApples) Object::DestroyImmediate(a.get());
  game->allApples.clear();
  game->playerSnake->bodySpriteShape->points = {{0, 1, 0}, {2, 1, 0}, {2, -1, 0}, {0, -1, 0}};
  PutApple({5, 0});  // ahead: the wish is right, which is blocked, then down, left, up: all blocked
  boxed->nextDirection = Dir::Right;
  boxed->GetComponent<EnemySerpentStaff>()->DecideNextDirection(*boxed, Dir::Right, *game);
  EXPECT_EQ(boxed->nextDirection, Dir::Right);  // right again after four clockwise turns: nothing asked
}

TEST_F(SerpentsTest, TheChiefSweepsTheBoardFromRightToLeft) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    StaffSnakeController* boss =
        MakeSnake("Chief", {10, 3, 0}, Dir::Left, true, {{10, 3, 0}, {11, 3, 0}}, true);
    boss->speed = 4;
    std::vector<std::pair<Dir, glm::vec3>> turns;
    Dir last = boss->direction;
    for (int i = 0; i < 12 * fps; ++i) {
      Step(*boss, 1.0 / fps);
      if (boss->direction != last) {
        last = boss->direction;
        turns.push_back({last, boss->nextCorners.empty() ? boss->BodyPoints()[1] : boss->nextCorners.back()});
      }
    }
    ASSERT_GE(turns.size(), 5u);
    // Down at x = 8, left at the lower bound, up one unit to the left, left at the upper bound...
    EXPECT_EQ(turns[0].first, Dir::Down);
    EXPECT_EQ(turns[1].first, Dir::Left);
    EXPECT_EQ(turns[1].second.y, -4);
    EXPECT_EQ(turns[2].first, Dir::Up);
    EXPECT_EQ(turns[2].second.x, turns[1].second.x - 1);
    EXPECT_EQ(turns[3].first, Dir::Left);
    EXPECT_EQ(turns[3].second.y, 4);
    EXPECT_EQ(turns[4].first, Dir::Down);
    Object::DestroyImmediate(&boss->object());
  }
}

// ---- the tug-of-war ----------------------------------------------------------------------------------

TEST_F(SerpentsTest, TheFiguresPullTowardsTheMiddleAndOpenTheirJawsThere) {
  game->playerSnake = MakeSnake("Player", {0, 0, 0}, Dir::Right);
  game->AddEnemySnake(MakeSnake("Enemy", {-6, 3, 0}, Dir::Right, true, {{-6, 3, 0}, {-7, 3, 0}}));
  game->appleSpawnMinTime = game->appleSpawnMaxTime = 1000;
  Begin();
  auto bar = [](const char* name, float x) {
    Object* o = Object::Create(name);
    o->transform().SetPosition({x, 4, 0});
    return o;
  };
  display->leftBar = bar("Left", -6);
  display->rightBar = bar("Right", 6);
  display->centreBar = bar("Centre", 0);
  Object* figure = bar("Player Figure", -6);
  display->playerSnake = figure;
  display->moveSpeed = 2;
  std::vector<Ref<SpriteRenderer>> icons;
  for (int i = 0; i < 5; ++i)
    icons.push_back(Object::Create("Apple Icon", figure)->AddComponent<SpriteRenderer>());
  display->playerApples = icons;
  game->playerSnake->applesEaten = 2;
  display->playerLength = 2.5f;  // half way: x = -6 + 0.5 x (0.2 + 6) = -2.9
  Run(2, 30);
  EXPECT_NEAR(figure->transform().position().x, -2.9f, 0.05f);
  EXPECT_EQ(display->state, SnakeGameUI::SnakeUIState::Default);
  EXPECT_TRUE(icons[1]->object().ActiveSelf());
  EXPECT_FALSE(icons[2]->object().ActiveSelf());
  display->playerLength = 5;
  for (int i = 0; i < 240 && display->state == SnakeGameUI::SnakeUIState::Default; ++i) app->Frame(1.0 / 120);
  EXPECT_EQ(display->state, SnakeGameUI::SnakeUIState::PlayerEatingEnemy);
  EXPECT_NEAR(figure->transform().position().x, 0.2f, 0.1f);  // its mouth a tongue's length past the middle
}

}  // namespace
}  // namespace kavel
