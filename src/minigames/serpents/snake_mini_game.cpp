/*
 * Runs the board one frame at a time: a key press becomes a turn of the player's serpent, that
 * serpent is stepped and tested, then the enemies are stepped in list order and tested against it.
 * Apples are found through the physics layer named here, while contact between bodies is worked
 * out from the serpents' own point lists. A death raises a flag that halts the frame work until a
 * delayed reset lowers it, trims the player and starts the apple drops afresh.
 */
#include "minigames/serpents/snake_mini_game.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/audio_source.h"
#include "minigames/serpents/enemy_serpent_staff.h"
#include "minigames/serpents/snake_format.h"
#include "minigames/serpents/snake_game_ui.h"
#include "minigames/serpents/snake_keys.h"
#include "minigames/serpents/staff_snake_controller.h"

namespace kavel {

namespace {

/// The slot the game gives the apples' layer in the layer table. The wine puzzle's napkins lie on a
/// layer of the same name in the same slot, so either may name it first.
constexpr int kAppleLayerSlot = 9;
[[maybe_unused]] const bool kAppleLayerNamed = SetLayerName(kAppleLayerSlot, kSnakeAppleLayer);

constexpr int kApplesForInvulnerability = 5;
constexpr int kSquareTries = 15;
constexpr float kAppleReach = 0.01f;  ///< world units around a head where an apple is taken
constexpr float kResetSeconds = 3;
constexpr int kEnemyLengthAfterReset = 3;
constexpr float kBossProgressScale = 5;  ///< the tug-of-war length of a boss that has crossed the board

using Direction = SnakeMiniGame::Direction;

// A serpent without a steering component is no boss, because dynamic_cast of a null pointer gives
// null.
bool IsBoss(const StaffSnakeController& snake) {
  return dynamic_cast<const BossSerpentStaff*>(snake.enemyController.get()) != nullptr;
}

}  // namespace

// ---- directions ----------------------------------------------------------------------------------------

glm::vec3 SnakeMiniGame::Movement(Direction d) {
  switch (d) {
    case Direction::Up:
      return {0, 1, 0};
    case Direction::Down:
      return {0, -1, 0};
    case Direction::Left:
      return {-1, 0, 0};
    case Direction::Right:
      return {1, 0, 0};
  }
  return glm::vec3(0);
}

Direction SnakeMiniGame::Opposite(Direction d) {
  switch (d) {
    case Direction::Up:
      return Direction::Down;
    case Direction::Down:
      return Direction::Up;
    case Direction::Left:
      return Direction::Right;
    case Direction::Right:
      return Direction::Left;
  }
  return d;
}

const char* SnakeMiniGame::DirectionName(Direction d) {
  switch (d) {
    case Direction::Up:
      return "Up";
    case Direction::Down:
      return "Down";
    case Direction::Left:
      return "Left";
    case Direction::Right:
      return "Right";
  }
  return "?";
}

// ---- input ---------------------------------------------------------------------------------------------

void SnakeMiniGame::MoveUp() {
  // The second call must follow the request, because it compares the pending heading with the
  // current one. It turns the head at once in the first half of a tile; later in the tile the turn
  // waits for the next grid line. The other three moves work the same way.
  if (!playerSnake) return;
  playerSnake->MoveUp();
  playerSnake->CheckForImmediateDirectionChange();
}

void SnakeMiniGame::MoveDown() {
  if (!playerSnake) return;
  playerSnake->MoveDown();
  playerSnake->CheckForImmediateDirectionChange();
}

void SnakeMiniGame::MoveLeft() {
  if (!playerSnake) return;
  playerSnake->MoveLeft();
  playerSnake->CheckForImmediateDirectionChange();
}

void SnakeMiniGame::MoveRight() {
  if (!playerSnake) return;
  playerSnake->MoveRight();
  playerSnake->CheckForImmediateDirectionChange();
}

void SnakeMiniGame::HandleTap(glm::vec3 worldPoint) {
  if (!playerSnake || !playerSnake->head) return;
  const StaffSnakeController& snake = *playerSnake;
  const glm::vec3 h = snake.head->transform().position();
  // Only the offset across the line of travel decides. With the head at (2, 1) going up, a tap at
  // (5, 9) turns it right, since 5 is more than 2.1. Offsets up to 0.1 do nothing.
  if (worldPoint.x < h.x - 0.1f && snake.IsMovingUpOrDown()) {
    log::Info("Moving left");
    MoveLeft();
  } else if (worldPoint.x > h.x + 0.1f && snake.IsMovingUpOrDown()) {
    log::Info("Moving right");
    MoveRight();
  } else if (worldPoint.y < h.y - 0.1f && snake.IsMovingLeftOrRight()) {
    log::Info("Moving down");
    MoveDown();
  } else if (worldPoint.y > h.y + 0.1f && snake.IsMovingLeftOrRight()) {
    log::Info("Moving up");
    MoveUp();
  }
}

// ---- queries -------------------------------------------------------------------------------------------

SnakeMiniGame::EnemyBehaviour SnakeMiniGame::GetEnemyBehaviour(const StaffSnakeController& snake) const {
  // The player's invulnerability is asked first, so an enemy that is itself invulnerable still
  // flees while the player is.
  if (playerSnake && playerSnake->IsInvulnerable()) return EnemyBehaviour::Evasive;
  if (snake.IsInvulnerable()) return EnemyBehaviour::Pursuit;
  return EnemyBehaviour::Default;
}

bool SnakeMiniGame::DetectEdgeCollision(glm::vec2 position, Direction& edge, float threshold) const {
  // edge also holds Left when the answer is false, so the return value must be checked first. At a
  // corner the sides win over top and bottom: with the default bounds and a threshold of 1.1, a
  // head at (7.2, 3.5) reports Right, as 7.2 is above 6.9.
  edge = Direction::Left;
  if (position.x < leftBound + threshold) return true;
  if (position.x > rightBound - threshold) {
    edge = Direction::Right;
    return true;
  }
  if (position.y < lowerBound + threshold) {
    edge = Direction::Down;
    return true;
  }
  if (position.y > upperBound - threshold) {
    edge = Direction::Up;
    return true;
  }
  edge = Direction::Left;
  return false;
}

bool SnakeMiniGame::DetectEdgeCollisions(float threshold) const {
  if (!playerSnake || !playerSnake->head) return false;
  const glm::vec3 p = playerSnake->head->transform().position();
  // The threshold moves the bounds outwards, the opposite of DetectEdgeCollision. With the right
  // bound at 8, 0.25 gives true beyond 8.25 and -1 gives true beyond 7.
  return p.x < leftBound - threshold || p.x > rightBound + threshold || p.y < lowerBound - threshold ||
         p.y > upperBound + threshold;
}

bool SnakeMiniGame::CheckXYforSnake(glm::vec2 xy) const {
  if (playerSnake && playerSnake->CheckXYforSnake(xy)) return true;
  for (const Ref<StaffSnakeController>& enemy : enemySnakes)
    if (enemy && enemy->CheckXYforSnake(xy)) return true;
  return false;
}

StaffSnakeController* SnakeMiniGame::GetInvulnerableEnemy() const {
  for (const Ref<StaffSnakeController>& enemy : enemySnakes)
    if (enemy && enemy->IsActiveAndEnabled() && enemy->IsInvulnerable()) return enemy.get();
  return nullptr;
}

float SnakeMiniGame::InvulnerabilityPercentage() const {
  if (playerSnake && playerSnake->IsInvulnerable()) return playerSnake->InvulnerabilityPercentage();
  if (StaffSnakeController* enemy = GetInvulnerableEnemy()) return enemy->InvulnerabilityPercentage();
  return 0;
}

int SnakeMiniGame::LongestEnemyLength() const {
  int longest = 0;
  bool any = false;
  for (const Ref<StaffSnakeController>& enemy : enemySnakes)
    if (enemy) longest = any ? std::max(longest, enemy->snakeLength) : enemy->snakeLength, any = true;
  return longest;
}

void SnakeMiniGame::AddEnemySnake(Ref<StaffSnakeController> snake) {
  if (snake) enemySnakes.push_back(snake);
}

// ---- the frame -----------------------------------------------------------------------------------------

void SnakeMiniGame::OnEnable() {
  // The handle is kept so that OnDisable and ResetGame can stop the drops; a loop left running
  // would go on beside the next one and double the rate of apples.
  appleRoutine_ = StartRoutine(SpawnApples());
  if (snakeUI) snakeUI->playerLength = snakeUI->enemyLength = 0;
}

void SnakeMiniGame::OnDisable() { appleRoutine_.Stop(); }

void SnakeMiniGame::Start() {
  allApples.clear();
  if (playerSnake) minPlayerLength = playerSnake->snakeLength;
}

void SnakeMiniGame::Update() {
  // Holds the serpents still after a death. The reset runs as its own routine, so this return does
  // not hold it up.
  if (isDead) return;
  if (serpents::KeyWentDown("Down"))
    MoveDown();
  else if (serpents::KeyWentDown("Up"))
    MoveUp();
  else if (serpents::KeyWentDown("Left"))
    MoveLeft();
  else if (serpents::KeyWentDown("Right"))
    MoveRight();

  if (StaffSnakeController* player = playerSnake.get()) {
    player->UpdateState(*this);
    // While invulnerable, or once no enemy is left, the player cannot die in this branch: it is
    // steered away from an edge within 1 unit, and the board loses one apple a frame. AvoidEdges
    // looks 1.1 units ahead, so it finds the edge that passed this test.
    if (player->IsInvulnerable() || enemySnakes.empty()) {
      if (DetectEdgeCollisions(-1)) player->AvoidEdges(*this);
      RemoveOneApple();
    } else {
      TestApples(*player);
      // An offset of 1 leaves out the segment behind the head, which the probe touches by starting
      // at its end.
      if (player->DetectCollisions(*player, 1) !=
          StaffSnakeController::EnumSnakeCollisionType::kNoCollision) {
        log::Warning("Snake died! Self");
        Kill();
      } else if (DetectEdgeCollisions(graceAtEdges)) {
        log::Warning("Snake died! Boundary");
        Kill();
      }
    }
  }

  for (size_t i = 0; i < enemySnakes.size();) {
    StaffSnakeController* enemy = enemySnakes[i].get();
    if (!enemy) {
      ++i;
      continue;
    }
    enemy->UpdateState(*this);
    TestApples(*enemy);
    StaffSnakeController* player = playerSnake.get();
    EnemySerpentStaff* steering = enemy->enemyController.get();
    // An enemy whose steering has been switched off still moves, but here it can neither kill the
    // player nor be eaten.
    if (player && steering && steering->enabled()) {
      if (enemy->IsActiveAndEnabled() && dynamic_cast<BossSerpentStaff*>(steering) && snakeUI &&
          enemy->head) {
        // A boss is measured by how far it has come from the right edge, not by its length. With
        // bounds -8 and 8, a head at x = 0 gives 8 / 16 * 5 = 2.5, and one at the left edge gives
        // 5.
        snakeUI->enemyLength = (rightBound - enemy->head->transform().position().x) /
                               (rightBound - leftBound) * kBossProgressScale;
      }
      if (player->DetectCollisions(*enemy, 0) != StaffSnakeController::EnumSnakeCollisionType::kNoCollision) {
        if (player->IsInvulnerable()) {
          EnemySnakeEaten(enemy);
          // One period is good for one enemy: another one touched in the same frame kills the
          // player.
          player->CeaseInvulnerability();
          continue;  // the eaten enemy has left the list: the next one is at this index now
        }
        log::Warning("Snake died! Enemy {}", enemy->Name());
        Kill();
      }
    }
    ++i;
  }
}

// ---- apples --------------------------------------------------------------------------------------------

Routine SnakeMiniGame::SpawnApples() {
  for (;;) {
    co_await Seconds(random().Range(appleSpawnMinTime, appleSpawnMaxTime));
    SpawnApple();
  }
}

void SnakeMiniGame::SpawnApple() {
  if (enemySnakes.empty()) return;
  std::shared_ptr<Template> apple = applePrefab.LoadNow();
  if (!apple) return;
  const int columns = static_cast<int>(std::rint(rightBound - leftBound));
  const int rows = static_cast<int>(std::rint(upperBound - lowerBound));
  glm::vec3 square(0);
  for (int attempt = 0; attempt < kSquareTries; ++attempt) {
    // Both coordinates are a bound plus a whole number, which puts apples on crossings of the grid
    // lines, where heads pass. A left bound of -8 and a draw of 3 give x = -5.
    square = {leftBound + random().Range(0, columns), lowerBound + random().Range(0, rows), 0};
    log::Info("Testing square {}", serpents::Format(square));
    bool refused = false;
    for (const Ref<Object>& other : allApples) {
      if (!other) continue;
      const glm::vec3 at = other->transform().position();
      if (std::abs(at.x - square.x) < 0.5f && std::abs(at.y - square.y) < 0.5f) {
        log::Info("Collission with apple at {}", serpents::Format(at));
        refused = true;
        break;
      }
    }
    if (!refused && CheckXYforSnake(glm::vec2(square))) {
      log::Info("Collission with snake!");
      refused = true;
    }
    if (!refused) break;
  }
  Object* copy = apple->Instantiate(&object());
  copy->SetLayer(NameToLayer(kSnakeAppleLayer));
  copy->transform().SetPosition(square);
  log::Info("Apple Spawn! {}, {}", square.x, square.y);
  allApples.push_back(copy);
}

void SnakeMiniGame::TestApples(StaffSnakeController& snake) {
  if (allApples.empty() || !snake.head) return;
  if (playerSnake && playerSnake->IsInvulnerable()) return;
  const bool isPlayer = &snake == playerSnake.get();
  Ref<Collider2D> hit = physics::OverlapCircle(glm::vec2(snake.head->transform().position()), kAppleReach,
                                               LayerMask::Of(NameToLayer(kSnakeAppleLayer)));
  if (!hit) return;
  log::Info("Eaten apple!");
  // The apple is the listed object that holds the collider (its root, or an ancestor of it).
  Object* eaten = &hit->object();
  auto listed = std::find_if(allApples.begin(), allApples.end(), [&](const Ref<Object>& a) {
    return a && (a.get() == eaten || eaten->IsChildOf(*a));
  });
  if (listed != allApples.end()) {
    eaten = listed->get();
    allApples.erase(listed);
  }
  Object::Destroy(eaten);
  Play(eatAppleSound);
  snake.speed += eatSpeedBoost;
  ++snake.snakeLength;
  ++snake.applesEaten;
  if (isPlayer) onEatApple();
  const bool boss = IsBoss(snake);
  if (snakeUI) {
    // Both figures are measured from minPlayerLength, so they share one zero: with 3 there, a
    // longest enemy of 5 shows as 2. A boss is left out because Update writes its value from its
    // position.
    if (isPlayer)
      snakeUI->playerLength = static_cast<float>(snake.snakeLength - minPlayerLength);
    else if (!boss)
      snakeUI->enemyLength = static_cast<float>(LongestEnemyLength() - minPlayerLength);
  }
  if (!boss && snake.applesEaten >= kApplesForInvulnerability) {
    snake.MakeInvulnerable(isPlayer ? playerInvulnerabilityDuration : enemyInvulnerabilityDuration);
    Play(makeInvulnerableSound);
  }
}

void SnakeMiniGame::RemoveOneApple() {
  if (allApples.empty()) return;
  Ref<Object> last = allApples.back();
  allApples.pop_back();
  if (last) Object::Destroy(last.get());
  Play(destroyAppleSound);
}

// ---- eating, death and reset ---------------------------------------------------------------------------

void SnakeMiniGame::EnemySnakeEaten(Ref<StaffSnakeController> enemy) {
  // enemy is a copy of the list's entry, so erasing that entry below does not disturb it.
  if (!enemy) return;
  log::Info("The player has eaten one of the enemy snakes! {}", enemy->Name());
  if (playerSnake) {
    // The length reached so far becomes the new floor: a later death cannot cut the player below
    // it, and the tug-of-war starts again from zero.
    minPlayerLength = playerSnake->snakeLength;
    playerSnake->applesEaten = 0;
  }
  if (snakeUI) snakeUI->playerLength = 0;
  std::erase(enemySnakes, enemy);
  enemy->Evaporate(smokePrefab);
  Play(killSound);
  if (enemySnakes.empty()) onLastEnemyKilled();
}

void SnakeMiniGame::Kill() {
  // The flag stops the next Update at its first line; an Update that is already running goes on to
  // its end.
  isDead = true;
  StartRoutine(DieThenReset());
}

void SnakeMiniGame::PlayerSnakeEaten() {
  log::Info("The enemy has eaten the player snake!");
  isDead = true;
  StartRoutine(DieThenReset());
  for (const Ref<StaffSnakeController>& enemy : enemySnakes) {
    if (!enemy || IsBoss(*enemy)) continue;
    enemy->snakeLength = kEnemyLengthAfterReset;
    enemy->speed = defaultEnemySpeed;
  }
}

Routine SnakeMiniGame::DieThenReset() {
  Play(dieSound);
  co_await Seconds(kResetSeconds);
  ResetGame();
}

void SnakeMiniGame::ResetGame() {
  log::Info("Reset!");
  // A reset without a death is not counted. The test is strict, so a threshold of 30 is passed on
  // the 31st death, and the second flag makes the event fire once only.
  if (isDead) {
    ++timesDied;
    if (timesDied > deathsThreshold && !invokedDeathsThreshold) {
      invokedDeathsThreshold = true;
      onTooManyDeaths();
    }
  }
  isDead = false;
  if (eatingSoundContainer) eatingSoundContainer->SetActive(false);

  if (StaffSnakeController* player = playerSnake.get()) {
    player->Reset();
    const int length = player->snakeLength;
    if (length > minPlayerLength) {
      // The floor limits the loss, and speed falls only for units really lost. With a length of 8,
      // a floor of 3 and a loss of 2, the player keeps 6; with a length of 4 it keeps 3 and pays
      // one eatSpeedBoost.
      const int shorter = std::max(length - loseLengthOnDie, minPlayerLength);
      player->applesEaten = std::max(0, player->applesEaten - loseLengthOnDie);
      if (snakeUI) snakeUI->playerLength = static_cast<float>(shorter - minPlayerLength);
      player->speed -= static_cast<float>(length - shorter) * eatSpeedBoost;
      player->snakeLength = shorter;
    }
  }
  bool bossInPlay = false;
  for (const Ref<StaffSnakeController>& enemy : enemySnakes) {
    if (!enemy) continue;
    enemy->Reset();
    if (IsBoss(*enemy)) {
      // A boss in play keeps the enemy figure to itself: Update sets it from the boss's position,
      // so the length below must not overwrite it.
      bossInPlay = bossInPlay || enemy->IsActiveAndEnabled();
      continue;
    }
    enemy->snakeLength = kEnemyLengthAfterReset;
    enemy->applesEaten = 0;
    enemy->speed = defaultEnemySpeed;
  }
  if (!bossInPlay && snakeUI)
    snakeUI->enemyLength = static_cast<float>(LongestEnemyLength() - minPlayerLength);

  for (const Ref<Object>& apple : allApples)
    if (apple) Object::Destroy(apple.get());
  allApples.clear();
  // Restarting the routine gives the empty board a full wait before its first apple, whatever was
  // left of the old one.
  appleRoutine_.Stop();
  appleRoutine_ = StartRoutine(SpawnApples());
}

void SnakeMiniGame::Play(const Ref<AudioSource>& sound) {
  if (sound) sound->Play();
}

KAVEL_COMPONENT(SnakeMiniGame) {
  FIELD(playerSnake);
  FIELD(minPlayerLength);
  FIELD(enemySnakes);
  FIELD(eatSpeedBoost);
  FIELD(defaultEnemySpeed);
  FIELD(playerInvulnerabilityDuration);
  FIELD(enemyInvulnerabilityDuration);
  FIELD(dieSound);
  FIELD(killSound);
  FIELD(eatAppleSound);
  FIELD(destroyAppleSound);
  FIELD(makeInvulnerableSound);
  FIELD(eatingSoundContainer);
  // The display is the one field marked as required; the methods still test it before use, as they
  // do the sounds.
  FIELD(snakeUI).Required();
  FIELD(applePrefab);
  FIELD(appleSpawnMinTime);
  FIELD(appleSpawnMaxTime);
  FIELD(leftBound);
  FIELD(rightBound);
  FIELD(lowerBound);
  FIELD(upperBound);
  FIELD(loseLengthOnDie);
  FIELD(deathsThreshold);
  FIELD(graceAtEdges);
  FIELD(smokePrefab);
  FIELD(onLastEnemyKilled);
  FIELD(onTooManyDeaths);
  FIELD(onEatApple);
  FIELD(allApples);
  FIELD(timesDied);
  FIELD(invokedDeathsThreshold);
  FIELD(isDead);
  OPERATION(MoveUp);
  OPERATION(MoveDown);
  OPERATION(MoveLeft);
  OPERATION(MoveRight);
  OPERATION(HandleTap);
  OPERATION(AddEnemySnake);
  OPERATION(PlayerSnakeEaten);
}

}  // namespace kavel
