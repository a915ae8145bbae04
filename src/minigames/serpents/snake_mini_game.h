#pragma once
// The grid serpent game. The board is a grid of unit tiles whose lines lie on integer world coordinates;
// every serpent on it, the player's and the enemies', is a StaffSnakeController. The game moves them once
// a frame (the player's first), turns the arrow keys, taps and swipes into turns, drops apples on free
// squares at random intervals, lets serpents eat them (each apple makes a serpent faster and longer, and
// five make it invulnerable for a while), lets an invulnerable player swallow an enemy, and kills and
// resets the player on a bite into itself, a run off the board or a run into an enemy.
//
// The story hears three events: an apple eaten by the player, the last enemy eaten, and too many deaths.
// A SnakeGameUI shows the contest as a tug-of-war.
#include <glm/glm.hpp>

#include <vector>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

class AudioSource;
class SnakeGameUI;
class StaffSnakeController;

/// The layer that apples lie on; the game names it when it starts, and stage data writes it by name.
inline constexpr const char* kSnakeAppleLayer = "CatchableSprites";

class SnakeMiniGame : public Component {
 public:
  /// Headings on the board: Up is +y, Right is +x.
  KAVEL_NESTED_ENUM(Direction, Up, Down, Left, Right)
  /// How an enemy steers: for apples, away from an invulnerable player, or after the player while itself
  /// invulnerable.
  KAVEL_NESTED_ENUM(EnemyBehaviour, Default, Evasive, Pursuit)

  Ref<StaffSnakeController> playerSnake;
  /// The player's length that counts as zero on the tug-of-war; set when the game starts and after each
  /// enemy eaten.
  int minPlayerLength = 0;
  std::vector<Ref<StaffSnakeController>> enemySnakes;  ///< the enemies still in play
  float eatSpeedBoost = 1;                             ///< units per second gained per apple
  float defaultEnemySpeed = 0.6f;            ///< units per second of an ordinary enemy after a reset
  float playerInvulnerabilityDuration = 20;  ///< seconds
  float enemyInvulnerabilityDuration = 6;    ///< seconds
  Ref<AudioSource> dieSound, killSound, eatAppleSound, destroyAppleSound, makeInvulnerableSound;
  Ref<Object> eatingSoundContainer;  ///< optional: hidden on every reset
  Ref<SnakeGameUI> snakeUI;          ///< the tug-of-war display (required)
  TemplateRef applePrefab;
  float appleSpawnMinTime = 2, appleSpawnMaxTime = 5;  ///< seconds between apples
  /// The board, world units. A head more than `graceAtEdges` beyond a bound has left it.
  float leftBound = -8, rightBound = 8, lowerBound = -4, upperBound = 4;
  int loseLengthOnDie = 2;     ///< units of length (and apples) lost on a death
  int deathsThreshold = 30;    ///< deaths allowed before onTooManyDeaths
  float graceAtEdges = 0.25f;  ///< world units
  TemplateRef smokePrefab;     ///< a puff of smoke, copied along an eaten enemy
  EventList<> onLastEnemyKilled, onTooManyDeaths, onEatApple;

  // Run time.
  std::vector<Ref<Object>> allApples;  ///< the apples on the board, oldest first
  int timesDied = 0;
  bool invokedDeathsThreshold = false;
  bool isDead = false;  ///< the player has died and the reset is pending: everything stands still

  void MoveUp();
  void MoveDown();
  void MoveLeft();
  void MoveRight();
  /// A tap on the board at a world point: turns the player's serpent across its line of travel towards
  /// the point (a tap ahead of or behind the head does nothing).
  void HandleTap(glm::vec3 worldPoint);
  void AddEnemySnake(Ref<StaffSnakeController> snake);
  /// The player's serpent was eaten (the enemy's figure on the tug-of-war reached it): dies and resets.
  void PlayerSnakeEaten();
  const std::vector<Ref<Object>>& GetApples() const { return allApples; }
  EnemyBehaviour GetEnemyBehaviour(const StaffSnakeController& snake) const;
  /// Whether a point lies within `threshold` of the board's edge (or beyond it), and which edge: left
  /// first, then right, bottom, top.
  bool DetectEdgeCollision(glm::vec2 position, Direction& edge, float threshold) const;
  /// Whether a point touches the body of the player's serpent or of any enemy in the list.
  bool CheckXYforSnake(glm::vec2 xy) const;
  /// The first enemy in the list that is active, enabled and invulnerable, or null.
  StaffSnakeController* GetInvulnerableEnemy() const;
  /// The elapsed fraction of the invulnerable period of the player, else of that first enemy, else 0.
  float InvulnerabilityPercentage() const;
  /// The player swallowed `enemy`: it dissolves into smoke and leaves the list.
  void EnemySnakeEaten(Ref<StaffSnakeController> enemy);

  /// The heading's unit vector on the board (zero for a value that is no heading).
  static glm::vec3 Movement(Direction d);
  static Direction Opposite(Direction d);
  static const char* DirectionName(Direction d);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  Routine SpawnApples();
  Routine DieThenReset();
  void SpawnApple();
  /// Eats the apple under the serpent's head, if any.
  void TestApples(StaffSnakeController& snake);
  void RemoveOneApple();
  void Kill();
  void ResetGame();
  /// Whether the player's head is beyond a bound by more than `threshold` (negative: within that far
  /// inside it).
  bool DetectEdgeCollisions(float threshold) const;
  int LongestEnemyLength() const;
  static void Play(const Ref<AudioSource>& sound);

  RoutineHandle appleRoutine_;
};

}  // namespace kavel
