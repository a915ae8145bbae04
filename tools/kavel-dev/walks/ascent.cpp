// The ascent, opened on its own. The robin sits at the foot of the great tree; the welcome is read; the
// line that says how to play shows with the hand, and the walk lingers until the hint comes back. Then it
// taps the falling leaves one after another where they show on the screen, as a child would, and the
// robin rises up the tree while the picture slides down, until it rises into the light and the last
// words are read. It must never sink back to the foot once it has climbed a third of the way.
//
// ascent-slow is a child who taps a leaf only every two seconds or so: the robin sinks between taps,
// the easy ascent comes to help, and the climb is still won.
#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"
#include "minigames/ascent/tree_of_life_game.h"
#include "minigames/ascent/tree_of_life_leaf.h"

namespace kavel::dev {
namespace {

// Seconds the climb may take at the most.
constexpr double kClimbSeconds = 120;
// Where on the screen a child can see and reach a leaf: inside the edges, and below the card with the
// line of how to play (pixels of a 720 high screen, scaled).
constexpr float kEdge = 0.05f;
constexpr float kBelowCard = 0.8f;

TreeOfLifeGame* Game(Player& player) {
  Object* o = walk::InStage(player, "Game");
  return o ? o->GetComponent<TreeOfLifeGame>() : nullptr;
}

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

float RobinHeight(Player& player) {
  Object* o = walk::InStage(player, "Flight");
  return o ? o->transform().position().y : std::numeric_limits<float>::quiet_NaN();
}

// The leaf a child would tap next: the one lowest on the screen that is well inside it (it will not
// drift away before the finger comes down), or null when none is.
Object* LeafToTap(Player& player, glm::vec2* at) {
  Object* leaves = walk::InStage(player, "Game/Leaves");
  if (!leaves) return nullptr;
  const glm::vec2 size(player.ScreenSize());
  Object* best = nullptr;
  for (Object* root : leaves->Children()) {
    if (root->IsDestroyed() || !root->ActiveInHierarchy()) continue;
    Object* leaf = root->Find("Leaf");
    if (!leaf || !leaf->GetComponent<TreeOfLifeLeaf>()) continue;
    const glm::vec2 p = player.ToScreen(leaf->transform().position());
    if (p.x < size.x * kEdge || p.x > size.x * (1 - kEdge)) continue;
    if (p.y < size.y * 0.12f || p.y > size.y * kBelowCard) continue;
    if (!best || p.y < at->y) {
      best = leaf;
      *at = p;
    }
  }
  return best;
}

bool Begin(Player& player, const std::string& shots) {
  using namespace walk;
  if (!EnterStage(player, "", shots + "-start")) return false;
  if (StageName(player) != "Ascent") return player.Fail("the ascent scene shows " + StageName(player)), false;
  if (InStage(player, "Game/Leaves")) return player.Fail("leaves fall before the welcome is read"), false;
  // The robin sits on the bank at the foot of the tree, in sight.
  const float robin = RobinHeight(player);
  if (!(robin > -5 && robin < -3.5f))
    return player.Fail(fmt::format("the robin is not at the foot of the tree: its feet are at {}", robin)),
           false;
  return ReadNarration(player, "Welcome", 3, shots + "-welcome");
}

bool HowToPlay(Player& player) {
  using namespace walk;
  if (!player.WaitFor([&] { return Shown(InStage(player, "Game UI/How To")); }, 2,
                      "the line that says how to play"))
    return false;
  if (!player.WaitFor([&] { return Shown(InStage(player, "Game UI/Hand")); }, 7, "the hand that shows where"))
    return false;
  player.Wait(0.8);
  player.Shot("ascent-how-to");
  // Nobody touches the screen: the line goes, and comes back with the hand.
  if (!player.WaitFor([&] { return !InStage(player, "Game UI/How To"); }, 8, "the line to go")) return false;
  if (!player.WaitFor([&] { return Shown(InStage(player, "Game UI/Hint Hand")); }, 12,
                      "the hint to come back"))
    return false;
  if (!Shown(InStage(player, "Game UI/How To")))
    return player.Fail("the hint came back without its line"), false;
  player.Wait(0.5);
  player.Shot("ascent-hint");
  if (Game(player)->totalEnergy != 0) return player.Fail("the robin has energy nobody gave it"), false;
  return true;
}

// Taps leaves, one every `gap` seconds, until the robin has risen into the light.
bool Climb(Player& player, double gap, const std::string& shots) {
  using namespace walk;
  TreeOfLifeGame* game = Game(player);
  if (!game) return player.Fail("the ascent has no game"), false;
  const double startedAt = player.Elapsed();
  int taps = 0, leaves = 0;
  float highest = 0;
  bool halfShot = false, highShot = false;
  while (StoryState(player) == "Climbing") {
    if (player.Elapsed() - startedAt > kClimbSeconds)
      return player.Fail(fmt::format("the robin never reached the top: {} leaves tapped, energy {}", leaves,
                                     game->totalEnergy)),
             false;
    glm::vec2 at;
    Object* leaf = LeafToTap(player, &at);
    if (!leaf) {
      player.Frames(1);
      continue;
    }
    Ref<Object> tapped(leaf);
    const int before = game->totalTappedLeaves;
    player.Tap(at);
    ++taps;
    if (!tapped || tapped->IsDestroyed() || game->totalTappedLeaves == before + 1) ++leaves;
    player.Wait(gap);
    highest = std::max(highest, game->avatarPosition);
    if (gap < 1 && highest > 40 && game->avatarPosition < 5)
      return player.Fail("the robin sank back to the foot of the tree"), false;
    if (!halfShot && game->avatarPosition > 45) {
      player.Shot(shots + "-climbing");
      halfShot = true;
    }
    if (!highShot && game->avatarPosition > 80) {
      player.Shot(shots + "-high");
      highShot = true;
    }
  }
  if (StoryState(player) != "Risen" && StoryState(player) != "InTheLight")
    return player.Fail("the climb ended in " + StoryState(player)), false;
  if (!game->hasCompleted) return player.Fail("the story went on though the climb was not complete"), false;
  player.Say(fmt::format("the robin rose into the light after {} taps on {} leaves in {:.1f} s{}", taps,
                         leaves, player.Elapsed() - startedAt,
                         game->EasyAscent() ? ", with the easy ascent" : ""));
  if (taps > 3 * leaves) return player.Fail("most taps missed the leaves they aimed at"), false;
  player.Wait(1.2);
  player.Shot(shots + "-light");
  return true;
}

bool Ending(Player& player, const std::string& shots) {
  if (!walk::ReadNarration(player, "In The Light", 2, shots + "-words")) return false;
  if (StoryState(player) != "Done") return player.Fail("the ascent's story did not go on"), false;
  return true;
}

}  // namespace

KAVEL_WALK_FROM("ascent", ascent, "ascent") {
  if (!Begin(player, "ascent")) return;
  if (!HowToPlay(player)) return;
  if (!Climb(player, 0.55, "ascent")) return;
  if (Game(player)->EasyAscent()) return player.Fail("quick taps needed the easy ascent");
  Ending(player, "ascent");
}

KAVEL_WALK_FROM("ascent-slow", ascent_slow, "ascent") {
  if (!Begin(player, "ascent-slow")) return;
  if (!Climb(player, 2.1, "ascent-slow")) return;
  if (!Game(player)->EasyAscent()) return player.Fail("the slow climb was won without the easy ascent");
  Ending(player, "ascent-slow");
}

}  // namespace kavel::dev
