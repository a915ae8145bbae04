// Noah's boatyard, opened on its own: the welcome is read; the bricks are carried one by one onto the
// see-saw's high end, which tips down and hoists the beam up to the top of the ark's frame; the planks are
// pulled off the sons' shoulders and dropped on the frame, where each is fitted along the ribs; the pegs
// are laid out on their board: a wrong one slid up its groove slides back, the one of the hole's shape fits
// it, the last words are read and the way on opens.
//
// It looks at the yard and does what it still needs, so it may find the yard in any state: a panel to
// read, bricks still in the pile, planks still on shoulders, a peg part way up its groove, the right peg
// already home and the way on open.
#include "engine/render/sprite_renderer.h"
#include "engine/touch/point_path.h"
#include "kavel-dev/walks/common.h"

#include <fmt/format.h>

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

/// Where a peg rests at the foot of its groove, to which a wrong one slides back.
glm::vec2 GrooveFoot(Player& player, const Object& peg) {
  std::string shape = peg.Name().substr(0, peg.Name().find(' '));
  Object* groove = walk::InStage(player, "Pegs/Grooves/" + shape + " Groove");
  auto* path = groove ? groove->GetComponent<PointPath>() : nullptr;
  return path && path->PointCount() > 0 ? glm::vec2(path->GetPoint(0))
                                        : glm::vec2(peg.transform().position());
}

// The pegs wait on their board; the hole in the beam's end shows the shape it takes. A wrong peg slid up
// its groove is sent back down; the right one fits, jolting the yard, and the yard's last words are read.
bool FitPeg(Player& player) {
  using namespace walk;
  if (Fitted(player) != 3) return player.Fail("the pegs came before all three planks were fitted"), false;
  player.Wait(0.5);
  player.Shot("boatyard-planked");
  Object* hole = InStage(player, "Pegs/Peg Hole");
  auto* holeSprite = hole ? hole->GetComponent<SpriteRenderer>() : nullptr;
  if (!holeSprite || !holeSprite->sprite) return player.Fail("the hole in the beam is missing"), false;
  std::string shape = holeSprite->sprite->name.substr(holeSprite->sprite->name.rfind('_') + 1);
  Object* right = nullptr;
  Object* wrong = nullptr;
  for (const char* name : {"Square Peg", "Round Peg", "Triangle Peg"}) {
    Object* peg = InStage(player, std::string("Pegs/") + name);
    auto* r = peg ? peg->GetComponent<SpriteRenderer>() : nullptr;
    if (!r || !r->sprite) continue;
    (r->sprite->name.ends_with("_" + shape) ? right : wrong) = peg;
  }
  if (!right || !wrong)
    return player.Fail("no peg has the hole's shape (" + shape + "), or every one has"), false;
  player.Say("the hole is " + shape);
  auto slideUp = [&](Object* peg) {
    player.Drag(player.ToScreen(peg->transform().position()), player.ToScreen(hole->transform().position()),
                1.0);
  };
  // A peg left part way up its groove (by an earlier hand) still slides all the way back to its foot.
  const glm::vec2 foot = GrooveFoot(player, *wrong);
  slideUp(wrong);
  if (!player.WaitFor([&] { return glm::distance(glm::vec2(wrong->transform().position()), foot) < 0.1f; }, 4,
                      "the wrong peg to slide back down its groove"))
    return false;
  slideUp(right);  // taken near the hole, it is drawn into it
  if (!player.WaitFor(
          [&] {
            return glm::distance(glm::vec2(right->transform().position()),
                                 glm::vec2(hole->transform().position())) < 0.3f;
          },
          3, "the peg of the hole's shape to go into the hole"))
    return false;
  // Driven home, the peg jolts the yard.
  if (float stray = CameraStray(player, 1.0); !(stray > 0.03f))
    return player.Fail(fmt::format("the view did not jolt as the peg went home (it moved {})", stray)), false;
  player.Shot("boatyard-peg");
  if (!player.WaitFor([&] { return Shown(InStage(player, "Finished Story/Next")); }, 8,
                      "the yard's last words once the peg fitted"))
    return false;
  return ReadNarration(player, "Finished Story", 2, "boatyard-finished");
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
      if (!pictured[0]) {
        // The first brick is held over the high end a moment before it is let go: the glow there swells
        // while it is over it, and not before.
        Object* glow = InStage(player, "See-Saw/Glow");
        if (!glow) return player.Fail("the see-saw's high end does not glow while the bricks wait");
        const glm::vec2 from = player.ToScreen(brick->transform().position()), to = player.ToScreen(onto);
        player.Press(from);
        for (int i = 1; i <= 4; ++i) {
          player.MoveTo(from + (to - from) * (0.05f * float(i)));
          player.Frames(2);
        }
        player.Wait(0.3);
        if (glow->transform().localScale().x > 1.01f)
          return player.Fail("the see-saw's glow swelled before the brick came over it");
        for (int i = 5; i <= 20; ++i) {
          player.MoveTo(from + (to - from) * (0.05f * float(i)));
          player.Frames(2);
        }
        if (!player.WaitFor([&] { return glow->transform().localScale().x > 1.35f; }, 0.5,
                            "the see-saw's glow to swell under the brick held over it"))
          return;
        player.Shot("boatyard-brick-over");
        player.Release();
      } else {
        player.Drag(player.ToScreen(brick->transform().position()), player.ToScreen(onto), 0.7);
      }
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
        if (fitted == 0) {
          // The first plank is held over the frame a moment: the frame's glow swells under it.
          Object* glow = InStage(player, "Ark/Glow");
          if (!glow) return player.Fail("the frame does not glow while the planks are carried");
          const glm::vec2 from = player.ToScreen(carried->transform().position()),
                          to = player.ToScreen(frame);
          player.Press(from);
          for (int i = 1; i <= 16; ++i) {
            player.MoveTo(from + (to - from) * (float(i) / 16));
            player.Frames(2);
          }
          if (!player.WaitFor([&] { return glow->transform().localScale().x > 1.25f; }, 0.5,
                              "the frame's glow to swell under the plank held over it"))
            return;
          player.Release();
        } else {
          player.Drag(player.ToScreen(carried->transform().position()), player.ToScreen(frame), 0.8);
        }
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
  // The pegs stay laid out once the yard is finished: where the story stands says what is left to do.
  auto readPanels = [&] {
    for (std::string panel = OpenPanel(player); !panel.empty(); panel = OpenPanel(player))
      if (!ReadOpenPanel(player, panel)) return false;
    return !player.Failed();
  };
  if (!readPanels()) return;
  if (MachineState(player, "Boatyard Story") == "Pegging" && !FitPeg(player)) return;
  if (!readPanels()) return;
  if (!player.WaitFor([&] { return InStage(player, "East Exit") != nullptr; }, 4, "the way on to open"))
    return;
  player.Say("the bricks hoisted the beam, the planks are fitted and the right peg closed the hole");
  LeaveBy(player, "East Exit");
}

}  // namespace kavel::dev
