// The olive press, opened on its own: the welcome is read, a hand shows an olive slid into the press, and
// the walk lingers until it is told again what to do. It lets one olive go on the grass, where it glides
// back to its tree; then it slides the four olives into the press, takes the beam's handle and pushes it
// round and round until the stone has squashed every olive and the jar is full, and the oil is told of.
#include <fmt/format.h>

#include <cmath>

#include "kavel-dev/walks/common.h"
#include "minigames/olive_press/gethsemane_olive.h"
#include "minigames/olive_press/olive_press.h"

namespace kavel::dev {
namespace {

constexpr int kOlives = 4;
constexpr float kPi = 3.14159265f;

/// The olives, found on their trees when the walk begins: in the press they lie under it.
Ref<Object> g_olives[kOlives + 1];

Object* Olive(Player& player, int number) { return g_olives[number].get(); }

bool InPress(Player& player, int number) {
  Object* o = Olive(player, number);
  auto* olive = o ? o->GetComponent<GethsemaneOlive>() : nullptr;
  return olive && olive->isInPress;
}

glm::vec2 ScreenOf(Player& player, const Object& o) { return player.ToScreen(o.transform().position()); }

}  // namespace

KAVEL_WALK_FROM("olive-press", olive_press, "olive-press") {
  using namespace walk;
  if (!EnterStage(player, "", "olive-press-start")) return;
  if (StageName(player) != "Olive Press")
    return player.Fail("the olive press scene shows " + StageName(player));
  for (int n = 1; n <= kOlives; ++n) g_olives[n] = InStage(player, fmt::format("Olive{}", n));
  if (!ReadNarration(player, "Welcome", 3, "olive-press-welcome")) return;
  if (!player.WaitFor([&] { return InStage(player, "Playing/Gather Hand/Pointer"); }, 2, "the hand to show"))
    return;
  player.Wait(0.9);
  player.Shot("olive-press-hand");
  if (!player.WaitFor([&] { return InStage(player, "Playing/Hint"); }, 16, "the hint to come back")) return;
  if (!ReadNarration(player, "Playing/Hint", 1, "olive-press-hint")) return;

  Object* pressObject = InStage(player, "Press");
  auto* press = pressObject ? pressObject->GetComponent<OlivePress>() : nullptr;
  if (!press) return player.Fail("the garden has no press");
  const glm::vec2 pressAt = ScreenOf(player, *pressObject);

  // Let go on the grass, an olive goes back to its branch.
  Object* first = Olive(player, 1);
  const glm::vec2 branch = ScreenOf(player, *first);
  player.Drag(branch, branch + glm::vec2(0, -220), 0.5);
  if (!player.WaitFor([&] { return glm::distance(ScreenOf(player, *first), branch) < 2; }, 2,
                      "the olive let go on the grass to go back to its tree"))
    return;
  if (InPress(player, 1)) return player.Fail("an olive let go on the grass went into the press");
  player.Say("an olive let go on the grass went back to its tree");

  for (int n = 1; n <= kOlives; ++n) {
    Object* olive = Olive(player, n);
    if (!olive) return player.Fail(fmt::format("olive {} is not on its tree", n));
    player.Drag(ScreenOf(player, *olive), pressAt + glm::vec2(20.f * float(n) - 50, 10), 0.6);
    if (!player.WaitFor([&] { return InPress(player, n); }, 1,
                        fmt::format("olive {} to go into the press", n)))
      return;
    player.Wait(0.3);
    if (n == 1) {
      if (InStage(player, "Playing/Gather Hand")) return player.Fail("the gathering hand still shows");
      if (!InStage(player, "Playing/Turn Hand")) return player.Fail("no hand shows the beam's handle");
      player.Shot("olive-press-first-in");
    }
  }
  player.Shot("olive-press-gathered");

  // The handle: pushed round the post, a full turn every two seconds, until the jar is full.
  Object* beam = InStage(player, "Press/Beam");
  if (!beam) return player.Fail("the press has no beam");
  const glm::vec2 handle = player.ToScreen(beam->transform().TransformPoint(glm::vec3(2.6f, 0, 0)));
  const glm::vec2 centre = player.ToScreen(pressObject->transform().position());
  const float radius = glm::distance(handle, centre);
  float angle = std::atan2(handle.y - centre.y, handle.x - centre.x);
  player.Press(handle);
  bool shotRolling = false;
  const double began = player.Elapsed();
  while (!InStage(player, "Oil Told")) {
    if (player.Elapsed() - began > 30) return player.Fail("the press was turned for 30 s and gave no oil");
    angle -= 2 * kPi / 60.f;  // clockwise, a full turn every 60 steps
    player.MoveTo(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    player.Wait(1.0 / 30);
    if (!shotRolling && press->olivesJuiced >= 2) {
      player.Shot("olive-press-rolling");
      shotRolling = true;
    }
  }
  player.Release();
  player.Say(fmt::format("the olives were squashed and the oil ran after {:.1f} s of turning",
                         player.Elapsed() - began));
  for (int n = 1; n <= kOlives; ++n)
    if (Olive(player, n)) return player.Fail(fmt::format("olive {} was never squashed", n));
  if (!ReadNarration(player, "Oil Told", 2, "olive-press-oil")) return;
  player.Wait(0.5);
  player.Shot("olive-press-end");
}

}  // namespace kavel::dev
