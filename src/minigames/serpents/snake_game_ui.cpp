/*
 * Shows the contest between the player and the enemies as two figures closing on a centre bar,
 * with a row of apples for each side. Update moves the figures first and then refreshes the rows.
 * Both figures share one state: reaching full length in the default state starts that side's
 * eating, which opens its jaws and changes how its target is computed until it arrives there.
 * Because the player is moved first, it wins if both would start in the same frame.
 */
#include "minigames/serpents/snake_game_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "minigames/serpents/snake_mini_game.h"
#include "minigames/serpents/staff_snake_controller.h"

namespace kavel {

namespace {
constexpr float kArrived = 0.1f;  ///< world units: a figure this near its target has reached it
constexpr float kBlinkRate = 3;   ///< blinks a second of an invulnerable serpent's apple row
constexpr int kBlinkApples = 5;
}  // namespace

void SnakeGameUI::SetJaws(const Ref<Animator>& animator, bool open) {
  if (animator) animator->SetBool(animatorChompingProperty, open);
}

void SnakeGameUI::PlayerSnakeEatsEnemy() {
  state = SnakeUIState::PlayerEatingEnemy;
  SetJaws(playerAnimator, true);
}

void SnakeGameUI::EnemySnakeEatsPlayer() {
  state = SnakeUIState::EnemyEatingPlayer;
  SetJaws(enemyAnimator, true);
}

void SnakeGameUI::MoveFigure(Object& figure, bool isPlayer) {
  if (!centreBar || !(isPlayer ? leftBar : rightBar)) return;
  const glm::vec3 at = figure.transform().position();
  auto* sprite = figure.GetComponentInChildren<SpriteRenderer>();
  const Bounds box = sprite ? sprite->bounds() : Bounds{at, at};
  // The offset from the figure's origin to its leading edge, right for the player and left for the
  // enemy. A player at x = 2 whose sprite ends at 3.5 gives 1.5; without a sprite it is 0.
  const float mouth = (isPlayer ? box.max.x : box.min.x) - at.x;
  const float centre = centreBar->transform().position().x;
  const float end = (isPlayer ? leftBar : rightBar)->transform().position().x;
  const float length = isPlayer ? playerLength : enemyLength;
  const SnakeUIState chomping = isPlayer ? SnakeUIState::PlayerEatingEnemy : SnakeUIState::EnemyEatingPlayer;

  float x;
  if (state == chomping) {
    const float p = std::clamp(snakeMiniGame ? snakeMiniGame->InvulnerabilityPercentage() : 0.f, 0.f, 1.f);
    const Bounds water = waterPanel ? waterPanel->bounds() : Bounds{};
    const float edge = waterPanel ? (isPlayer ? water.min.x : water.max.x) : centre;
    // At p = 1 the mouth is at the water's edge, and at p = 0 the figure's origin is at the
    // centre. Without a water panel the edge falls back to the centre.
    x = centre + (edge - mouth - centre) * p;
  } else {
    const float tongue = isPlayer ? tongueLength : -tongueLength;
    // Growth carries the mouth from the side bar to a tongue's length past the centre. With end
    // -8, centre 0, tongue 1, mouth 1.5 and length 5 of 10, x is -8 + 0.5 * 9 - 1.5 = -5.
    x = end + std::clamp(length / maxLength, 0.f, 1.f) * (tongue + centre - end) - mouth;
  }
  const float step = moveSpeed * clock::DeltaTime();
  // Limits the move to this frame's step without overshooting: at speed 2 and 0.1 seconds, at most
  // 0.2 units.
  const float moved = at.x + std::clamp(x - at.x, -step, step);
  figure.transform().SetPosition(glm::vec3(moved, at.y, at.z));

  if (std::abs(moved - x) < kArrived) {
    if (state == chomping) {
      state = SnakeUIState::Default;
      SetJaws(isPlayer ? playerAnimator : enemyAnimator, false);
    } else if (state == SnakeUIState::Default && length >= maxLength) {
      if (isPlayer)
        PlayerSnakeEatsEnemy();
      else
        EnemySnakeEatsPlayer();
    }
  }
}

void SnakeGameUI::ShowApples(const std::vector<Ref<SpriteRenderer>>& icons, int n) {
  for (size_t i = 0; i < icons.size(); ++i) {
    // A count of 2 shows icons 0 and 1; SetActive is called only on a change.
    const bool shown = n >= static_cast<int>(i) + 1;
    if (icons[i] && icons[i]->object().ActiveSelf() != shown) icons[i]->object().SetActive(shown);
  }
}

void SnakeGameUI::Update() {
  if (playerSnake) MoveFigure(*playerSnake, true);
  if (enemySnake) MoveFigure(*enemySnake, false);
  if (!snakeMiniGame) return;
  const SnakeMiniGame& game = *snakeMiniGame;
  const double time = clock::Time();
  // The fraction of time * 3 splits each third of a second in two: at 0.1 s it is 0.3 and the row
  // is empty, at 0.25 s it is 0.75 and five apples show.
  const int blink = time * kBlinkRate - std::floor(time * kBlinkRate) > 0.5 ? kBlinkApples : 0;

  const StaffSnakeController* player = game.playerSnake.get();
  if (player && player->IsInvulnerable())
    ShowApples(playerApples, blink);
  else
    ShowApples(playerApples, player ? player->applesEaten : 0);

  if (game.GetInvulnerableEnemy()) {
    ShowApples(enemyApples, blink);
  } else {
    // The enemies share one row, which shows the highest count among them, or none without
    // enemies.
    int most = 0;
    for (const Ref<StaffSnakeController>& enemy : game.enemySnakes)
      if (enemy) most = std::max(most, enemy->applesEaten);
    ShowApples(enemyApples, most);
  }
}

KAVEL_COMPONENT(SnakeGameUI) {
  FIELD(leftBar);
  FIELD(rightBar);
  FIELD(centreBar);
  FIELD(waterPanel);
  FIELD(snakeMiniGame);
  FIELD(playerSnake);
  FIELD(enemySnake);
  FIELD(playerAnimator);
  FIELD(enemyAnimator);
  FIELD(animatorChompingProperty);
  FIELD(tongueLength);
  FIELD(playerLength);
  FIELD(enemyLength);
  FIELD(maxLength);
  FIELD(moveSpeed);
  FIELD(playerApples);
  FIELD(enemyApples);
  FIELD(state);
  OPERATION(PlayerSnakeEatsEnemy);
  OPERATION(EnemySnakeEatsPlayer);
}

}  // namespace kavel
