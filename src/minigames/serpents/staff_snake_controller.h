#pragma once
// One serpent of the grid game, the player's or an enemy's. Its head runs along the grid lines and turns
// only where it crosses one; the body is a sprite shape through the head, the corners it turned at
// (newest first) and a tail end kept `snakeLength` units behind along the body. A corner marker, turned to
// fit the bend, sits on every corner.
//
// The serpent does not move by itself: the SnakeMiniGame steps it once a frame (UpdateState), turns the
// player's input into the turn requests below, and asks for the collision tests. An enemy carries an
// EnemySerpentStaff (or BossSerpentStaff) on the same object, which is asked for its next turn each time
// the head crosses a grid line.
//
// The body's points are world positions: its sprite shape's object stands at the world origin, unturned
// and unscaled.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/data/template.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "minigames/serpents/snake_mini_game.h"

namespace kavel {

class EnemySerpentStaff;
class SpriteShapeRenderer;

class StaffSnakeController : public Component {
 public:
  using Direction = SnakeMiniGame::Direction;
  KAVEL_NESTED_ENUM(EnumSnakeCollisionType, kNoCollision, kEatHead, kEatTail, kCollideWithBody)

  Direction direction = Direction::Right;      ///< where the head moves now
  Direction nextDirection = Direction::Right;  ///< the turn to take at the next line; set: the start heading
  /// The heading against which reversals are refused; it catches up with `direction` once the head is
  /// more than half a tile past the line where it last turned.
  Direction realDirection = Direction::Right;
  float speed = 1;   ///< units per second
  Ref<Object> head;  ///< without it the serpent does not move
  Ref<Object> tail;  ///< optional: placed at the tail end
  /// Point 0 is the head, then the corners newest first; the last point is the tail end.
  Ref<SpriteShapeRenderer> bodySpriteShape;
  int snakeLength = 5;                                 ///< units along the body
  int applesEaten = 0;                                 ///< since the serpent was last made invulnerable
  Ref<Object> activateWhilstInvulnerable;              ///< optional
  float invulnerableSince = 0, invulnerableUntil = 0;  ///< seconds of game time; both 0 when none
  Color startColor{1, 1, 1, 1};
  bool wasInvulnerable = false;
  bool recentlyChangedDirection = false;  ///< turned, and realDirection has not caught up yet
  glm::vec3 resetPosition{0};             ///< the head's position when the component was enabled
  Direction startDirection = Direction::Right;
  Ref<EnemySerpentStaff> enemyController;  ///< the steering on the same object; none for the player
  std::vector<glm::vec3> nextCorners;      ///< turns not yet in the body, oldest first
  std::vector<std::shared_ptr<render::Sprite>> CornerSprites{4};  ///< only the first is drawn
  std::vector<Ref<Object>> CornerTrail;                           ///< corner markers, newest first

  /// One movement step: head, head pose, body, tail. Does nothing without a head.
  void UpdateState(SnakeMiniGame& game);

  // Turn requests: each is refused when it would reverse realDirection.
  void MoveUp() { Request(Direction::Up); }
  void MoveDown() { Request(Direction::Down); }
  void MoveLeft() { Request(Direction::Left); }
  void MoveRight() { Request(Direction::Right); }
  /// Applies a pending turn at once, at the line just crossed, while the head is in the first half of the
  /// tile past it.
  void CheckForImmediateDirectionChange();
  // The steering's turn rule: heading straight away from the wish, it turns sideways towards the board's
  // middle line instead.
  void TryToMoveUp(SnakeMiniGame& game);
  void TryToMoveDown(SnakeMiniGame& game);
  void TryToMoveLeft(SnakeMiniGame& game);
  void TryToMoveRight(SnakeMiniGame& game);
  /// Turns away from a board edge within 1.1 units of the head; whether it did.
  bool AvoidEdges(SnakeMiniGame& game);
  /// Cancels a pending turn and switches the steering off.
  void Disable();

  Direction GetCurrentDirection() const { return realDirection; }
  bool IsMovingUpOrDown() const { return direction == Direction::Up || direction == Direction::Down; }
  bool IsMovingLeftOrRight() const { return direction == Direction::Left || direction == Direction::Right; }
  glm::vec3 GetMovementDirection() const { return SnakeMiniGame::Movement(direction); }
  static glm::vec3 GetMovementDirection(Direction d) { return SnakeMiniGame::Movement(d); }
  /// pos moved along `direction` by `speed` x d seconds.
  glm::vec3 MoveFrom(glm::vec3 pos, float d) const { return pos + GetMovementDirection() * speed * d; }
  /// How far a point lies off the heading: 0.5 within 10 degrees, 1 within 100, 2 behind.
  float LocationScore(glm::vec3 point) const;

  /// Whether this head's probe (a quarter unit ahead) touches `snake`'s body from point `pointOffset` on.
  EnumSnakeCollisionType DetectCollisions(const StaffSnakeController& snake, int pointOffset) const;
  static bool DetectCollisionsWithSpline(const std::vector<glm::vec3>& spline, glm::vec3 point1,
                                         glm::vec3 point2, int pointOffset);
  /// Whether the point touches any segment of the body.
  bool CheckXYforSnake(glm::vec2 xy) const;
  // Axis-aligned segment tests, with a tolerance of 0.1 units where the segments run alike.
  static bool LinesIntersect(glm::vec3 lineStart, glm::vec3 lineEnd, glm::vec3 otherStart,
                             glm::vec3 otherEnd);
  static bool VerticalLineCrossesHorizontal(glm::vec3 lineStart, glm::vec3 lineEnd, glm::vec3 otherStart,
                                            glm::vec3 otherEnd);
  static bool HorizontalLineCrossesVertical(glm::vec3 lineStart, glm::vec3 lineEnd, glm::vec3 otherStart,
                                            glm::vec3 otherEnd);

  void MakeInvulnerable(float duration);
  bool IsInvulnerable() const;
  /// The elapsed fraction of the invulnerable period (1 for a period of no length).
  float InvulnerabilityPercentage() const;
  void CeaseInvulnerability();

  /// Back to where and how it started; the corner markers go.
  void Reset();
  /// Dissolves the serpent into smoke along its body (when a template is given) and destroys its object.
  void Evaporate(TemplateRef smoke);

  /// The body's points (empty without a body shape).
  std::vector<glm::vec3> BodyPoints() const;

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void Request(Direction d);
  void StepHead(SnakeMiniGame& game);
  void PoseHead();
  void StepBody();
  void InsertCorner();
  void MakeCornerMarker(glm::vec3 corner, glm::vec3 from);
  void TrimTail();
  /// Whether the head is in the first half of the tile past the line it last crossed, and that line's
  /// point under the head.
  bool InFirstHalfOfTile(glm::vec3 h, glm::vec3& snapped) const;
  void SetColour(Color c);
  Color HeadColour() const;
};

}  // namespace kavel
