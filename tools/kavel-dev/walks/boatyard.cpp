// Noah's boatyard, opened on its own: the welcome is read; the bricks are carried one by one onto the
// see-saw's high end, which tips down and hoists the beam up to the top of the ark's frame; the planks are
// pulled off the sons' shoulders and dropped on the frame, where each is fitted along the ribs; the pegs
// are laid out on their board, and the square one slides up its groove to the hole in the beam's end.
//
// It looks at the yard and does what it still needs, so it may find the yard in any state: a panel to
// read, bricks still in the pile, planks still on shoulders.
#include "kavel-dev/walks/common.h"

#include <cmath>

namespace kavel::dev {
namespace {

// The panels the yard may show, any of which may be open when the walk looks.
constexpr const char* kPanels[] = {
    "Welcome",       "Loading Help/Hint", "Hoisted Story",  "Planking Help/Hint",
    "Planked Story", "Pegging Help/Hint", "Finished Story", "Noah Speaks"};

// The panel that shows now, or empty.
std::string OpenPanel(Player& player) {
  for (const char* panel : kPanels)
    if (walk::Shown(walk::InStage(player, std::string(panel) + "/Next"))) return panel;
  return "";
}

// Reads an open panel to its end, whatever line it stands on.
bool ReadOpenPanel(Player& player, const std::string& panel) {
  for (int line = 0; line < 8 && walk::Shown(walk::InStage(player, panel + "/Next")); ++line) {
    player.Wait(1.2);
    if (Object* arrow = walk::InStage(player, panel + "/Next"); walk::Shown(arrow)) player.TapObject(*arrow);
    player.Wait(0.6);
  }
  return player.WaitFor([&] { return !walk::InStage(player, panel); }, 3,
                        "the panel \"" + panel + "\" to close");
}

// The first active child of a group in the stage that has an active object at `child` below it.
Object* FirstActive(Player& player, std::string_view group, std::string_view child = "") {
  Object* g = walk::InStage(player, group);
  if (!g) return nullptr;
  for (Object* o : g->Children()) {
    if (!o->ActiveInHierarchy()) continue;
    if (child.empty()) return o;
    if (Object* c = o->Find(child); c && c->ActiveInHierarchy()) return c;
  }
  return nullptr;
}

float PlankAngle(Player& player) {
  Object* plank = walk::InStage(player, "See-Saw");
  float a = plank ? plank->transform().localEulerAngles().z : NAN;
  return a > 180 ? a - 360 : a;
}

float BeamTop(Player& player) {
  Object* beam = walk::InStage(player, "Beam");
  return beam ? beam->transform().position().y : NAN;
}

int Fitted(Player& player) {
  int n = 0;
  for (const char* p : {"Ark/Planks/Plank 1", "Ark/Planks/Plank 2", "Ark/Planks/Plank 3"})
    if (walk::InStage(player, p)) ++n;
  return n;
}

}  // namespace

KAVEL_WALK_FROM("boatyard", boatyard, "boatyard") {
  using namespace walk;
  if (!EnterStage(player, "", "boatyard-start")) return;
  if (StageName(player) != "Boatyard") return player.Fail("the boatyard scene shows " + StageName(player));

  bool pictured[4] = {};
  for (int step = 0; step < 80 && !InStage(player, "Pegs"); ++step) {
    if (std::string panel = OpenPanel(player); !panel.empty()) {
      if (!ReadOpenPanel(player, panel)) return;
      continue;
    }
    // A brick still in the pile: onto the high half of the plank.
    if (Object* brick = FirstActive(player, "Bricks")) {
      Object* plank = InStage(player, "See-Saw");
      glm::vec3 onto = plank->transform().TransformPoint({1.7f, 0.7f, 0});
      player.Drag(player.ToScreen(brick->transform().position()), player.ToScreen(onto), 0.7);
      if (!player.WaitFor([&] { return !brick->ActiveInHierarchy(); }, 1, "the see-saw to take the brick"))
        return;
      if (!pictured[0]) player.Wait(0.4), player.Shot("boatyard-brick"), pictured[0] = true;
      continue;
    }
    // The bricks are all on: the plank tips fully and the beam comes up to the top of the frame.
    if (InStage(player, "Bricks") && !InStage(player, "Sons") && !pictured[1]) {
      if (!player.WaitFor([&] { return std::abs(PlankAngle(player) + 22) < 0.2f; }, 6,
                          "the see-saw to tip down fully"))
        return;
      if (!player.WaitFor([&] { return BeamTop(player) > 0.4f; }, 2,
                          "the beam to rise to the top of the frame"))
        return;
      player.Shot("boatyard-hoisted");
      pictured[1] = true;
      continue;
    }
    // A plank still on a shoulder: once the sons stand, off a shoulder and onto the frame.
    if (Object* sons = InStage(player, "Sons")) {
      Object* carried = nullptr;
      for (Object* son : sons->Children())
        for (Object* c : son->Children())
          if (!carried && c->Name().starts_with("Plank") && c->ActiveInHierarchy()) carried = c;
      if (carried) {
        if (!pictured[2]) player.Wait(2.8), player.Shot("boatyard-sons"), pictured[2] = true;
        glm::vec3 frame = InStage(player, "Ark")->transform().position() + glm::vec3(3.4f, -0.8f, 0);
        const int fitted = Fitted(player);
        player.Drag(player.ToScreen(carried->transform().position()), player.ToScreen(frame), 0.8);
        if (!player.WaitFor([&] { return Fitted(player) == fitted + 1 && !carried->ActiveInHierarchy(); }, 1,
                            "the frame to take the plank and fit it"))
          return;
        continue;
      }
    }
    player.Wait(0.5);
  }
  if (!player.WaitFor([&] { return InStage(player, "Pegs") != nullptr; }, 6, "the pegs to be laid out"))
    return;
  if (Fitted(player) != 3) return player.Fail("the pegs came before all three planks were fitted");
  player.Wait(0.5);
  player.Shot("boatyard-planked");

  // The pegs wait on their board; a peg slides up its groove to the hole in the beam's end.
  Object* peg = InStage(player, "Pegs/Square Peg");
  Object* hole = InStage(player, "Pegs/Peg Hole");
  if (!peg || !hole) return player.Fail("the pegs or the hole are missing");
  player.Drag(player.ToScreen(peg->transform().position()), player.ToScreen(hole->transform().position()),
              1.0);
  if (glm::distance(glm::vec2(peg->transform().position()), glm::vec2(hole->transform().position())) > 0.3f)
    return player.Fail("the square peg did not slide up its groove to the hole");
  player.Wait(0.5);
  player.Shot("boatyard-peg");
  player.Say("the bricks hoisted the beam, the planks are fitted and a peg slid up to the hole");
}

}  // namespace kavel::dev
