// The animal pairs, opened on its own: the welcome is read, a hand points at the first hiding place, and
// the walk lingers until it is told again what to do. Then it plays the memory game as a child does,
// remembering what came out where: a hiding place it does not know yet, then the one it remembers holding
// the same animal, or another it does not know. Two that differ slip back into hiding; two of a kind walk
// up the ramp into the ark, and the flag climbs a step for each pair. It reads the board before every
// turn, so it finishes from wherever it finds the scene (pairs found already, a first pick left open).
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

constexpr int kPairs = 4;
/// Seconds that a mismatch stays shown; the walk watches for a little longer.
constexpr double kMismatchShown = 1.5;

std::string StoryState(Player& player) { return walk::MachineState(player, "Pairs Story"); }

std::vector<Object*> Children(Player& player, const char* path) {
  Object* stage = walk::Stage(player);
  Object* holder = stage ? stage->Find(path) : nullptr;
  return holder ? holder->Children() : std::vector<Object*>{};
}

/// A place whose pair has been found shows faded.
bool Faded(const Object& place) {
  auto* sprite = place.GetComponent<SpriteRenderer>();
  return sprite && sprite->color.w < 0.9f;
}

/// The kind of an animal, as a child names it: "Deer" for "Deer West".
std::string Kind(const Object& animal) { return animal.Name().substr(0, animal.Name().find(' ')); }

/// The animal that shows nearest to the place (an animal comes out just in front of its hiding place).
Object* ShownAt(Player& player, const Object& place) {
  Object* best = nullptr;
  float bestDistance = 1.2f;
  for (Object* a : Children(player, "Animals")) {
    if (!a->ActiveInHierarchy()) continue;
    float d = glm::length(glm::vec2(a->transform().position() - place.transform().position()));
    if (d < bestDistance) best = a, bestDistance = d;
  }
  return best;
}

/// Taps the middle of the hiding place, where its bush, rock or grass shows, and waits for its animal.
std::optional<std::string> Reveal(Player& player, Object& place) {
  auto* collider = place.GetComponent<Collider2D>();
  const glm::vec2 middle =
      collider ? collider->WorldBounds().center() : glm::vec2(place.transform().position());
  player.Tap(player.ToScreen(glm::vec3(middle, 0)));
  Object* animal = nullptr;
  if (!player.WaitFor([&] { return (animal = ShownAt(player, place)) != nullptr; }, 1,
                      "an animal to come out of " + place.Name()))
    return std::nullopt;
  player.Wait(0.4);
  return Kind(*animal);
}

int FlagLevel(Player& player) {
  for (int level = 4; level >= 0; --level)
    if (walk::InStage(player, fmt::format("Flag/Levels/Level {}", level))) return level;
  return -1;
}

}  // namespace

KAVEL_WALK_FROM("pairs", pairs, "pairs") {
  using namespace walk;
  if (!EnterStage(player, "", "pairs-start")) return;
  if (StageName(player) != "Pairs") return player.Fail("the pairs scene shows " + StageName(player));
  player.Say("the story is at " + StoryState(player));
  if (!ReadIfOpen(player, "Welcome", 3, "pairs-welcome")) return;

  // The hand points at the first hiding place; a child who waits is told again what to do.
  if (StoryState(player) == "Playing" && InStage(player, "Playing/Hand/Pointer")) {
    player.Wait(0.6);
    player.Shot("pairs-hand");
    if (!player.WaitFor([&] { return InStage(player, "Playing/Hint"); }, 20, "the hint to come back")) return;
    if (!ReadNarration(player, "Playing/Hint", 1, "pairs-hint")) return;
  }
  if (!ReadIfOpen(player, "Playing/Hint", 1)) return;
  // What other hands left showing settles first: a mismatch hides, a match fades its places.
  player.Wait(2.5);

  std::map<std::string, std::string> seen;  // place name to the animal that came out of it
  std::map<std::string, bool> found;
  std::string open;  // a first pick left showing, if any
  for (Object* place : Children(player, "Places")) {
    if (Faded(*place)) {
      found[place->Name()] = true;
    } else if (Object* a = ShownAt(player, *place)) {
      seen[place->Name()] = Kind(*a);
      open = place->Name();
    }
  }
  auto place = [&](const std::string& name) { return InStage(player, "Places/" + name); };
  auto unknown = [&](const std::string& besides) -> Object* {
    for (Object* p : Children(player, "Places"))
      if (!found[p->Name()] && !seen.count(p->Name()) && p->Name() != besides) return p;
    return nullptr;
  };
  auto partner = [&](const std::string& of) -> Object* {
    for (auto& [name, kind] : seen)
      if (name != of && !found[name] && kind == seen[of]) return place(name);
    return nullptr;
  };

  int mismatches = 0, turns = 0, pairsFound = 0;
  while (StoryState(player) == "Playing" && turns < 20 && !player.Failed()) {
    if (static_cast<int>(std::count_if(found.begin(), found.end(), [](auto& f) { return f.second; })) ==
        2 * kPairs)
      break;
    ++turns;
    if (!ReadIfOpen(player, "Playing/Hint", 0.1)) return;
    // The first pick: one left open, or a pair remembered, or a place not tried yet.
    Object* first = open.empty() ? nullptr : place(open);
    open.clear();
    if (!first) {
      for (auto& [name, kind] : seen)
        if (!found[name] && partner(name)) {
          first = place(name);
          break;
        }
      if (!first) first = unknown("");
      if (!first) return player.Fail("no hiding place is left to try, and the flag is not at the top");
      auto kind = Reveal(player, *first);
      if (!kind) return;
      seen[first->Name()] = *kind;
    }
    Object* second = partner(first->Name());
    if (!second) second = unknown(first->Name());
    if (!second) return player.Fail("the animal in " + first->Name() + " has no pair left to find");
    auto kind = Reveal(player, *second);
    if (!kind) return;
    seen[second->Name()] = *kind;
    if (*kind == seen[first->Name()]) {
      found[first->Name()] = found[second->Name()] = true;
      ++pairsFound;
      player.Say(fmt::format("found the {} in {} and {}", *kind, first->Name(), second->Name()));
      if (pairsFound == 1) {
        player.Wait(2.4);
        player.Shot("pairs-walking");
        if (!Faded(*first) || !Faded(*second)) return player.Fail("the places of a pair found did not fade");
        const int before = FlagLevel(player);
        if (!player.WaitFor([&] { return FlagLevel(player) > before; }, 10,
                            "the flag to climb for the first pair"))
          return;
        player.Wait(1.3);
        player.Shot("pairs-flag");
      }
      continue;
    }
    ++mismatches;
    if (mismatches == 1) player.Shot("pairs-mismatch");
    // They stay out a moment, then slip back into hiding.
    Object* a = first;
    Object* b = second;
    if (!player.WaitFor([&] { return !ShownAt(player, *a) && !ShownAt(player, *b); }, kMismatchShown + 0.4,
                        "two animals that differ to hide again"))
      return;
  }
  if (!player.WaitFor([&] { return StoryState(player) != "Playing"; }, 15, "the last pair to reach the ark"))
    return;
  if (StoryState(player) == "Done") return player.Say("the pairs were all found before");
  if (FlagLevel(player) != kPairs)
    return player.Fail(fmt::format("the flag stops at step {}", FlagLevel(player)));
  player.Wait(1.2);
  player.Shot("pairs-all-aboard");
  player.Say(fmt::format("every pair is in the ark after {} turns, {} of them misses", turns, mismatches));
  if (!ReadIfOpen(player, "Door Shut", 4, "pairs-end")) return;
  // In the story the flood comes in at once.
  player.WaitFor([&] { return StageName(player) != "Pairs" || StoryState(player) == "Done"; }, 2,
                 "the scene to go on");
}

}  // namespace kavel::dev
