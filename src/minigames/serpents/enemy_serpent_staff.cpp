/*
 * Picks an enemy serpent's next turn in stages. DecideNextDirection lets the controller avoid
 * edges first, then forms a wish from the game's behaviour for this enemy, corrects it against
 * collisions and hands it to ApplyDirectionChange. The pursuit, evasion and collision helpers all
 * work from the square ahead of the head, whereas the apple helpers measure from the head itself.
 * The boss overrides the whole decision with a small state machine that calls the controller's
 * Move methods directly.
 */
#include "minigames/serpents/enemy_serpent_staff.h"

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"
#include "minigames/serpents/snake_format.h"
#include "minigames/serpents/staff_snake_controller.h"

namespace kavel {

using Direction = SnakeMiniGame::Direction;

namespace {
constexpr float kDebugMarkerSeconds = 5;
constexpr float kWorstAppleScore = 6;  ///< apples scoring this or more are not worth the trip
}  // namespace

// Four applications come back to the starting direction, so the four-pass loop in
// DecideNextDirection tries each direction once. The final return covers a value outside the
// enumeration.
Direction EnemySerpentStaff::Clockwise(Direction d) {
  switch (d) {
    case Direction::Up:
      return Direction::Right;
    case Direction::Right:
      return Direction::Down;
    case Direction::Down:
      return Direction::Left;
    case Direction::Left:
      return Direction::Up;
  }
  return d;
}

void EnemySerpentStaff::SetTargetShown(bool shown) {
  if (target) target->SetActive(shown);
}

void EnemySerpentStaff::DecideNextDirection(StaffSnakeController& controller, Direction direction,
                                            SnakeMiniGame& game) {
  if (!enabled() || !controller.head) return;
  // When the controller reports that it handled an edge, the decision ends here, and no wish may
  // override that turn.
  if (controller.AvoidEdges(game)) {
    SetTargetShown(false);
    return;
  }
  // The turn is judged from the square the head is about to reach, not the one it is leaving.
  // Rounding removes the drift of a moving head: 2.98 stepped by 1 gives 3.98, which becomes 4.
  glm::vec3 n = controller.head->transform().position() + SnakeMiniGame::Movement(direction);
  n.x = std::rint(n.x);
  n.y = std::rint(n.y);

  Direction wish = direction;
  switch (game.GetEnemyBehaviour(controller)) {
    case SnakeMiniGame::EnemyBehaviour::Pursuit:
      wish = GetPursuitDirection(game, n, true);
      break;
    case SnakeMiniGame::EnemyBehaviour::Evasive:
      wish = GetEvasiveDirection(game, n);
      break;
    case SnakeMiniGame::EnemyBehaviour::Default:
      if (Object* apple = ChooseBestApple(controller, game)) {
        if (target && isDebugMode) {
          target->transform().SetPosition(apple->transform().position());
          SetTargetShown(true);
        }
        wish = TurnTowardsApple(controller, *apple, game);
      } else {
        SetTargetShown(false);
        // The random heading may be a reversal or blocked; the loop below corrects it like any
        // other wish.
        wish = static_cast<Direction>(random().Range(0, 4));
      }
      break;
  }
  for (int pass = 0; pass < 4; ++pass) {
    // The reversal test comes first, so a reverse wish is dropped without a collision test or its
    // debug marker. Heading Up with the wish Down, for example, the wish becomes Left, and Left is
    // taken if its square is free.
    if (wish == SnakeMiniGame::Opposite(direction) || WouldCauseCollision(controller, wish, n, game)) {
      wish = Clockwise(wish);
      continue;
    }
    break;
  }
  ApplyDirectionChange(controller, game, wish);
}

glm::vec3 EnemySerpentStaff::FindNearestPlayerPoint(SnakeMiniGame& game, glm::vec3 ourPosition,
                                                    bool includeBodySegments) {
  StaffSnakeController* player = game.playerSnake.get();
  // Without a player the caller's own point comes back. GetPursuitDirection then sees no
  // difference on either axis and answers Up, and GetEvasiveDirection answers Down.
  if (!player || !player->head) return ourPosition;
  glm::vec3 best = player->head->transform().position();
  if (includeBodySegments) {
    float bestDistance = glm::distance(best, ourPosition);
    const std::vector<glm::vec3> body = player->BodyPoints();
    // Starts at 1 because each pass averages a pair of neighbours: (0, 0) and (2, 0) give (1, 0).
    // A body of fewer than two points leaves the head as the answer.
    for (size_t i = 1; i < body.size(); ++i) {
      const glm::vec3 mid = (body[i - 1] + body[i]) * 0.5f;
      const float d = glm::distance(mid, ourPosition);
      if (d < bestDistance) best = mid, bestDistance = d;
    }
  }
  return best;
}

Direction EnemySerpentStaff::GetPursuitDirection(SnakeMiniGame& game, glm::vec3 nextHeadPosition,
                                                 bool includeBodySegments) {
  const glm::vec3 p = FindNearestPlayerPoint(game, nextHeadPosition, includeBodySegments);
  const glm::vec3& n = nextHeadPosition;
  // Closes the larger gap first, with ties going to x: from (1, 0) to (5, 2) the gaps are 4 and 2,
  // so the answer is Right. The x inequality matters when both gaps are zero, which would
  // otherwise count as a tie and pick a horizontal turn.
  if (std::abs(p.x - n.x) >= std::abs(p.y - n.y) && p.x != n.x)
    return p.x < n.x ? Direction::Left : Direction::Right;
  return p.y >= n.y ? Direction::Up : Direction::Down;
}

Direction EnemySerpentStaff::GetEvasiveDirection(SnakeMiniGame& game, glm::vec3 nextHeadPosition) {
  // Flees from the player's head alone; body segments are left out of the search.
  return SnakeMiniGame::Opposite(GetPursuitDirection(game, nextHeadPosition, false));
}

Object* EnemySerpentStaff::ChooseBestApple(StaffSnakeController& controller, SnakeMiniGame& game) {
  if (!controller.head) return nullptr;
  const glm::vec3 h = controller.head->transform().position();
  Object* best = nullptr;
  // Starting at the limit makes it the score to beat. An offset of (2, -1) with a location score
  // of 1.5 gives 4.5 and qualifies; (4, 3) with a score of 1 gives 7 and does not. The strict
  // comparison keeps the earlier of two equal apples.
  float bestScore = kWorstAppleScore;
  for (const Ref<Object>& ref : game.GetApples()) {
    Object* apple = ref.get();
    if (!apple || apple->IsDestroyed()) continue;
    const glm::vec3 offset = apple->transform().position() - h;
    const float score =
        (std::abs(offset.x) + std::abs(offset.y)) * controller.LocationScore(apple->transform().position());
    log::Info("Score for apple {} is {} (distance={})", apple->Name(), score, serpents::Format(offset));
    if (score < bestScore) best = apple, bestScore = score;
  }
  return best;
}

// Settles x before y, and ignores a gap of one unit or less on either axis. From (5, 5), an apple
// at (5.5, 9) gives Up, while one at (6, 5) is exactly one away and keeps the present heading.
Direction EnemySerpentStaff::TurnTowardsApple(StaffSnakeController& snake, Object& apple, SnakeMiniGame&) {
  const glm::vec3 h = snake.head ? snake.head->transform().position() : glm::vec3(0);
  const glm::vec3 a = apple.transform().position();
  log::Info("Enemy is {} vs Apple {}", serpents::Format(h), serpents::Format(a));
  if (a.x < h.x - 1) {
    log::Info("- moving enemy left");
    return Direction::Left;
  }
  if (a.x > h.x + 1) {
    log::Info("- moving enemy right");
    return Direction::Right;
  }
  if (a.y > h.y + 1) {
    log::Info("- moving enemy up");
    return Direction::Up;
  }
  if (a.y < h.y - 1) {
    log::Info("- moving enemy down");
    return Direction::Down;
  }
  return snake.realDirection;
}

bool EnemySerpentStaff::WouldCauseCollision(StaffSnakeController& controller, Direction preferredDirection,
                                            glm::vec3 nextHeadPosition, SnakeMiniGame& game) {
  if (controller.IsInvulnerable()) return false;
  // This lies two steps from the present head, because nextHeadPosition is already one step ahead.
  // The bounds themselves count as inside the board.
  const glm::vec3 q = nextHeadPosition + SnakeMiniGame::Movement(preferredDirection);
  const bool outside =
      q.x < game.leftBound || q.x > game.rightBound || q.y < game.lowerBound || q.y > game.upperBound;
  // The body test is skipped for a square off the board, so outside and occupied are never both
  // true.
  const bool occupied = !outside && game.CheckXYforSnake(glm::vec2(q));
  if (isDebugMode && target) LeaveMarker(q, outside, occupied);
  return outside || occupied;
}

// Shows the result of one test on a copy of target, which must be set. A square off the board
// shakes, an occupied one fades in its own colour, and a free one is flipped upside down, turned
// black and faded.
void EnemySerpentStaff::LeaveMarker(glm::vec3 at, bool outside, bool occupied) {
  Object* marker = Object::Copy(*target, target->Parent());
  marker->transform().SetPosition(at);
  marker->SetActive(true);
  auto* sprite = marker->GetComponentInChildren<SpriteRenderer>();
  Ref<SpriteRenderer> ref(sprite);
  auto get = [ref] { return ref ? ref->color : Color(1); };
  auto set = [ref](Color c) {
    if (ref) ref->color = c;
  };
  Tween life;
  if (outside) {
    life = tween::ShakeRotation(*marker, kDebugMarkerSeconds, {0, 0, 90}, 10, 90, true);
  } else if (occupied) {
    life = sprite ? tween::Fade(sprite, get, set, 0, kDebugMarkerSeconds)
                  : tween::Scale(*marker, marker->transform().localScale(), kDebugMarkerSeconds);
  } else {
    marker->transform().SetLocalScale(marker->transform().localScale() * glm::vec3(1, -1, 1));
    if (sprite) sprite->color = {0, 0, 0, 1};
    life = sprite ? tween::Fade(sprite, get, set, 0, kDebugMarkerSeconds)
                  : tween::Scale(*marker, marker->transform().localScale(), kDebugMarkerSeconds);
  }
  Ref<Object> owned(marker);
  // The copy's life is tied to the tween, so it is destroyed when the tween is killed; the Ref
  // guards against a marker that has already gone.
  life.OnKill(nullptr, [owned] {
    if (owned) Object::Destroy(owned.get());
  });
}

void EnemySerpentStaff::ApplyDirectionChange(StaffSnakeController& snake, SnakeMiniGame& game,
                                             Direction direction) {
  if (direction == snake.realDirection) return;
  switch (direction) {
    case Direction::Up:
      snake.TryToMoveUp(game);
      break;
    case Direction::Down:
      snake.TryToMoveDown(game);
      break;
    case Direction::Left:
      snake.TryToMoveLeft(game);
      break;
    case Direction::Right:
      snake.TryToMoveRight(game);
      break;
  }
}

void BossSerpentStaff::DecideNextDirection(StaffSnakeController& controller, Direction, SnakeMiniGame& game) {
  if (!enabled() || !controller.head) return;
  SetTargetShown(false);
  const glm::vec3 h = controller.head->transform().position();
  log::Info("Boss snake is at {} travelling in direction {}", serpents::Format(h),
            SnakeMiniGame::DirectionName(controller.realDirection));
  // Still more than one unit right of the board, the boss keeps coming left and its leg is reset,
  // so each entry begins with a run down. With rightBound at 10, x = 11.5 is held here while x =
  // 11 goes on to the switch.
  if (h.x > game.rightBound + 1) {
    state = BossSerpentState::kMovingLeftBeforeDown;
    controller.MoveLeft();
    return;
  }
  switch (state) {
    // The two left legs last a single decision: the call that ends a vertical run moves left, and
    // the next call lands here and turns down. This shifts the sweep by one column between runs.
    case BossSerpentState::kMovingLeftBeforeDown:
      state = BossSerpentState::kMovingDown;
      controller.MoveDown();
      break;
    case BossSerpentState::kMovingDown:
      // Turns one unit early, since the move chosen now applies at the next line: with lowerBound
      // at 0, the run ends once y is 1 or less.
      if (h.y <= game.lowerBound + 1) {
        controller.MoveLeft();
        state = BossSerpentState::kMovingLeftBeforeUp;
      } else {
        controller.MoveDown();
      }
      break;
    case BossSerpentState::kMovingLeftBeforeUp:
      state = BossSerpentState::kMovingUp;
      controller.MoveUp();
      break;
    case BossSerpentState::kMovingUp:
      if (h.y >= game.upperBound - 1) {
        controller.MoveLeft();
        state = BossSerpentState::kMovingLeftBeforeDown;
      } else {
        controller.MoveUp();
      }
      break;
  }
}

KAVEL_COMPONENT(EnemySerpentStaff) {
  FIELD(target);
  FIELD(isDebugMode);
}

KAVEL_COMPONENT(BossSerpentStaff) {
  BASE(EnemySerpentStaff);
  FIELD(state);
}

}  // namespace kavel
