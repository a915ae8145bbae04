// The garden walk from the start of the game, by touch: Begin on the title and the first light; in the
// meadow, the welcome, a hop west and back to the fork, up the stepping stones to Adam, who speaks; east to
// the river and down its side path to the deer drinking at the water, who is told of; on to the orchard,
// both of its paths and the rabbit under the pomegranate; and back the way the robin came, through the
// river, to the meadow. In the whole book the robin then goes on east, out of the orchard's far end.
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// The three stages there and back, from the meadow as it comes in.
void ThereAndBack(Player& player) {
  using namespace walk;
  // The meadow: the welcome says how to walk, and then the robin walks.
  if (!EnterStage(player, "Meadow")) return;
  if (!ReadNarration(player, "Welcome", 2, "meadow-welcome")) return;
  if (!WalkTo(player, PathPoint(player, "Meadow Path", 0) + glm::vec2(1.5f, 0), "the robin to hop west"))
    return;
  player.Shot("meadow-west");
  // The acorn in the grass, the first seed for the plot.
  if (!PickUpSeed(player, "Acorn", "meadow-acorn")) return;
  if (!WalkTo(player, PathPoint(player, "Meadow Path", -1), "the robin to hop back to the fork")) return;

  // Adam: a tap on his tunic walks the robin up the stepping stones to him, and he speaks.
  Object* adam = InStage(player, "Adam");
  if (!adam) return player.Fail("Adam is not in the meadow");
  player.Tap(player.ToScreen(adam->transform().position() + glm::vec3(0, 1.7f, 0)));
  if (!ReadNarration(player, "Adam Speaks", 3, "meadow-adam")) return;
  if (glm::distance(RobinAt(player), PathPoint(player, "Tree Path", -1)) > 0.2f)
    return player.Fail("the robin did not stand beside Adam");

  if (!LeaveBy(player, "East Exit", "meadow-exit-blink")) return;

  // The river: told on the first visit. A tap on the deer walks the robin down the side path to the water
  // where he drinks, and the story speaks of him; then on, by the east exit.
  if (!EnterStage(player, "River")) return;
  if (!ReadNarration(player, "Welcome", 2, "river")) return;
  Object* deer = InStage(player, "Deer");
  if (!deer) return player.Fail("the deer is not at the river");
  player.Tap(player.ToScreen(deer->transform().position() + glm::vec3(0, 1.3f, 0)));
  if (!ReadNarration(player, "Deer Speaks", 2, "river-deer")) return;
  if (glm::distance(RobinAt(player), PathPoint(player, "Water Path", -1)) > 0.2f)
    return player.Fail("the robin did not come down to the water beside the deer");
  player.Shot("river-water");
  player.Wait(2.5);  // he bends to drink again
  player.Shot("river-drinking");
  if (!LeaveBy(player, "East Exit")) return;

  // The orchard, at the end of the way: both paths, the rabbit under the pomegranate, and back west.
  if (!EnterStage(player, "Orchard")) return;
  if (!ReadNarration(player, "Welcome", 2, "orchard")) return;
  if (!WalkTo(player, PathPoint(player, "Fig Path", -1), "the robin to hop to the near tree")) return;
  player.Shot("orchard-tree");
  // Short of the very end: the way on (to the naming) begins there, and a robin hopping onto it leaves.
  const glm::vec2 farEnd =
      glm::mix(PathPoint(player, "Far Path", -2), PathPoint(player, "Far Path", -1), 0.85f);
  if (!WalkTo(player, farEnd, "the robin to hop to the far end")) return;
  player.Shot("orchard-end");

  // A tap on the rabbit's back walks the robin back along Far Path to it, and the rabbit is told of.
  Object* rabbit = InStage(player, "Rabbit");
  if (!rabbit) return player.Fail("the rabbit is not in the orchard");
  player.Tap(player.ToScreen(rabbit->transform().position() + glm::vec3(0, 0.6f, 0)));
  if (!ReadNarration(player, "About the Rabbit", 2, "orchard-rabbit")) return;
  glm::vec3 aim = rabbit->transform().position() + glm::vec3(-1.1f, -0.8f, 0);
  if (glm::distance(RobinAt(player), glm::vec2(aim)) > 0.5f)
    return player.Fail("the robin did not hop to the rabbit");
  if (!LeaveBy(player, "West Exit")) return;

  // Back through the river, told already, to the meadow.
  if (!EnterStage(player, "River", "river-again")) return;
  if (InStage(player, "Welcome")) return player.Fail("the river told its welcome a second time");
  if (!LeaveBy(player, "West Exit")) return;
  if (!EnterStage(player, "Meadow", "meadow-home")) return;
  if (InStage(player, "Welcome")) return player.Fail("the meadow told its welcome a second time");
  if (glm::distance(RobinAt(player), PathPoint(player, "East Path", -1)) > 2)
    return player.Fail("the robin did not come back in by the meadow's east exit");
}

}  // namespace

KAVEL_WALK("garden-walk", garden_walk) {
  if (walk::BeginStory(player)) ThereAndBack(player);
}

// In the whole book: there and back, then east through the river and the orchard, and out of its far end
// to the naming of the animals. On its own it begins the story first.
KAVEL_WALK("garden-on", garden_on) {
  using namespace walk;
  if (StageName(player) == "Title" && !BeginStory(player)) return;
  ThereAndBack(player);
  if (player.Failed() || !LeaveBy(player, "East Exit")) return;
  if (!EnterStage(player, "River") || !LeaveBy(player, "East Exit")) return;
  if (!EnterStage(player, "Orchard") || !LeaveBy(player, "East Exit")) return;
  player.Say("out of the orchard's far end, on to the naming");
}

}  // namespace kavel::dev
