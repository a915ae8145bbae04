// The reeds by the Nile, opened on its own: the story is read; each of the four papyrus reeds in turn glows
// and is cut with a quick slash of the finger across it, falls, and is dragged as a bundle to the pile by
// the mother (the first one dropped short of the pile glides back); after the fourth the pile becomes a
// basket, the baby is laid in it, and the robin goes on by the way east. It lingers once before the second
// reed, until it is told again what to do, and asks the mother once what she is making.
//
// It looks at the board before each move, so it finishes from wherever it finds the story: a reed waiting
// to be cut, a bundle lying anywhere on the sand, a hint or a story half read.
#include "kavel-dev/walks/common.h"

#include <fmt/format.h>

#include <cmath>

namespace kavel::dev {
namespace {

constexpr int kReeds = 4;
constexpr const char* kPanels[] = {"Intro Story",  "Weave Story",  "Mother Says",  "Carry 1/Carry Story",
                                   "Ready 1/Hint", "Ready 2/Hint", "Ready 3/Hint", "Ready 4/Hint",
                                   "Carry 1/Hint", "Carry 2/Hint", "Carry 3/Hint", "Carry 4/Hint"};

glm::vec2 At(const Object& o) { return glm::vec2(o.transform().position()); }

/// The number of the reed or bundle whose state shows ("Ready" or "Carry"), or 0.
int Showing(Player& player, const char* what) {
  for (int n = 1; n <= kReeds; ++n)
    if (walk::InStage(player, fmt::format("{} {}", what, n))) return n;
  return 0;
}

int PiledBundles(Player& player) {
  int piled = 0;
  for (int n = 1; n <= kReeds; ++n) piled += walk::InStage(player, fmt::format("Pile/Bundle {}", n)) ? 1 : 0;
  return piled;
}

/// A quick slash from left to right across the reed, a little below its heads.
bool Cut(Player& player, int n, const std::string& shot) {
  Object* reed = walk::InStage(player, fmt::format("Reed Bed/Reed {}", n));
  if (!reed) {
    player.Fail(fmt::format("reed {} is not on the bank", n));
    return false;
  }
  player.Say(fmt::format("cutting reed {}", n));
  const glm::vec3 middle = reed->transform().position() + glm::vec3(0, 1.6f, 0);
  if (!shot.empty()) player.Shot(shot);
  player.Drag(player.ToScreen(middle - glm::vec3(1.7f, 0, 0)),
              player.ToScreen(middle + glm::vec3(1.7f, 0, 0)), 0.25);
  if (n == 1 && !shot.empty()) {
    player.Wait(0.3);
    player.Shot("reeds-falling");
  }
  return player.WaitFor(
      [&] { return Showing(player, "Carry") == n || walk::FirstOpen(player, kPanels) != ""; }, 3,
      fmt::format("reed {} to fall and lie on the sand", n));
}

/// Drags the cut bundle from where it lies to the pile (or, `shortOf`, to the sand well short of it).
bool Carry(Player& player, int n, bool shortOf, const std::string& shot) {
  Object* bundle = walk::InStage(player, fmt::format("Carry {}/Bundle", n));
  Object* pile = walk::InStage(player, "Pile");
  if (!bundle || !pile) {
    player.Fail(fmt::format("bundle {} or the pile is missing", n));
    return false;
  }
  const glm::vec3 grip = bundle->transform().position() + glm::vec3(0, 0.3f, 0);
  const glm::vec3 onPile = pile->transform().position() + glm::vec3(0, 0.7f, 0);
  const glm::vec3 to = shortOf ? glm::vec3(0.8f, -1.0f, 0) : onPile;
  player.Say(fmt::format("carrying bundle {}{}", n, shortOf ? " and dropping it short" : ""));
  if (!shot.empty()) player.Shot(shot);
  player.Drag(player.ToScreen(grip), player.ToScreen(to), 0.7);
  return true;
}

}  // namespace

KAVEL_WALK_FROM("reeds", reeds, "reeds") {
  using namespace walk;
  if (!EnterStage(player, "", "reeds-start")) return;
  if (StageName(player) != "Reeds") return player.Fail("the reeds scene shows " + StageName(player));
  bool triedShort = false, lingered = false, askedMother = false;
  for (int step = 0; step < 60 && !player.Failed(); ++step) {
    if (InStage(player, "Onward")) break;
    if (std::string panel = walk::FirstOpen(player, kPanels); !panel.empty()) {
      if (!walk::ReadToEnd(player, panel, panel == "Intro Story" ? "reeds-intro" : "")) return;
      continue;
    }
    if (int n = Showing(player, "Ready")) {
      if (n == 1 && !askedMother) {
        // A tap on the mother walks the robin to her, and she says what she is making.
        askedMother = true;
        Object* mother = InStage(player, "Mother");
        if (!mother) return player.Fail("the mother is not by the river");
        player.Tap(player.ToScreen(mother->transform().position() + glm::vec3(0, 1.6f, 0)));
        if (!player.WaitFor([&] { return InStage(player, "Mother Says") != nullptr; }, kWalkSeconds,
                            "the robin to hop to the mother, and her to speak"))
          return;
        if (glm::distance(RobinAt(player), At(*mother) + glm::vec2(1.3f, -0.85f)) > 0.3f)
          return player.Fail("the robin did not hop to the mother's side");
        continue;
      }
      if (n == 2 && !lingered) {
        // A child who lingers is told again what to do.
        lingered = true;
        if (!player.WaitFor([&] { return InStage(player, "Ready 2/Hint") != nullptr; }, 14,
                            "the hint to come back while the reed waits"))
          return;
        continue;
      }
      if (!Cut(player, n, n == 1 ? "reeds-ready" : "")) return;
      continue;
    }
    if (int n = Showing(player, "Carry")) {
      Object* bundle = InStage(player, fmt::format("Carry {}/Bundle", n));
      const int before = PiledBundles(player);
      if (!triedShort && bundle) {
        // Dropped short of the pile, it glides back to where the drag began.
        const glm::vec2 home = At(*bundle);
        triedShort = true;
        if (!Carry(player, n, true, "")) return;
        auto back = [&] {
          Object* b = InStage(player, fmt::format("Carry {}/Bundle", n));
          return b && glm::distance(At(*b), home) < 0.05f;
        };
        if (!player.WaitFor(back, 2, "a bundle dropped short of the pile to glide back")) return;
      }
      if (!Carry(player, n, false, n == 1 ? "reeds-carry" : "")) return;
      if (!player.WaitFor(
              [&] { return PiledBundles(player) > before || walk::FirstOpen(player, kPanels) != ""; }, 2,
              fmt::format("bundle {} to lie on the pile", n)))
        return;
      continue;
    }
    player.Wait(0.3);  // a reed falling, or the basket being made
  }
  if (!InStage(player, "Onward")) return player.Fail("the way on never opened");
  if (PiledBundles(player) != 0 || !InStage(player, "Basket/Baby"))
    return player.Fail("the pile did not become the basket with the baby in it");
  for (int n = 1; n <= kReeds; ++n)
    if (InStage(player, fmt::format("Reed Bed/Reed {}/Stalks", n)))
      return player.Fail(fmt::format("reed {} still stands", n));
  player.Wait(1);
  player.Shot("reeds-basket");
  // A robin that already stands on the way out (it went once, and nothing took it on) steps back first.
  Object* exit = InStage(player, "Onward/East Exit");
  if (exit && glm::distance(RobinAt(player), At(*exit)) < 1.6f &&
      !WalkTo(player, {3, -3.9f}, "back along the bank"))
    return;
  LeaveBy(player, "Onward/East Exit", "reeds-onward");
}

}  // namespace kavel::dev
