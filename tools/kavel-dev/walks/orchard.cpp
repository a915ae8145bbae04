// The orchard at the moment of the testing, opened on its own: the welcome is read; a fig drops from its
// tree and rolls in the grass; the robin hops east, and a tap on the hummingbird over the flowering bush
// makes it dart; at each stretch of path the serpent winds closer from the east, and by the time the robin
// is at the fork it is climbing the tree in the middle. Up the short way to the tree the serpent, lying
// along the bough, curls round to look at the robin, and the story of the tree is told. A tap on the
// serpent tells of it, a tap on Eve of Adam and Eve; then on along the path to the east end, where the
// arrow shows the way on.
#include <fmt/format.h>

#include <cmath>

#include "behaviours/creatures/random_swim.h"
#include "behaviours/serpent/procedural_serpent.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

/// The widest gap between neighbouring bones, in world units.
float WidestGap(const ProceduralSerpent& s) {
  float widest = 0;
  for (size_t k = 0; k + 1 < s.bones.size(); ++k) {
    if (!s.bones[k] || !s.bones[k + 1]) return 1000;
    widest = std::max(
        widest, glm::distance(s.bones[k]->transform().position(), s.bones[k + 1]->transform().position()));
  }
  return widest;
}

glm::vec3 At(const Object& o) { return o.transform().position(); }

/// World units: the bones stand 0.2 apart, and the chain follows its head in the same frame.
constexpr float kWidestGap = 0.21f;

}  // namespace

KAVEL_WALK_FROM("orchard", orchard, "orchard") {
  using namespace walk;
  // The scene holds the stage itself, not a loaded copy, so it is found as any stage that shows.
  if (!EnterStage(player, "", "orchard-start")) return;
  if (StageName(player) != "Serpent Orchard")
    return player.Fail("the orchard scene shows " + StageName(player));
  Object* serpentObject = InStage(player, "Serpent/Chain");
  auto* serpent = serpentObject ? serpentObject->GetComponent<ProceduralSerpent>() : nullptr;
  Object* head = serpent ? serpent->head.get() : nullptr;
  Object* bird = InStage(player, "Hummingbird");
  Object* fig = InStage(player, "Falling Fig");
  auto* swim = bird ? bird->GetComponent<RandomSwim>() : nullptr;
  if (!serpent || !head || !swim || !fig)
    return player.Fail("the orchard has no serpent with a head, no hummingbird or no fig to drop");
  const glm::vec3 serpentStart = At(*head);
  const glm::vec3 figOnTree = At(*fig);
  if (!ReadNarration(player, "Welcome", 3, "orchard-welcome")) return;

  // A fig drops from its tree and rolls a little way in the grass (it may have dropped already while the
  // welcome was read: then it grows again on its branch first).
  if (!player.WaitFor([&] { return glm::distance(At(*fig), figOnTree) < 0.01f; }, 12, "a fig on its tree"))
    return;
  if (!player.WaitFor([&] { return At(*fig).y < figOnTree.y - 1.5f; }, 12, "a fig to drop from its tree"))
    return;
  const glm::vec3 landed = At(*fig);
  player.Wait(1);
  if (std::abs(At(*fig).x - landed.x) < 0.5f) return player.Fail("the fig fell but did not roll");
  player.Shot("orchard-fruit");
  player.Say("a fig drops and rolls in the grass");
  if (glm::distance(At(*head), serpentStart) > 0.01f)
    return player.Fail("the serpent moved before the robin hopped along the path");

  // East along the path to below the flowering bush: the serpent winds in from the east.
  if (!WalkTo(player, PathPoint(player, "Orchard Path", 1), "the robin to hop to the flowering bush")) return;
  // A tap on the hummingbird makes it dart at once.
  player.Wait(1);
  const glm::vec3 before = At(*bird);
  player.TapObject(*bird);
  player.Frames(1);
  if (swim->walkProbability < 0.5f) return player.Fail("a tap on the hummingbird does not stir it");
  // Each dart goes to a random point of its flight area, which may lie close by: it may take a few before
  // the bird is well away from where it was tapped.
  if (!player.WaitFor([&] { return glm::distance(At(*bird), before) > 0.4f; }, 3,
                      "the hummingbird to dart when tapped"))
    return;
  player.Shot("orchard-hummingbird");
  player.Say("the hummingbird darts when it is tapped");
  if (At(*head).x > serpentStart.x - 2) return player.Fail("the serpent did not wind closer");

  // On to the fork: the serpent has reached the tree and is climbing it.
  float widest = 0;
  player.Tap(player.ToScreen(glm::vec3(PathPoint(player, "Orchard Path", -1), 0)));
  if (!player.WaitFor(
          [&] {
            widest = std::max(widest, WidestGap(*serpent));
            return glm::distance(RobinAt(player), PathPoint(player, "Orchard Path", -1)) < 0.2f;
          },
          kWalkSeconds, "the robin to hop to the fork"))
    return;
  player.Wait(1.5);
  player.Shot("orchard-serpent-climbs");
  if (At(*head).y < -2.2f) return player.Fail("the serpent is not climbing the tree");

  // Up the short way to the tree: the serpent lies along the bough and curls round to look at the robin.
  player.Tap(player.ToScreen(glm::vec3(PathPoint(player, "Tree Path", -1), 0)));
  if (!player.WaitFor([&] { return serpent->isTurning; }, kWalkSeconds, "the serpent to curl round")) return;
  if (!player.WaitFor([&] { return !serpent->isTurning; }, 10, "the serpent to finish its curl")) return;
  if (glm::distance(RobinAt(player), PathPoint(player, "Tree Path", -1)) > 0.3f)
    return player.Fail("the serpent curled before the robin reached the tree");
  Object* robin = InStage(player, "Robin");
  float off = std::abs(serpent->SignedHeadAngle(At(*robin)));
  if (off > 25)
    return player.Fail("the serpent looks " + std::to_string(off) + " degrees away from the robin");
  if (widest > kWidestGap)
    return player.Fail("the serpent's body came apart: a gap of " + std::to_string(widest));
  player.Say(
      fmt::format("the serpent curls round on the bough to look at the robin ({:.0f} degrees off; its "
                  "widest gap while winding {:.3f})",
                  off, widest));
  if (!ReadNarration(player, "At The Tree", 3, "orchard-tree")) return;

  // A tap on the serpent's head tells of the serpent.
  player.Tap(player.ToScreen(At(*head)));
  if (!ReadNarration(player, "About the Serpent", 1, "orchard-serpent")) return;

  // A tap on Eve walks the robin to her, and tells of Adam and Eve.
  Object* eve = InStage(player, "Eve");
  if (!eve) return player.Fail("Eve is not in the orchard");
  player.Tap(player.ToScreen(At(*eve) + glm::vec3(0, 1.8f, 0)));
  if (!ReadNarration(player, "Adam and Eve", 2, "orchard-people")) return;

  // The fig lying by the far path, the seed for the plot.
  if (!PickUpSeed(player, "Fallen Fig", "orchard-fig")) return;

  // On to the east end, where the arrow shows the way on.
  if (!WalkTo(player, PathPoint(player, "Far Path", -1) + glm::vec2(-1.5f, 0),
              "the robin to hop to the east end"))
    return;
  player.Shot("orchard-way-on");
  LeaveBy(player, "East Exit");
}

}  // namespace kavel::dev
