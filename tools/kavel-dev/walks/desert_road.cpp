// The desert road, opened on its own: the welcome is read; a tap on young Abram walks the robin to him in
// the morning and he speaks; the robin hops east along the sand, leaving deep prints, down to the wadi and
// over its stepping stones as the sun goes down; a tap on grey Abram among his flocks; on to his tent in
// the dark, where white-haired Abram is told to count the stars; then to the east end, where the arrow
// shows the way on. The light must darken along the way, and the prints must change with the ground.
#include "behaviours/light/light_color_controller.h"
#include "engine/particles/particle_system.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

// Where the colour timeline stands (0 day, 1 night), or -1 when there is none.
float TimelineAt(Player& player) {
  Object* timeline = walk::InStage(player, "Day To Night");
  auto* controller = timeline ? timeline->GetComponent<LightColorController>() : nullptr;
  return controller ? controller->timeValue() : -1.f;
}

// How many of the robin's prints of one kind lie on the ground now.
int PrintsOnGround(Player& player, std::string_view kind) {
  Object* prints = walk::InStage(player, std::string("Robin/") + std::string(kind));
  auto* system = prints ? prints->GetComponent<ParticleSystem>() : nullptr;
  return system ? system->particleCount() : 0;
}

// Taps an Abram (a path below the stage) on his chest and reads what he says to its end.
bool TalkTo(Player& player, std::string_view abram, std::string_view panel, int lines,
            const std::string& shot) {
  Object* figure = walk::InStage(player, abram);
  if (!figure) {
    player.Fail(std::string(abram) + " is not on the road");
    return false;
  }
  player.Tap(player.ToScreen(figure->transform().position() + glm::vec3(0, 1.8f, 0)));
  return walk::ReadNarration(player, panel, lines, shot);
}

// Whether the timeline stands within [low, high], failing the walk with `where` when it does not.
bool LightIs(Player& player, float low, float high, const std::string& where) {
  // The timeline eases towards where the robin's walk sets it: let it arrive.
  player.Wait(1.5);
  float t = TimelineAt(player);
  if (t >= low && t <= high) return true;
  player.Fail(
      fmt::format("{}: the light stands at {} on the timeline, not within {} to {}", where, t, low, high));
  return false;
}

}  // namespace

KAVEL_WALK_FROM("desert-road", desert_road, "desert-road") {
  using namespace walk;
  // The scene holds the stage itself, not a loaded copy, so it is found as any stage that shows.
  if (!EnterStage(player, "", "desert-start")) return;
  if (StageName(player) != "Desert Road")
    return player.Fail("the desert road scene shows " + StageName(player));
  if (!LightIs(player, 0, 0.01f, "at the west end")) return;
  if (!ReadNarration(player, "Welcome", 3, "desert-welcome")) return;

  // In the morning: young Abram setting out with Sarai.
  if (!TalkTo(player, "Abram/Abram Young", "Abram Sets Out", 2, "desert-young")) return;
  glm::vec2 young =
      glm::vec2(InStage(player, "Abram/Abram Young")->transform().position()) + glm::vec2(0.9f, -1);
  if (glm::distance(RobinAt(player), young) > 0.3f)
    return player.Fail("the robin did not come to the road in front of young Abram");
  if (!LightIs(player, 0, 0.01f, "by young Abram")) return;

  // East along the sand, which takes the robin's deep prints, to the edge of the wadi in the golden light.
  if (!WalkTo(player, PathPoint(player, "West Road", 3), "the robin to hop east along the sand")) return;
  if (PrintsOnGround(player, "Sand Prints") == 0) return player.Fail("the robin left no prints in the sand");
  player.Shot("desert-sand");
  if (!WalkTo(player, PathPoint(player, "West Road", -1), "the robin to hop to the wadi")) return;
  if (!LightIs(player, 0.4f, 0.5f, "at the wadi's edge")) return;

  // Over the stepping stones as the sun goes down: no prints on stone, and the sand's fade away.
  if (!WalkTo(player, PathPoint(player, "Wadi Crossing", 1), "the robin to hop onto the stepping stones"))
    return;
  player.Shot("desert-stones");
  if (!WalkTo(player, PathPoint(player, "Wadi Crossing", -1), "the robin to hop over the stones")) return;
  if (!player.WaitFor([&] { return PrintsOnGround(player, "Sand Prints") == 0; }, 5,
                      "the sand prints to fade"))
    return;
  if (PrintsOnGround(player, "Footprints") != 0) return player.Fail("the robin left prints on the stones");

  // At sunset: grey Abram among his flocks.
  if (!TalkTo(player, "Abram/Abram Grey", "Abram Grows Old", 2, "desert-grey")) return;
  if (!LightIs(player, 0.6f, 0.8f, "by grey Abram")) return;

  // At night, by the tent and the fire: white-haired Abram under the stars.
  if (!WalkTo(player, PathPoint(player, "East Road", -1), "the robin to hop on to the camp")) return;
  if (!TalkTo(player, "Abram/Abram Old", "Count The Stars", 3, "desert-stars")) return;
  if (!LightIs(player, 0.95f, 1, "by old Abram's tent")) return;

  // On to the east end, where the arrow points on.
  if (!WalkTo(player, PathPoint(player, "Tent Path", -1) + glm::vec2(-1.5f, 0),
              "the robin to hop to the east end"))
    return;
  if (PrintsOnGround(player, "Sand Prints") == 0)
    return player.Fail("the robin left no prints in the sand by the tent");
  player.Shot("desert-way-on");
}

}  // namespace kavel::dev
