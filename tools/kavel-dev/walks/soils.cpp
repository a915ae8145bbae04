// The soils, opened on its own: the farmer's welcome is read; on the path's turn a hand shows the pouch
// pulled back, the line is read, and the walk lingers until the line and the hand come back. A seed slung
// with no pull at all drops into the grass and is gone, and one slung right out to the good soil before its
// turn is gone too, with no tree. Then each ground in turn is sown as a child would: the pouch is pulled
// back down and to the left, let go, and the seed watched to where it comes down; too short, the next pull
// is longer, too long, shorter, until the seed comes down on the ground that glows. The crow takes the seed
// on the path, the shoot withers on the rocks and is choked in the thorns, the tree grows in the good soil;
// each is told, and at last the robin leaves by the way on, east along the path.
#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/physics/rigidbody2d.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

/// A ground of the field: its turn, where it lies along the band where seeds come down, and what
/// tells of it.
struct Ground {
  const char* name;
  const char* turn;  ///< the object that shows while it is its turn
  const char* told;  ///< the narration of what became of the seed
  int toldLines;
  float left, right;  ///< world x of its ends
  float firstPull;    ///< world units from the exit point: a child's first guess, not always right
  const char* shot;   ///< the picture of what grows there, a moment after the seed lands
  double shotAfter;   ///< seconds after the landing
};

constexpr Ground kGrounds[] = {
    {"the path", "Path Turn", "Path Told", 2, -2.9f, -0.7f, 0.6f, "soils-crow", 1.2},
    {"the rocky ground", "Rocks Turn", "Rocks Told", 2, -0.7f, 1.6f, 2.2f, "soils-rocks", 3.0},
    {"the thorns", "Thorns Turn", "Thorns Told", 2, 1.6f, 3.9f, 1.75f, "soils-thorns", 2.6},
    {"the good soil", "Good Soil Turn", "Good Soil Told", 3, 3.9f, 6.9f, 2.3f, "soils-tree", 2.6},
};
constexpr int kMostShots = 10;
/// The pull goes down and to the left of the exit point, so that the seed flies up and to the right.
constexpr float kPullDegrees = 225;

/// The newest seed in flight or on the ground, or null.
Object* NewestSeed(Player& player) {
  Object* stage = walk::Stage(player);
  if (!stage) return nullptr;
  Object* newest = nullptr;
  for (Object* c : stage->Children())
    if (c->Name().starts_with("Seed") && !c->IsDestroyed() && c->ActiveInHierarchy()) newest = c;
  return newest;
}

/// Pulls the pouch `length` world units back from the exit point, holds it a moment and lets go. False
/// when the sling is not there to be taken.
bool Sling(Player& player, float length) {
  Object* pouch = walk::InStage(player, "Sling/Pouch");
  Object* exit = walk::InStage(player, "Sling/Exit");
  if (!pouch || !exit || !walk::InStage(player, "Sling/Pouch/Grip")) {
    Object* story = walk::InStage(player, "Sowing");
    auto* machine = story ? story->GetComponent<StateMachine>() : nullptr;
    player.Fail("the sling's pouch cannot be taken in the story's state " +
                (machine ? machine->CurrentState() : std::string("(none)")));
    return false;
  }
  const glm::vec3 from = pouch->transform().position();
  const float r = glm::radians(kPullDegrees);
  const glm::vec3 to = exit->transform().position() + length * glm::vec3(std::cos(r), std::sin(r), 0);
  player.Press(player.ToScreen(from));
  player.Wait(0.1);
  constexpr int kSteps = 18;
  for (int i = 1; i <= kSteps; ++i) {
    player.MoveTo(player.ToScreen(glm::mix(from, to, float(i) / kSteps)));
    player.Wait(0.6 / kSteps);
  }
  player.Wait(0.3);
  player.Release();
  return true;
}

/// Follows the seed just slung to where it comes down: the place where it stopped, or where it was last
/// seen before it was gone. NaN when no seed flew.
glm::vec2 WatchSeed(Player& player, double* landedAt) {
  Ref<Object> seed;
  player.Within([&] { return (seed = NewestSeed(player)).get() != nullptr; }, 0.5);
  glm::vec2 last(NAN);
  if (!seed) return last;
  const double began = player.Elapsed();
  while (player.Elapsed() - began < 6) {
    Object* s = seed.get();
    if (!s || s->IsDestroyed()) break;
    last = glm::vec2(s->transform().position());
    auto* body = s->GetComponent<Rigidbody2D>();
    if (body && body->gravityScale == 0 && glm::length(body->velocity()) < 1e-4f) break;
    player.Frames(1);
  }
  *landedAt = player.Elapsed();
  return last;
}

}  // namespace

KAVEL_WALK_FROM("soils", soils, "soils") {
  using namespace walk;
  if (!EnterStage(player, "", "soils-start")) return;
  if (StageName(player) != "Soils") return player.Fail("the soils scene shows " + StageName(player));
  if (!ReadNarration(player, "Welcome", 2, "soils-welcome")) return;

  // The path's turn: the glow, the hand, the line; left alone, the line and the hand come back.
  if (!player.WaitFor([&] { return InStage(player, "Path Turn/Hand/Pointer"); }, 2, "the hand to show"))
    return;
  player.Wait(0.8);
  player.Shot("soils-hand");
  if (!ReadNarration(player, "Path Turn/Hint", 1)) return;
  if (!player.WaitFor([&] { return InStage(player, "Path Turn/Hint"); }, 16, "the line to come back")) return;
  if (!InStage(player, "Path Turn/Hand")) return player.Fail("the hand did not come back with the line");
  if (!ReadNarration(player, "Path Turn/Hint", 1, "soils-hint")) return;

  // No pull at all: the seed drops by the sling into the grass and is gone. A full pull before the good
  // soil's turn: the seed is gone there too, and nothing grows.
  double landed = 0;
  for (float pull : {0.f, 2.6f}) {
    if (!Sling(player, pull)) return;
    const glm::vec2 at = WatchSeed(player, &landed);
    if (std::isnan(at.x)) return player.Fail("the sling shot no seed");
    if (pull == 0) player.Shot("soils-dropped");
    if (!player.WaitFor([&] { return NewestSeed(player) == nullptr; }, 2,
                        fmt::format("the seed that came down at x {:.2f} to be cleared away", at.x)))
      return;
    if (InStage(player, "Fruitful Tree")) return player.Fail("a tree grew in the good soil before its turn");
    player.Say(fmt::format("a seed slung with a pull of {:.1f} came down at x {:.2f} and was cleared away",
                           pull, at.x));
    player.Wait(0.8);  // the sling is ready again a second after a shot
  }

  for (const Ground& ground : kGrounds) {
    if (!player.WaitFor([&] { return InStage(player, ground.turn); }, kWalkSeconds,
                        fmt::format("the turn of {}", ground.name)))
      return;
    if (ground.turn != kGrounds[0].turn && !ReadNarration(player, std::string(ground.turn) + "/Hint", 1))
      return;
    float shortest = 0.3f, longest = 2.8f, pull = ground.firstPull;
    bool sown = false;
    for (int shot = 1; shot <= kMostShots && !sown; ++shot) {
      player.Wait(1.0);  // the next seed shows in the sling a second after a shot
      if (!Sling(player, pull)) return;
      if (shot == 1 && ground.turn == kGrounds[0].turn) player.Shot("soils-slung");
      const glm::vec2 at = WatchSeed(player, &landed);
      if (std::isnan(at.x)) return player.Fail("the sling shot no seed");
      player.Say(fmt::format("{}: a pull of {:.2f} came down at x {:.2f}", ground.name, pull, at.x));
      // Come down on the ground that glows, the seed's fate is told within a few seconds. Anywhere else
      // it is gone, and the next pull is longer or shorter by where it came down.
      const bool onIt = at.x >= ground.left - 0.3f && at.x <= ground.right + 0.3f;
      bool pictured = false;
      if (onIt && player.Within(
                      [&] {
                        if (!pictured && player.Elapsed() - landed >= ground.shotAfter) {
                          player.Shot(ground.shot);
                          pictured = true;
                        }
                        return InStage(player, ground.told) != nullptr;
                      },
                      5.5)) {
        sown = true;
        break;
      }
      if (at.x < (ground.left + ground.right) / 2) {
        shortest = pull;
        pull = (pull + longest) / 2;
      } else {
        longest = pull;
        pull = (pull + shortest) / 2;
      }
    }
    if (!sown) return player.Fail(fmt::format("{} took no seed in {} shots", ground.name, kMostShots));
    if (!ReadNarration(player, ground.told, ground.toldLines, std::string(ground.shot) + "-told")) return;
  }
  if (!InStage(player, "Fruitful Tree")) return player.Fail("no tree stands in the good soil");
  if (!LeaveBy(player, "East Exit", "soils-way-on")) return;
}

}  // namespace kavel::dev
