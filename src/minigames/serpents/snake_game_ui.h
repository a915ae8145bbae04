#pragma once
// The serpent game's contest shown as a tug-of-war: a player figure and an enemy figure move from their
// end bars towards a centre bar as their serpents grow, open their jaws when they reach it, and rows of
// apple icons count the apples eaten. The figures are pictures, not the serpents on the board.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class Animator;
class SnakeMiniGame;
class SpriteRenderer;

class SnakeGameUI : public Component {
 public:
  KAVEL_NESTED_ENUM(SnakeUIState, Default, PlayerEatingEnemy, EnemyEatingPlayer)

  Ref<Object> leftBar, rightBar, centreBar;  ///< the player's end, the enemy's end, the middle
  /// The strip between the figures: its left and right edges are where a chomping figure's travel ends.
  Ref<SpriteRenderer> waterPanel;
  Ref<SnakeMiniGame> snakeMiniGame;
  Ref<Object> playerSnake, enemySnake;  ///< the two figures
  Ref<Animator> playerAnimator, enemyAnimator;
  std::string animatorChompingProperty = "IsChomping";  ///< the animators' flag of the open jaws
  float tongueLength = 0.2f;  ///< world units past the centre bar that a mouth reaches at full length
  float playerLength = 0, enemyLength = 0;  ///< in apples; written by the game
  float maxLength = 5;                      ///< the length at which a figure reaches the centre
  float moveSpeed = 1;                      ///< world units per second
  std::vector<Ref<SpriteRenderer>> playerApples, enemyApples;  ///< the apple icons, in order
  SnakeUIState state = SnakeUIState::Default;

  void PlayerSnakeEatsEnemy();
  void EnemySnakeEatsPlayer();

 protected:
  void Update() override;

 private:
  /// Moves one figure towards its target and starts or ends its chomping.
  void MoveFigure(Object& figure, bool isPlayer);
  static void ShowApples(const std::vector<Ref<SpriteRenderer>>& icons, int n);
  void SetJaws(const Ref<Animator>& animator, bool open);
};

}  // namespace kavel
