// The fall out of the garden, opened on its own: the story is read, then the robin tumbles down the gorge
// and the walk steers it by tapping beside it, as a child would: when a ledge or a branch comes up from
// below on one side, it taps on the other side of the robin until the robin is clear of it. At the bottom
// the robin lies in a heap, gets up where it lay, and a tap on the seed by the stone walks it there and picks
// it up.
//
// The walk looks at where the robin and the obstacles are and acts only by touch.
#include <glm/glm.hpp>

#include <cmath>
#include <string>

#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

constexpr float kClear = 1.6f;      ///< world units: how far from the middle the robin waits for an obstacle
constexpr float kLookAhead = 4.5f;  ///< world units below the robin that the walk watches
constexpr double kTapGap = 0.45;    ///< seconds between the walk's taps

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

// The nearest obstacle coming up below the robin (or level with it): -1 when it juts out of the left wall,
// 1 the right, 0 when none is near.
int ComingFrom(Player& player, glm::vec2 robin) {
  Object* shaft = walk::InStage(player, "Shaft");
  if (!shaft) return 0;
  float nearest = kLookAhead;
  int side = 0;
  for (Object* o : shaft->Children()) {
    if (!o->Name().starts_with("Ledge") && !o->Name().starts_with("Branch")) continue;
    const glm::vec3 p = o->transform().position();
    const float below = robin.y - p.y;
    if (below < -0.8f || below > nearest) continue;
    nearest = below;
    side = p.x < 0 ? -1 : 1;
  }
  return side;
}

}  // namespace

KAVEL_WALK_FROM("falling", falling, "falling") {
  using namespace walk;
  if (!EnterStage(player, "", "falling-start")) return;
  if (StageName(player) != "Falling") return player.Fail("the falling scene shows " + StageName(player));
  if (!ReadNarration(player, "Tumble Story", 2, "falling-tumble")) return;

  // The fall: steer clear of each obstacle as it comes up; count the ones the robin was beside when they
  // went by it.
  Object* robin = InStage(player, "Faller");
  if (!robin) return player.Fail("there is no falling robin");
  int taps = 0, passedBeside = 0, lastSide = 0;
  double lastTap = -1;
  bool pictured = false;
  if (!player.WaitFor(
          [&] {
            const glm::vec2 at(robin->transform().position());
            const int side = ComingFrom(player, at);
            // An obstacle that has just gone by: was the robin on its side of the middle?
            if (side == 0 && lastSide != 0 && at.x * lastSide > 0) ++passedBeside;
            lastSide = side;
            if (side != 0 && at.x * side > -kClear && player.Elapsed() - lastTap > kTapGap) {
              // Tap on the far side of the robin, the way it should go.
              player.Tap(player.ToScreen(glm::vec3(at.x - 2.5f * side, at.y + 0.5f, 0)));
              lastTap = player.Elapsed();
              ++taps;
            }
            if (!pictured && player.Elapsed() > 14) {
              player.Shot("falling-steer");
              pictured = true;
            }
            return StoryState(player) == "Landed";
          },
          40, "the robin to land at the bottom of the gorge"))
    return;
  player.Say("steered down with " + std::to_string(taps) + " taps, beside " + std::to_string(passedBeside) +
             " obstacles");
  if (taps < 3) return player.Fail("the robin was hardly steered");
  if (passedBeside > 2) return player.Fail("the robin went by too many obstacles on their side");

  // A heap on the grass; then up again.
  player.Wait(0.6);
  if (!InStage(player, "Faller/Heap")) return player.Fail("the robin did not land in a heap");
  const glm::vec2 landed(robin->transform().position());
  if (!ReadNarration(player, "Landed Story", 1, "falling-heap")) return;
  if (!ReadNarration(player, "Up Story", 2, "falling-up")) return;
  Object* standing = InStage(player, "Robin");
  if (InStage(player, "Faller") || !standing) return player.Fail("the robin did not get up");
  if (glm::distance(glm::vec2(standing->transform().position()), landed) > 0.01f)
    return player.Fail("the robin got up somewhere else than it landed");

  // The seed by the stone.
  Object* seed = InStage(player, "Seed");
  if (!seed) return player.Fail("there is no seed to find");
  player.Shot("falling-seed");
  player.TapObject(*seed);
  if (!player.WaitFor([&] { return StoryState(player) == "Found"; }, kWalkSeconds,
                      "the robin to walk to the seed and pick it up"))
    return;
  if (glm::distance(RobinAt(player), glm::vec2(3.35f - 1.4f, 0)) > 0.5f)
    return player.Fail("the robin picked the seed up from afar");
  player.Wait(1.2);
  player.Shot("falling-card");
  if (!ReadNarration(player, "Found Story", 2, "falling-found")) return;
  player.WaitFor([&] { return StoryState(player) == "Going On"; }, 3, "the story to go on");
}

}  // namespace kavel::dev
