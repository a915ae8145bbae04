// The end of the book, opened on its own: the closing words are read; a tap on the tree of life walks the
// robin to its foot and shakes a few leaves down. Then the walk only watches, as a child would: the names
// roll up over the picture while the light turns to a golden evening, and at the end of the roll the
// title opens again.
#include "engine/particles/particle_system.h"
#include "engine/render/light.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// Leaves falling from the tree of life just now.
int FallingLeaves(Player& player) {
  Object* leaves = walk::InStage(player, "Tree Of Life/Leaves");
  auto* system = leaves ? leaves->GetComponent<ParticleSystem>() : nullptr;
  return system ? system->particleCount() : 0;
}

}  // namespace

KAVEL_WALK_FROM("credits", credits, "credits") {
  using namespace walk;
  // The scene holds the stage itself, not a loaded copy, so it is found as any stage that shows.
  if (!EnterStage(player, "", "credits-start")) return;
  if (StageName(player) != "Credits") return player.Fail("the credits scene shows " + StageName(player));
  if (!ReadNarration(player, "Closing Words", 4, "credits-words")) return;

  // A tap on the crown of the tree: the robin hops to the tree's foot, and leaves come down.
  Object* tree = InStage(player, "Tree Of Life");
  if (!tree) return player.Fail("there is no tree of life");
  glm::vec3 foot = tree->transform().position();
  int leavesBefore = FallingLeaves(player);
  player.Tap(player.ToScreen(foot + glm::vec3(0.6f, 4.2f, 0)));
  if (!player.WaitFor([&] { return glm::distance(RobinAt(player).x, foot.x) < 1.8f; }, kWalkSeconds,
                      "the robin to hop to the tree of life"))
    return;
  if (!player.WaitFor([&] { return FallingLeaves(player) >= leavesBefore + 4; }, 2,
                      "leaves to fall from the tree of life"))
    return;
  player.Wait(1);
  player.Shot("credits-tree");

  // The roll starts once the words are read, and the evening comes with it.
  Object* credits = nullptr;
  if (!player.WaitFor([&] { return (credits = InStage(player, "Credits")) != nullptr; }, 3,
                      "the credits to roll"))
    return;
  Object* lightObject = InStage(player, "Evening Light");
  auto* light = lightObject ? lightObject->GetComponent<Light2D>() : nullptr;
  if (!light) return player.Fail("the picture has no evening light");
  const float dayBlue = light->color.z;
  const float startY = credits->transform().position().y;
  player.Wait(8);
  player.Shot("credits-roll");
  if (credits->transform().position().y < startY + 3) return player.Fail("the credits did not roll up");
  player.Wait(24);
  player.Shot("credits-evening");
  if (light->color.z > dayBlue - 0.25f) return player.Fail("the light did not turn to evening");

  // The last thanks reach the middle of the screen, and then the book opens at its title again.
  if (!player.WaitFor(
          [&] {
            Object* thanks = InStage(player, "Credits/Thanks Height x1.4");
            return thanks && thanks->transform().position().y > 0;
          },
          90, "the last thanks to roll into view"))
    return;
  player.Shot("credits-thanks");
  if (!player.WaitFor([&] { return StageName(player) == "Title" && BarsOpen(player); }, 40,
                      "the title to open after the credits"))
    return;
  player.Wait(1);
  player.Shot("credits-title");
  player.Say("the words were read, the names rolled into the evening, and the book is back at its title");
}

}  // namespace kavel::dev
