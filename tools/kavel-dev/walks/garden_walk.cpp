// The garden walk from the start of the game, by touch: Begin on the title and the first light; in the
// meadow, the welcome, a hop west and back to the fork, up the stepping stones to Adam, who speaks and
// watches the robin go; east to the river and down its side path to the deer drinking at the water, who is
// told of; on to the orchard, both of its paths and the rabbit under the pomegranate; and back the way the
// robin came, through the river, to the meadow, where Adam only greets the robin. In the whole book the robin
// then goes on east, out of the orchard's far end.
#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/narration/music.h"
#include "engine/animation/animator.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// The robin's size (1 on the near paths), or NaN when there is none.
float RobinScale(Player& player) {
  Object* robin = walk::InStage(player, "Robin");
  return robin ? robin->transform().localScale().x : std::numeric_limits<float>::quiet_NaN();
}

// How Adam is turned: 1 as drawn (to his right), -1 mirrored (to his left), between while he turns.
float AdamTurn(Player& player) {
  Object* figure = walk::InStage(player, "Adam/Figure");
  return figure ? figure->transform().localScale().x : std::numeric_limits<float>::quiet_NaN();
}

// The height of the top letterbox bar on the screen, in pixels.
float BarHeight(Player& player) {
  Object* top = player.Find("Letterbox/Top");
  auto* rect = top ? top->GetComponent<ui::RectTransform>() : nullptr;
  return rect ? rect->WorldRect().size().y : 0;
}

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
  // The music answers the find: the flute steps back so that the harp shows through, and comes back.
  auto texture = [&] {
    Object* swell = InStage(player, "Seed Swell");
    auto* spike = swell ? swell->GetComponent<StudioParameterSpike>() : nullptr;
    SoundEmitter* music = spike ? spike->musicEmitter.get() : nullptr;
    return music && music->Instance() ? music->Instance().GetParameter("Texture") : -1.f;
  };
  auto swells = [&] {
    return player.WaitFor([&] { return texture() > 50; }, 1, "the music to answer the acorn's finding");
  };
  if (!PickUpSeed(player, "Acorn", "meadow-acorn", swells)) return;
  if (!WalkTo(player, PathPoint(player, "Meadow Path", -1), "the robin to hop back to the fork")) return;
  if (!(texture() < 1))
    return player.Fail(
        fmt::format("the music's texture stands at {} long after the acorn's find", texture()));

  // The stepping stones: a tap on the grass between the first two takes the robin onto the nearer one,
  // and up there it is smaller, farther off.
  const glm::vec2 stone = PathPoint(player, "Tree Path", 1);
  const glm::vec2 between = glm::mix(stone, PathPoint(player, "Tree Path", 2), 0.35f);
  player.Tap(player.ToScreen(glm::vec3(between, 0)));
  if (!player.WaitFor([&] { return glm::distance(RobinAt(player), stone) < 0.05f; }, kWalkSeconds,
                      "the robin to hop onto the first stepping stone"))
    return;
  player.Wait(0.5);
  if (glm::distance(RobinAt(player), stone) > 0.05f)
    return player.Fail("the robin did not stay on the stepping stone, but went on to the grass tapped");
  const float onStone = RobinScale(player);
  player.Say(fmt::format("the robin stands at size {:.3f} on the first stone", onStone));
  if (!(onStone > 0.9f && onStone < 0.98f))
    return player.Fail(
        fmt::format("the robin stands at size {} on the first stone, not a little smaller", onStone));
  player.Shot("meadow-stone");

  // Adam: a tap on his tunic walks the robin up the stepping stones to him, and he speaks. The bars slide
  // in while he talks, and the fruit of the trees shows while he tells of them.
  Object* adam = InStage(player, "Adam");
  if (!adam) return player.Fail("Adam is not in the meadow");
  player.Tap(player.ToScreen(adam->transform().position() + glm::vec3(0, 1.7f, 0)));
  auto atLine = [&](int line) {
    const float bars = BarHeight(player);
    if (line == 0 && !(bars > 0.05f * player.ScreenSize().y && bars < 0.2f * player.ScreenSize().y))
      return player.Fail(fmt::format("the bars stand {} pixels high while Adam speaks", bars)), false;
    const bool fruit = InStage(player, "Tree Fruit") != nullptr;
    if (fruit != (line == 1))
      return player.Fail(
                 fmt::format("the fruit {} on Adam's line {}", fruit ? "shows" : "is missing", line + 1)),
             false;
    if (line == 1) player.Shot("meadow-adam-fruit");
    return true;
  };
  if (!ReadNarration(player, "Adam Speaks", 3, "meadow-adam", atLine)) return;
  if (glm::distance(RobinAt(player), PathPoint(player, "Tree Path", -1)) > 0.2f)
    return player.Fail("the robin did not stand beside Adam");
  if (std::abs(RobinScale(player) - 0.8f) > 0.02f)
    return player.Fail(
        fmt::format("the robin stands at size {} beside Adam, up the path", RobinScale(player)));
  if (!player.WaitFor([&] { return BarsOpen(player); }, 2, "the bars to open after Adam has spoken")) return;

  // Adam watches the robin: turned left to it by his side, right once it hops on east past him.
  if (!(AdamTurn(player) < -0.9f))
    return player.Fail(fmt::format("Adam is turned {} with the robin on his left", AdamTurn(player)));
  if (!WalkTo(player, glm::mix(PathPoint(player, "East Path", 1), PathPoint(player, "East Path", 2), 0.4f),
              "the robin to hop on east past Adam"))
    return;
  player.Wait(0.5);
  if (!(AdamTurn(player) > 0.9f))
    return player.Fail(fmt::format("Adam is turned {} with the robin on his right", AdamTurn(player)));
  if (std::abs(RobinScale(player) - 1) > 0.001f)
    return player.Fail(fmt::format("the robin stands at size {} back on the near path", RobinScale(player)));
  player.Shot("meadow-adam-watches");

  if (!LeaveBy(player, "East Exit", "meadow-exit-blink")) return;

  // The river: told on the first visit. A tap on the deer walks the robin down the side path to the water
  // where he drinks, and the story speaks of him; then on, by the east exit.
  if (!EnterStage(player, "River")) return;
  if (!ReadNarration(player, "Welcome", 2, "river")) return;
  Object* deer = InStage(player, "Deer");
  if (!deer) return player.Fail("the deer is not at the river");
  // He hears the robin coming: as the robin hops to the fork and he comes into view, he looks up.
  auto* deerAnimator = deer->GetComponent<Animator>();
  if (!deerAnimator) return player.Fail("the deer has no animator");
  bool looked = false;
  const glm::vec2 riverFork = PathPoint(player, "River Path", -1);
  player.Tap(player.ToScreen(glm::vec3(riverFork, 0)));
  if (!player.WaitFor(
          [&] {
            looked = looked || deerAnimator->IsInState("Look");
            return looked && glm::distance(RobinAt(player), riverFork) < 0.15f;
          },
          kWalkSeconds, "the deer to look up as the robin comes to the fork"))
    return;
  player.Shot("river-deer-looks");
  player.Tap(player.ToScreen(deer->transform().position() + glm::vec3(0, 1.3f, 0)));
  if (!ReadNarration(player, "Deer Speaks", 2, "river-deer")) return;
  if (glm::distance(RobinAt(player), PathPoint(player, "Water Path", -1)) > 0.2f)
    return player.Fail("the robin did not come down to the water beside the deer");
  if (std::abs(RobinScale(player) - 0.88f) > 0.02f)
    return player.Fail(
        fmt::format("the robin stands at size {} down at the bay, not farther off", RobinScale(player)));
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

  // Adam remembers the robin: a tap on him now brings a greeting, not his story again.
  Object* adamAgain = InStage(player, "Adam");
  if (!adamAgain) return player.Fail("Adam is not in the meadow");
  player.Tap(player.ToScreen(adamAgain->transform().position() + glm::vec3(0, 1.7f, 0)));
  if (!ReadNarration(player, "Adam Again", 1, "meadow-adam-again")) return;
  if (InStage(player, "Adam Speaks")) return player.Fail("Adam told his story a second time");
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
