// The desert road, opened on its own: the welcome is read; a tap on young Abram walks the robin to him in the
// morning and he speaks; the robin hops east along the sand, leaving deep prints, down to the wadi and over
// its stepping stones as the sun goes down (a tap between two lands it on the nearer); a tap on grey Abram
// among his flocks; on to his tent in the dark, where white-haired Abram is told to count the stars; then to
// the east end, where the arrow shows the way on. The light must darken along the way, and the prints must
// change with the ground. The stone under the robin must dip while it stands there, alone, and come up when
// it has hopped off; and only the Abram of the robin's stretch of the road may show, never two at once in the
// dark.
#include <algorithm>
#include <cmath>
#include <limits>

#include "behaviours/light/light_color_controller.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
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

// The height of a stepping stone (its name below Stepping Stones), in world units; NaN when it is gone.
float StoneHeight(Player& player, std::string_view stone) {
  Object* o = walk::InStage(player, std::string("Stepping Stones/") + std::string(stone));
  return o ? o->transform().position().y : std::numeric_limits<float>::quiet_NaN();
}

// How much an Abram (a path below the stage) shows: the lowest and the highest alpha of the sheets of him
// that are on. A figure wholly shown has both at 1; one that is gone, both at 0.
struct Shows {
  float least = 1, most = 0;
};
Shows AbramShows(Player& player, std::string_view abram) {
  Shows shows;
  Object* figure = walk::InStage(player, abram);
  if (!figure) return Shows{0, 0};
  for (SpriteRenderer* r : figure->GetComponentsInChildren<SpriteRenderer>(false)) {
    shows.least = std::min(shows.least, r->color.w);
    shows.most = std::max(shows.most, r->color.w);
  }
  return shows;
}

constexpr std::string_view kAbrams[] = {"Abram/Abram Young", "Abram/Abram Grey", "Abram/Abram Old"};

// Whether `shown` (an index of kAbrams) is the one Abram on the road, wholly, and the others are gone;
// fails the walk with `where` when not.
bool OnlyAbram(Player& player, int shown, const std::string& where) {
  // A hand-over takes a third of a second: let one that has begun end.
  player.Wait(0.6);
  for (int i = 0; i < 3; ++i) {
    Shows s = AbramShows(player, kAbrams[i]);
    bool right = i == shown ? (s.least > 0.99f && s.most > 0.99f) : s.most < 0.01f;
    if (!right) {
      player.Fail(fmt::format("{}: {} shows with alphas {} to {}, and only {} should", where, kAbrams[i],
                              s.least, s.most, kAbrams[shown]));
      return false;
    }
  }
  return true;
}

// The timeline value from which the road counts as dark: the first stars come out there.
constexpr float kNight = 0.68f;

// Walks the robin as WalkTo does, looking at every frame on the way whether two Abrams show at once while
// it is dark; counts those frames in `bothInTheDark` and the dark frames in `darkFrames`.
bool WalkWatchingAbram(Player& player, glm::vec2 at, const std::string& what, int& bothInTheDark,
                       int& darkFrames) {
  player.Tap(player.ToScreen(glm::vec3(at, 0)));
  return player.WaitFor(
      [&] {
        if (TimelineAt(player) >= kNight) {
          ++darkFrames;
          int showing = 0;
          for (std::string_view abram : kAbrams) showing += AbramShows(player, abram).most > 0.01f;
          if (showing > 1) ++bothInTheDark;
        }
        return glm::distance(walk::RobinAt(player), at) < 0.1f;
      },
      walk::kWalkSeconds, what);
}

}  // namespace

KAVEL_WALK_FROM("desert-road", desert_road, "desert-road") {
  using namespace walk;
  // The scene holds the stage itself, not a loaded copy, so it is found as any stage that shows.
  if (!EnterStage(player, "", "desert-start")) return;
  if (StageName(player) != "Desert Road")
    return player.Fail("the desert road scene shows " + StageName(player));
  if (!LightIs(player, 0, 0.01f, "at the west end")) return;
  if (!OnlyAbram(player, 0, "at the west end")) return;
  if (!ReadNarration(player, "Welcome", 3, "desert-welcome")) return;

  // In the morning: young Abram setting out with Sarai.
  if (!TalkTo(player, "Abram/Abram Young", "Abram Sets Out", 2, "desert-young")) return;
  glm::vec2 young =
      glm::vec2(InStage(player, "Abram/Abram Young")->transform().position()) + glm::vec2(0.9f, -1);
  if (glm::distance(RobinAt(player), young) > 0.3f)
    return player.Fail("the robin did not come to the road in front of young Abram");
  if (!LightIs(player, 0, 0.01f, "by young Abram")) return;
  if (!OnlyAbram(player, 0, "by young Abram")) return;

  // East along the sand, which takes the robin's deep prints, to the edge of the wadi in the golden light.
  if (!WalkTo(player, PathPoint(player, "West Road", 3), "the robin to hop east along the sand")) return;
  if (PrintsOnGround(player, "Sand Prints") == 0) return player.Fail("the robin left no prints in the sand");
  player.Shot("desert-sand");
  if (!WalkTo(player, PathPoint(player, "West Road", -1), "the robin to hop to the wadi")) return;
  if (!LightIs(player, 0.4f, 0.5f, "at the wadi's edge")) return;

  // Over the stepping stones as the sun goes down: no prints on stone, and the sand's fade away.
  // A tap in the water between two stones takes the robin onto the nearer stone, the middle one, and it
  // stays there.
  const glm::vec2 middleStone = PathPoint(player, "Wadi Crossing", 3);
  const glm::vec2 inTheWater = glm::mix(PathPoint(player, "Wadi Crossing", 2), middleStone, 0.65f);
  player.Tap(player.ToScreen(glm::vec3(inTheWater, 0)));
  if (!player.WaitFor([&] { return glm::distance(RobinAt(player), middleStone) < 0.05f; }, kWalkSeconds,
                      "the robin to hop onto the stepping stone nearest the tap"))
    return;
  // The stone under the robin has gone down; its neighbours, which the robin's feet do not touch, have not.
  player.Wait(0.5);
  if (glm::distance(RobinAt(player), middleStone) > 0.05f)
    return player.Fail("the robin did not stay on the stepping stone, but went into the water tapped");
  const float underFoot = StoneHeight(player, "Stepping Stone Three");
  const float besideWest = StoneHeight(player, "Stepping Stone Two");
  const float besideEast = StoneHeight(player, "Stepping Stone Four");
  player.Shot("desert-stones");
  if (!OnlyAbram(player, 1, "on the stepping stones")) return;
  if (!WalkTo(player, PathPoint(player, "Wadi Crossing", -1), "the robin to hop over the stones")) return;
  player.Wait(0.5);
  const float left = StoneHeight(player, "Stepping Stone Three");
  player.Say(
      fmt::format("the stone stood at {:.3f} under the robin and at {:.3f} after it left", underFoot, left));
  if (!(left - underFoot > 0.05f))
    return player.Fail(
        fmt::format("the stepping stone stood at {} under the robin and at {} after it left: "
                    "it did not sink under its feet and come up again",
                    underFoot, left));
  if (std::abs(StoneHeight(player, "Stepping Stone Two") - besideWest) > 0.005f ||
      std::abs(StoneHeight(player, "Stepping Stone Four") - besideEast) > 0.005f)
    return player.Fail("a stepping stone beside the robin's sank under it too");
  if (!player.WaitFor([&] { return PrintsOnGround(player, "Sand Prints") == 0; }, 5,
                      "the sand prints to fade"))
    return;
  if (PrintsOnGround(player, "Footprints") != 0) return player.Fail("the robin left prints on the stones");

  // At sunset: grey Abram among his flocks.
  if (!TalkTo(player, "Abram/Abram Grey", "Abram Grows Old", 2, "desert-grey")) return;
  if (!LightIs(player, 0.55f, 0.8f, "by grey Abram")) return;
  if (!OnlyAbram(player, 1, "by grey Abram")) return;

  // At night, by the tent and the fire: white-haired Abram under the stars. Grey Abram has gone before the
  // dark comes on the way.
  int bothInTheDark = 0, darkFrames = 0;
  if (!WalkWatchingAbram(player, PathPoint(player, "East Road", -1), "the robin to hop on to the camp",
                         bothInTheDark, darkFrames))
    return;
  player.Say(fmt::format("{} of {} dark frames on the way to the camp showed two Abrams", bothInTheDark,
                         darkFrames));
  if (darkFrames == 0) return player.Fail("the road did not grow dark on the way to the camp");
  if (bothInTheDark > 0)
    return player.Fail(fmt::format("two Abrams showed at once in {} of {} dark frames on the way to the camp",
                                   bothInTheDark, darkFrames));
  if (!OnlyAbram(player, 2, "at the camp")) return;
  if (!TalkTo(player, "Abram/Abram Old", "Count The Stars", 3, "desert-stars")) return;
  if (!LightIs(player, 0.95f, 1, "by old Abram's tent")) return;
  if (!OnlyAbram(player, 2, "by old Abram's tent")) return;

  // On to the east end, where the arrow points on.
  if (!WalkTo(player, PathPoint(player, "Tent Path", -1) + glm::vec2(-1.5f, 0),
              "the robin to hop to the east end"))
    return;
  if (PrintsOnGround(player, "Sand Prints") == 0)
    return player.Fail("the robin left no prints in the sand by the tent");
  player.Shot("desert-way-on");
  LeaveBy(player, "East Exit");
}

}  // namespace kavel::dev
