#pragma once
// How the enemy serpents of the grid game steer. An EnemySerpentStaff sits beside an enemy's
// StaffSnakeController; each time the serpent's head crosses a grid line it is asked for the turn to take
// at the next one: away from a board edge that is near, else after a good apple (or wandering), away from
// an invulnerable player, or after the player while itself invulnerable; the wish is then turned
// clockwise until it neither reverses nor runs into a bound or a body. A BossSerpentStaff sweeps the board
// from right to left in a zig-zag instead, and neither avoids edges nor tests collisions.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "minigames/serpents/snake_mini_game.h"

namespace kavel {

class StaffSnakeController;

class EnemySerpentStaff : public Component {
 public:
  using Direction = SnakeMiniGame::Direction;

  /// Optional marker: put on the apple being sought in debug mode; copied for the test markers.
  Ref<Object> target;
  bool isDebugMode = false;  ///< leaves a marker on every square tested for a collision

  /// Chooses the turn for the next line; `direction` is the heading the serpent has now. Does nothing
  /// while this component is disabled.
  virtual void DecideNextDirection(StaffSnakeController& controller, Direction direction,
                                   SnakeMiniGame& game);

  Direction GetPursuitDirection(SnakeMiniGame& game, glm::vec3 nextHeadPosition, bool includeBodySegments);
  Direction GetEvasiveDirection(SnakeMiniGame& game, glm::vec3 nextHeadPosition);
  /// The player's head, or (with body segments) the midpoint of a segment of its body, nearest the point.
  glm::vec3 FindNearestPlayerPoint(SnakeMiniGame& game, glm::vec3 ourPosition, bool includeBodySegments);
  /// The apple with the lowest score below 6 (distance by the axes times LocationScore), or null.
  Object* ChooseBestApple(StaffSnakeController& controller, SnakeMiniGame& game);
  Direction TurnTowardsApple(StaffSnakeController& snake, Object& apple, SnakeMiniGame& game);
  /// Whether a step from `nextHeadPosition` in `preferredDirection` would leave the board or land on a
  /// body (never for an invulnerable serpent).
  bool WouldCauseCollision(StaffSnakeController& controller, Direction preferredDirection,
                           glm::vec3 nextHeadPosition, SnakeMiniGame& game);
  void ApplyDirectionChange(StaffSnakeController& snake, SnakeMiniGame& game, Direction direction);

  static Direction Clockwise(Direction d);

 protected:
  void SetTargetShown(bool shown);

 private:
  void LeaveMarker(glm::vec3 at, bool outside, bool occupied);
};

class BossSerpentStaff : public EnemySerpentStaff {
 public:
  KAVEL_NESTED_ENUM(BossSerpentState, kMovingLeftBeforeDown, kMovingDown, kMovingLeftBeforeUp, kMovingUp)

  BossSerpentState state = BossSerpentState::kMovingLeftBeforeDown;  ///< the leg of the sweep

  void DecideNextDirection(StaffSnakeController& controller, Direction direction,
                           SnakeMiniGame& game) override;
};

}  // namespace kavel
