// Counting the stars, opened on its own: the welcome is read, a hand points at the first star, and the
// walk lingers until it is told again what to do. It counts two stars and then taps the fifth out of
// turn, which shakes while the two counted shrink back; then it counts all eight in order, each thread
// of light running out to the next star, until the tent of stars is whole and the promise is told.
#include <fmt/format.h>

#include "engine/render/sprite_renderer.h"
#include "kavel-dev/walks/common.h"
#include "minigames/constellation/constellation_star.h"
#include "minigames/constellation/star_constellation.h"

namespace kavel::dev {
namespace {

constexpr int kStars = 8;

StarConstellation* Figure(Player& player) {
  Object* o = walk::InStage(player, "Figure");
  return o ? o->GetComponent<StarConstellation>() : nullptr;
}

Object* Star(Player& player, int number) {
  return walk::InStage(player, fmt::format("Figure/Star{}", number));
}

float ScaleOf(Player& player, int number) {
  Object* s = Star(player, number);
  return s ? s->transform().localScale().x : -1;
}

/// Taps star `number` (1 to 8) where it shows on the screen, as a finger would.
bool TapStar(Player& player, int number) {
  Object* s = Star(player, number);
  if (!s) {
    player.Fail(fmt::format("star {} is not in the sky", number));
    return false;
  }
  player.TapObject(*s);
  player.Wait(0.35);
  return true;
}

}  // namespace

KAVEL_WALK_FROM("constellation", constellation, "constellation") {
  using namespace walk;
  if (!EnterStage(player, "", "constellation-start")) return;
  if (StageName(player) != "Constellation")
    return player.Fail("the constellation scene shows " + StageName(player));
  if (!ReadNarration(player, "Welcome", 3, "constellation-welcome")) return;

  // The hand points at the first star; a child who waits is told again what to do, and sees the stars
  // sparkle one after another in the meantime.
  if (!player.WaitFor([&] { return InStage(player, "Playing/Hand/Pointer"); }, 2, "the hand to point"))
    return;
  player.Wait(0.6);
  player.Shot("constellation-hand");
  if (!player.WaitFor([&] { return InStage(player, "Playing/Hint"); }, 16, "the hint to come back")) return;
  if (!ReadNarration(player, "Playing/Hint", 1, "constellation-hint")) return;

  StarConstellation* figure = Figure(player);
  if (!figure) return player.Fail("the sky has no constellation");

  // Two counted, then the fifth out of turn: it shakes, and the counting starts again from one.
  // The hand does not vanish at the first star: it fades, and is gone a moment later.
  Object* first = Star(player, 1);
  if (!first) return player.Fail("star 1 is not in the sky");
  player.TapObject(*first);
  player.Wait(0.15);
  {
    Object* pointer = InStage(player, "Playing/Hand/Pointer");
    auto* sprite = pointer ? pointer->GetComponent<SpriteRenderer>() : nullptr;
    if (!sprite) return player.Fail("the hand vanished at once when the first star was counted");
    if (sprite->color.w <= 0.05f || sprite->color.w >= 0.95f)
      return player.Fail(
          fmt::format("the hand is not fading after the first star (alpha {:.2f})", sprite->color.w));
  }
  player.Wait(0.2);
  if (!TapStar(player, 2)) return;
  if (figure->lastStarIndex != 1) return player.Fail("two stars tapped in turn were not both counted");
  if (InStage(player, "Playing/Hand/Pointer"))
    return player.Fail("the hand still points after the first star");
  const float resting = ScaleOf(player, 3);
  if (ScaleOf(player, 1) <= resting * 1.5f) return player.Fail("the first star did not grow when counted");
  player.Shot("constellation-two");
  player.TapObject(*Star(player, 5));
  player.Wait(0.15);
  if (ScaleOf(player, 5) == resting) return player.Fail("the star out of turn did not shake");
  player.Shot("constellation-shake");
  if (figure->lastStarIndex != -1) return player.Fail("a star out of turn did not start the counting over");
  if (!player.WaitFor([&] { return ScaleOf(player, 1) == resting && ScaleOf(player, 5) == resting; }, 2,
                      "the stars to shrink back"))
    return;
  player.Say("a star out of turn shook, and the counting started over");

  // All eight in order, each thread running to the next.
  for (int n = 1; n <= kStars; ++n) {
    if (!TapStar(player, n)) return;
    if (figure->lastStarIndex != n - 1) return player.Fail(fmt::format("star {} was not counted", n));
    if (n > 1 && !InStage(player, fmt::format("Figure/Star{}/Line", n - 1)))
      return player.Fail(fmt::format("no thread runs from star {} to star {}", n - 1, n));
    if (n == 5) player.Shot("constellation-halfway");
  }
  if (!figure->isComplete) return player.Fail("the eighth star did not complete the figure");
  player.Wait(0.4);
  player.Shot("constellation-whole");
  if (!ReadNarration(player, "Promise", 3, "constellation-promise")) return;
  player.Wait(0.5);
  player.Shot("constellation-end");
}

}  // namespace kavel::dev
