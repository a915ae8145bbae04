// The sheepfold, opened on its own: the evening is told, a hand points at a sheep, and the walk lingers
// until it is told again what to do. Then it taps the sheep one after another wherever they have
// wandered, as a child does, following each with its eyes as it stops grazing and trots through the gate
// to its place in the fold, until the fold is full and the last words are read. It reads the hillside
// before every tap, so it finishes from wherever it finds the scene (sheep in already, one on its way).
#include <fmt/format.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

constexpr int kSheep = 5;

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

std::vector<Object*> Flock(Player& player) {
  Object* flock = walk::InStage(player, "Flock");
  return flock ? flock->Children() : std::vector<Object*>{};
}

/// Inside the fold's wall, as the eye sees it: within the oval of its floor.
bool InFold(Player& player, const Object& sheep) {
  Object* fold = walk::InStage(player, "Fold");
  if (!fold) return false;
  const glm::vec3 d = fold->transform().InverseTransformPoint(sheep.transform().position());
  return (d.x / 2.6f) * (d.x / 2.6f) + (d.y / 0.7f) * (d.y / 0.7f) <= 1;
}

/// A sheep still out on the hill and grazing (not one on its way home, which walks fast and straight).
std::vector<Object*> Out(Player& player, const std::vector<Object*>& called) {
  std::vector<Object*> out;
  for (Object* s : Flock(player))
    if (!InFold(player, *s) && std::find(called.begin(), called.end(), s) == called.end()) out.push_back(s);
  return out;
}

/// Where the sheep shows on the screen: the middle of its body (its collider's box).
glm::vec2 Middle(Player& player, const Object& sheep) {
  auto* body = sheep.GetComponent<Collider2D>();
  const glm::vec2 at = body ? body->WorldBounds().center() : glm::vec2(sheep.transform().position());
  return player.ToScreen(glm::vec3(at, 0));
}

}  // namespace

KAVEL_WALK_FROM("sheep-pen", sheep_pen, "sheep-pen") {
  using namespace walk;
  if (!EnterStage(player, "", "sheep-pen-start")) return;
  if (StageName(player) != "Sheep Pen") return player.Fail("the sheepfold scene shows " + StageName(player));
  player.Say("the story is at " + StoryState(player));
  if (!ReadIfOpen(player, "Welcome", 3, "sheep-pen-welcome")) return;

  // The hand points at a sheep; a child who waits is told again what to do, and sees the flock wander.
  if (StoryState(player) == "Gathering" && InStage(player, "Flock/Sheep 1/Hand")) {
    player.Wait(0.6);
    player.Shot("sheep-pen-hand");
    const glm::vec3 before = InStage(player, "Flock/Sheep 1")->transform().position();
    if (!player.WaitFor([&] { return InStage(player, "Gathering/Hint"); }, 20, "the hint to come back"))
      return;
    if (InStage(player, "Flock/Sheep 1")->transform().position() == before)
      return player.Fail("the sheep stood still on the hill the whole while");
    if (!ReadNarration(player, "Gathering/Hint", 1, "sheep-pen-hint")) return;
  }
  if (!ReadIfOpen(player, "Gathering/Hint", 1)) return;

  std::vector<Object*> called;
  for (int tap = 0; StoryState(player) == "Gathering" && tap < 3 * kSheep && !player.Failed(); ++tap) {
    if (!ReadIfOpen(player, "Gathering/Hint", 0.1)) return;
    std::vector<Object*> out = Out(player, called);
    if (out.empty()) break;
    Object* sheep = out.front();
    const glm::vec3 was = sheep->transform().position();
    player.Tap(Middle(player, *sheep));
    player.Wait(1.0);
    // Called, it trots off to the gate: faster than it wanders, and towards the fold.
    const float moved = glm::length(sheep->transform().position() - was);
    if (moved < 0.8f) {
      player.Say(fmt::format("{} did not come at the first tap ({:.2f} units)", sheep->Name(), moved));
      continue;
    }
    called.push_back(sheep);
    player.Say(fmt::format("David called {} home", sheep->Name()));
    if (called.size() == 1) {
      player.Wait(1.5);
      player.Shot("sheep-pen-called");
      Object* first = sheep;
      if (!player.WaitFor([&] { return InFold(player, *first); }, 14, first->Name() + " to reach the fold"))
        return;
      player.Wait(1.5);
      player.Shot("sheep-pen-first-in");
    }
  }
  if (!player.WaitFor([&] { return StoryState(player) != "Gathering"; }, 20,
                      "the last sheep to settle in the fold"))
    return;
  if (StoryState(player) == "Done") return player.Say("the sheep were all home before");
  for (Object* s : Flock(player))
    if (!InFold(player, *s)) return player.Fail(s->Name() + " is not in the fold, but the fold is full");
  player.Wait(1.2);
  player.Shot("sheep-pen-home");
  player.Say("all five sheep are home in the fold");
  if (!ReadIfOpen(player, "Home Story", 4, "sheep-pen-end")) return;
  // In the story the strings come in at once.
  player.WaitFor([&] { return StageName(player) != "Sheep Pen" || StoryState(player) == "Done"; }, 2,
                 "the scene to go on");
}

}  // namespace kavel::dev
