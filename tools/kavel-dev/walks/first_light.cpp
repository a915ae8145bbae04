// The first light, opened on its own: the dark with its glowing clouds is read about; the dial of light
// shows with a hand going round it; a finger goes round it the wrong way (nothing comes), the walk lingers
// until the hand comes back and the way is told again, then goes round clockwise, turn after turn, and the
// light grows from violet to gold while the stars stream; the light bursts out, the first day is read, and
// the day stands over the garden with the sun above the hills.
//
// The walk looks at what shows before it acts, so it finishes from wherever the scene stands: a panel
// that shows is read to its end, a dial that shows is turned, until the day has come.
#include <cmath>
#include <limits>
#include <string>

#include "behaviours/light/light_color_controller.h"
#include "behaviours/particles/particle_controllers.h"
#include "core/narration/narration.h"
#include "engine/render/light.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"
#include "puzzles/scrub/time_spinner.h"

namespace kavel::dev {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
/// Where the finger goes round the dial: on its rays, in world units from its middle.
constexpr float kReach = 1.4f;

/// The colour timeline's position: 0 in the dark, 1 in the day; NaN when it is not there.
float Daylight(Player& player) {
  Object* o = walk::InStage(player, "Creation/Daybreak");
  auto* c = o ? o->GetComponent<LightColorController>() : nullptr;
  return c ? c->timeValue() : kNaN;
}

/// How bright the garden's ambient light is (the mean of its colour), 0 black to 1 white.
float Ambient(Player& player) {
  Object* o = walk::InStage(player, "Creation/Daybreak/Ambient");
  auto* l = o ? o->GetComponent<Light2D>() : nullptr;
  return l ? (l->color.x + l->color.y + l->color.z) / 3 : kNaN;
}

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

/// A finger going round `centre` (world) at kReach, `turns` times (clockwise when negative), over
/// `seconds`, starting at the top.
void Circle(Player& player, glm::vec2 centre, float turns, double seconds) {
  glm::vec2 middle = player.ToScreen({centre, 0});
  float radius = player.ToScreen({centre + glm::vec2(kReach, 0), 0}).x - middle.x;
  int steps = std::max(8, int(seconds * 60));
  auto point = [&](int i) {
    float a = 1.5708f + 6.2832f * turns * float(i) / float(steps);
    return middle + radius * glm::vec2(std::cos(a), std::sin(a));
  };
  player.Press(point(0));
  for (int i = 1; i <= steps; ++i) player.MoveTo(point(i));
  player.Release();
}

/// The motes' lights out over the garden, away from the dial's middle (each mote carries one).
int MoteLights(Player& player) {
  Object* o = walk::InStage(player, "Creation/Dial/Motes");
  auto* attach = o ? o->GetComponent<AttachGameObjectsToParticles>() : nullptr;
  if (!attach) return 0;
  int out = 0;
  for (const Ref<Object>& ref : attach->instances()) {
    Object* mote = ref.get();
    if (mote && mote->ActiveInHierarchy() && mote->GetComponent<Light2D>() &&
        glm::length(glm::vec2(mote->transform().position() - o->transform().position())) > 2)
      ++out;
  }
  return out;
}

/// The first narration panel that shows, with the lines it has left; empty when none shows.
std::string OpenPanel(Player& player, int& left) {
  for (const char* panel : {"Opening", "Day Story", "Dial Hint"}) {
    Object* o = walk::InStage(player, panel);
    auto* n = o ? o->GetComponent<Narration>() : nullptr;
    if (!n || !walk::Shown(walk::InStage(player, std::string(panel) + "/Next"))) continue;
    left = std::max(1, static_cast<int>(n->lines.size()) - n->NarrationIndex());
    return panel;
  }
  return {};
}

}  // namespace

KAVEL_WALK_FROM("first-light", first_light, "first-light") {
  using namespace walk;
  if (!player.WaitFor([&] { return StageName(player) == "First Light" && BarsOpen(player); }, kWalkSeconds,
                      "the first light's stage to show"))
    return;
  player.Say("in the dark");
  const bool fromStart = StoryState(player) == "Dark";
  if (fromStart && !(Ambient(player) < 0.02f)) return player.Fail("the garden shows before the light");
  player.Wait(1);
  player.Shot("first-light-dark");

  bool wrongWayTried = false, turningShot = false;
  int turns = 0;
  for (int step = 0; step < 60 && StoryState(player) != "Day"; ++step) {
    int left = 0;
    if (std::string panel = OpenPanel(player, left); !panel.empty()) {
      if (!ReadNarration(player, panel, left, panel == "Day Story" ? "first-light-day-told" : "")) return;
      continue;
    }
    Object* dial = InStage(player, "Creation/Dial");
    auto* spinner = dial ? dial->GetComponent<TimeSpinner>() : nullptr;
    if (!spinner || spinner->isCompleted) {
      player.Wait(0.2);  // the light bursting out, or the story moving on
      continue;
    }
    const glm::vec2 centre(dial->transform().position());
    if (!wrongWayTried && spinner->rotationAngle == 0) {
      // A hand shows the way round (it may be waiting to come back, if someone has touched the dial); a
      // finger going round the other way brings no light.
      if (!player.WaitFor([&] { return InStage(player, "Creation/Dial/Prompt/Hand") != nullptr; }, 12,
                          "a hand to show how to turn the dial"))
        return;
      player.Wait(1.5);
      player.Shot("first-light-dial");
      const float before = spinner->rotationAngle;
      Circle(player, centre, 1, 1.2);
      if (spinner->rotationAngle != before) return player.Fail("turning the dial backwards wound it on");
      wrongWayTried = true;
      player.Say("the dial turned backwards brings no light");
      // A child who lingers is shown the way again, and told.
      if (InStage(player, "Creation/Dial/Prompt/Hand"))
        return player.Fail("the hand stays while the dial is turned");
      if (!ReadNarration(player, "Dial Hint", 1, "first-light-hint")) return;
      if (!InStage(player, "Creation/Dial/Prompt/Hand"))
        return player.Fail("the hand does not come back to a child who lingers");
      continue;
    }
    const float before = Daylight(player);
    Circle(player, centre, -1.1f, 1.4);
    ++turns;
    if (spinner->isCompleted) {
      player.Say(fmt::format("after {} turns the light bursts out", turns));
      player.Wait(0.5);
      player.Shot("first-light-burst");
      continue;
    }
    // Motes of light came out of the dial as it turned, each lighting the dark round it, and the dial
    // makes no more once the finger is off it.
    const int motes = MoteLights(player);
    if (turns == 1 && motes == 0) return player.Fail("no motes of light come out of the dial as it turns");
    player.Wait(1);
    if (!(Daylight(player) > before)) return player.Fail("a turn of the dial brought no more light");
    Object* moteSystem = InStage(player, "Creation/Dial/Motes");
    auto* ps = moteSystem ? moteSystem->GetComponent<ParticleSystem>() : nullptr;
    if (!ps || ps->rateOverTime != 0)
      return player.Fail("motes keep coming from the dial with no finger on it");
    if (!turningShot && Daylight(player) > 0.3f) {
      if (!InStage(player, "Creation/Stream/Star Stream"))
        return player.Fail("no stars stream as the light grows");
      player.Shot("first-light-turning");
      turningShot = true;
    }
    player.Say(fmt::format("turn {}: the light stands at {:.2f}, {} motes lit round the dial", turns,
                           Daylight(player), motes));
  }
  if (StoryState(player) != "Day")
    return player.Fail("the story did not come to the day (" + StoryState(player) + ")");

  // The day over the garden: full light, the sun above the hills, the dark's stars and the dial gone. In
  // the story the day rests there a few seconds, and then the meadow comes in.
  if (!player.WaitFor([&] { return Daylight(player) >= 1 && Ambient(player) > 0.99f; }, 3,
                      "the full light of day"))
    return;
  if (!player.WaitFor([&] { return BarsOpen(player); }, 3, "the bars to open on the day")) return;
  Object* sun = InStage(player, "Creation/Garden/Sun");
  if (!sun || sun->transform().position().y < 2.4f)
    return player.Fail("the sun has not come up over the hills");
  if (InStage(player, "Creation/Dial")) return player.Fail("the dial stays in the day");
  player.Wait(1.5);
  player.Shot("first-light-day");
  player.Say("the first day has come over the garden");
}

}  // namespace kavel::dev
