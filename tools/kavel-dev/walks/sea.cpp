// The sea, opened on its own: the story of the people at the shore is read; two fingers each take a
// glowing wave and push it out to its light, and hold both there until the sea parts; the walls of water
// rise, the wind dries the bed of the sea, and the people walk across; a tap on the dry way walks the robin
// to its foot, and the story goes on. The walk looks at the board before it acts, so that it can solve the
// puzzle from wherever a player left it: it lets one wave go too soon, and takes it again as it slides home.
#include "kavel-dev/walks/common.h"

#include <string>

#include "engine/spline/spline.h"
#include "engine/states/state_machine.h"

namespace kavel::dev {
namespace {

std::string StoryState(Player& player) { return walk::MachineState(player, "Sea Story"); }

// How far a wall of water has risen, 0 (flat) to 1 (standing); 0 while it is not there.
float WallRisen(Player& player, std::string_view side) {
  Object* wall = walk::InStage(player, std::string("Sea/") + std::string(side) + " Wave/Water/Wall");
  return wall ? wall->transform().localScale().y : 0.f;
}

// Takes the wave of one side with a finger of its own where it shows now, and carries it out past its
// light, where the finger stays down.
bool TakeWave(Player& player, std::string_view side, int finger) {
  const std::string name(side);
  Object* grip = walk::InStage(player, "Sea/" + name + " Wave/Grip");
  Object* light = walk::InStage(player, "Sea/" + name + " Light");
  if (!grip || !light) {
    player.Fail("the " + name + " wave or its light is not there while the sea waits to part");
    return false;
  }
  const glm::vec3 from = grip->transform().position();
  const glm::vec3 outward = glm::normalize(light->transform().position() - from);
  const glm::vec3 to = light->transform().position() + outward * 0.8f;
  player.Press(player.ToScreen(from), finger);
  for (int i = 1; i <= 12; ++i) player.MoveTo(player.ToScreen(from + (to - from) * (i / 12.f)), finger);
  return true;
}

}  // namespace

KAVEL_WALK_FROM("sea", sea, "sea") {
  using namespace walk;
  if (!EnterStage(player, "", "sea-start")) return;
  if (StageName(player) != "Sea") return player.Fail("the sea scene shows " + StageName(player));

  if (StoryState(player) == "Arriving" && !ReadIfOpen(player, "Arrive Story", 3, "sea-arrive")) return;
  if (!player.WaitFor([&] { return StoryState(player) != "Arriving"; }, 3, "the puzzle to show")) return;

  if (StoryState(player) == "Parting") {
    // The prompt shows two hands pushing the waves apart, and says how to do it with one mouse.
    if (!ReadIfOpen(player, "Puzzle/Push Story", 1, "sea-push")) return;
    // Let go too soon, halfway out, a wave slides home and its half of the sea closes again.
    if (Object* grip = InStage(player, "Sea/West Wave/Grip")) {
      const glm::vec3 from = grip->transform().position();
      player.Press(player.ToScreen(from), 3);
      for (int i = 1; i <= 6; ++i) player.MoveTo(player.ToScreen(from + glm::vec3(-0.2f * i, 0, 0)), 3);
      const float out = grip->transform().position().x;
      player.Release(3);
      player.Wait(0.15);
      if (!(out < from.x - 0.9f) || !(grip->transform().position().x > out + 0.2f))
        return player.Fail(
            "the west wave did not follow its finger out, and start home when let go too soon");
    }
    // Take each wave where it is now, one finger each (the one let go may still be sliding home).
    if (!TakeWave(player, "West", 1)) return;
    player.Wait(0.3);
    if (!TakeWave(player, "East", 2)) return;
    if (!player.WaitFor([&] { return StoryState(player) != "Parting"; }, 2,
                        "the sea to part while both waves are held on their lights"))
      return;
    player.Shot("sea-parting");
    player.Release(1);
    player.Release(2);
  }

  // The waves stay out, the walls of water rise, and the wind dries the bed.
  if (!player.WaitFor([&] { return WallRisen(player, "West") > 0.99f && WallRisen(player, "East") > 0.99f; },
                      4, "the walls of water to rise"))
    return;
  // Both waves stay out at the far ends of their rails, where their lights were.
  for (const char* side : {"West", "East"}) {
    Object* rail = InStage(player, std::string("Sea/") + side + " Rail");
    Object* wave = InStage(player, std::string("Sea/") + side + " Wave");
    auto* spline = rail ? rail->GetComponent<Spline>() : nullptr;
    if (!spline || !wave ||
        glm::distance(glm::vec2(spline->PointPosition(spline->PointCount() - 1)),
                      glm::vec2(wave->transform().position())) > 0.1f)
      return player.Fail(std::string("the ") + side + " wave did not stay out on its light once let go");
  }
  if (StoryState(player) == "Parted" && !ReadIfOpen(player, "Parted Story", 3, "sea-parted")) return;
  if (StoryState(player) == "Crossing" && !ReadIfOpen(player, "Cross Story", 3, "sea-crossing")) return;
  player.Wait(3);
  player.Shot("sea-people-crossing");

  // A tap on the dry way: the robin walks to its foot and follows the people.
  if (!player.WaitFor([&] { return InStage(player, "Way/Dry Way") != nullptr; }, kWalkSeconds,
                      "the dry way to wait for a tap"))
    return;
  Object* way = InStage(player, "Way/Dry Way");
  player.Tap(player.ToScreen(way->transform().position()));
  if (!player.WaitFor([&] { return StoryState(player) == "Going On"; }, kWalkSeconds,
                      "the robin to walk to the foot of the way and go on"))
    return;
  if (glm::distance(RobinAt(player), glm::vec2(0, -3.8f)) > 0.4f)
    return player.Fail("the robin went on without walking to the foot of the way");
  player.Shot("sea-going-on");
}

}  // namespace kavel::dev
