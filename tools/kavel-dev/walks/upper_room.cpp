// The upper room, opened on its own: the arrival is read; one door slid alone and let go slides shut
// again; then two fingers slide both doors apart together until they stand at their stops, which glow,
// and the evening comes in. The dust on the table is rubbed away, stroke by stroke, until the table is
// clean; the lamp is set on it, and each jar of oil is slid along its way to the lamp, which fills and
// lights. Then the robin hops off by the east end of the floor.
//
// The walk reads the board before each step, so that it finishes the room from wherever a player left
// it: it reads whatever panel is open, takes each door where it stands now, wipes where dust is left, and
// carries only the jars that are still on their ways.
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/states/state_machine.h"
#include "engine/touch/drag_gestures.h"
#include "engine/ui/rect_transform.h"
#include "kavel-dev/walks/common.h"
#include "puzzles/lever/god_moment_receptor_v2.h"
#include "puzzles/multitouch/multi_touch_puzzle_token.h"
#include "puzzles/multitouch/team_fill.h"
#include "puzzles/wipe/wipe_dust.h"

namespace kavel::dev {
namespace {

std::string StoryState(Player& player) { return walk::MachineState(player, "Room Story"); }

// The panels that a state of the story may leave open, the story's own and the reminders.
const char* const kPanels[] = {"Arrive Story",
                               "Opened Story",
                               "Wiped Story",
                               "Lit Story",
                               "Door Puzzle/Doors Story",
                               "Door Puzzle/Hint",
                               "Wipe Puzzle/Wipe Story",
                               "Wipe Puzzle/Hint",
                               "Lamp Puzzle/Lamp Story",
                               "Lamp Puzzle/Hint",
                               "Way/Hint"};

// Reads every panel that is open now to its end, a line at a time, pictured as `shot` when given.
bool ReadOpenPanels(Player& player, const std::string& shot = "") {
  // A panel that a state switched on shows a frame or two later.
  player.Within(
      [&] {
        for (const char* panel : kPanels)
          if (walk::Shown(walk::InStage(player, std::string(panel) + "/Next"))) return true;
        return false;
      },
      0.5);
  for (int guard = 0; guard < 8; ++guard) {
    const char* open = nullptr;
    for (const char* panel : kPanels)
      if (walk::Shown(walk::InStage(player, std::string(panel) + "/Next"))) open = panel;
    if (!open) return true;
    player.Wait(0.8);
    if (!shot.empty() && guard == 0) player.Shot(shot);
    Object* arrow = walk::InStage(player, std::string(open) + "/Next");
    if (!walk::Shown(arrow)) continue;
    player.TapObject(*arrow);
    player.Wait(0.5);
  }
  player.Fail("a narration panel would not close");
  return false;
}

MultiTouchPuzzleToken* Door(Player& player, const std::string& side) {
  Object* door = walk::InStage(player, "Doors/" + side + " Door");
  return door ? door->GetComponent<MultiTouchPuzzleToken>() : nullptr;
}

// Where a finger takes a door: its middle, a little up, clear of the table in front of it.
glm::vec2 Grip(Player& player, const Object& door) {
  return player.ToScreen(door.transform().position() + glm::vec3(0, 0.9f, 0));
}

// Takes the door of one side where it stands now with a finger of its own, and slides it out past its
// stop along the rail, where the finger stays down.
bool SlideOut(Player& player, const std::string& side, int finger) {
  MultiTouchPuzzleToken* door = Door(player, side);
  PuzzlePath* track = door ? door->_associatedPath.get() : nullptr;
  if (!door || !track) {
    player.Fail("the " + side + " door or its track is not there while the doors wait");
    return false;
  }
  const glm::vec3 from = door->transform().position();
  const glm::vec3 out = glm::normalize(track->EndPoint() - track->StartPoint());
  const glm::vec3 to = track->EndPoint() + out * 0.6f;
  player.Press(Grip(player, door->object()), finger);
  for (int i = 1; i <= 12; ++i)
    player.MoveTo(player.ToScreen(from + (to - from) * (i / 12.f) + glm::vec3(0, 0.9f, 0)), finger);
  return true;
}

bool OpenDoors(Player& player) {
  if (!ReadOpenPanels(player)) return false;
  // The hands show the doors slid apart, and the stops glow where they go.
  if (!walk::InStage(player, "Door Puzzle/Hands/West Hand") ||
      !walk::InStage(player, "Door Puzzle/West Glow"))
    return player.Fail("the doors wait with no prompt to show how they open"), false;
  player.Wait(1.2);
  player.Shot("upper-room-doors");
  // One door slid alone and let go slides shut again: both must be open together.
  if (MultiTouchPuzzleToken* west = Door(player, "West"); west && !west->AtEnd()) {
    const glm::vec3 from = west->transform().position();
    player.Press(Grip(player, west->object()), 3);
    for (int i = 1; i <= 8; ++i) player.MoveTo(player.ToScreen(from + glm::vec3(-0.2f * i, 0.9f, 0)), 3);
    const float out = west->transform().position().x;
    player.Release(3);
    player.Wait(0.3);
    if (!(out < from.x - 1.2f) || !(west->transform().position().x > out + 0.2f))
      return player.Fail("the west door did not follow its finger, and slide shut when let go alone"), false;
    if (StoryState(player) != "Doors") return player.Fail("one door alone opened the room"), false;
  }
  if (!SlideOut(player, "West", 1)) return false;
  player.Wait(0.3);
  if (!SlideOut(player, "East", 2)) return false;
  if (!player.WaitFor([&] { return StoryState(player) != "Doors"; }, 2,
                      "the room to open while both doors are held at their stops"))
    return false;
  player.Wait(0.5);
  player.Shot("upper-room-opened");
  player.Release(1);
  player.Release(2);
  // Both doors stay open once let go, and their stops glow.
  player.Wait(1.2);
  for (const char* side : {"West", "East"}) {
    MultiTouchPuzzleToken* door = Door(player, side);
    if (!door || !door->AtEnd())
      return player.Fail(std::string("the ") + side + " door did not stay open once let go"), false;
    Object* stop = walk::InStage(player, std::string("Doors/") + side + " Stop");
    auto* home = stop ? stop->GetComponent<GodMomentReceptorV2>() : nullptr;
    if (!home || home->ShownFill() < 0.99f)
      return player.Fail(std::string("the ") + side + " door's stop does not glow"), false;
  }
  return true;
}

WipeDust* Wipe(Player& player) {
  Object* o = walk::InStage(player, "Dust Canvas/Wiping");
  return o ? o->GetComponent<WipeDust>() : nullptr;
}

// Where a pixel of the dust's picture shows on the screen.
glm::vec2 DustToScreen(Player& player, glm::vec2 texel) {
  WipeDust* wipe = Wipe(player);
  auto* rect = wipe->dust->object().GetComponent<ui::RectTransform>();
  const auto r = rect->WorldRect();
  return r.min + texel / glm::vec2(wipe->maxX, wipe->maxY) * r.size();
}

// One stroke of the finger along the table at a height of the dust's picture (texels), left to right.
void Stroke(Player& player, float row, int steps) {
  WipeDust* wipe = Wipe(player);
  player.Press(DustToScreen(player, {0, row}));
  for (int i = 1; i <= steps; ++i)
    player.MoveTo(DustToScreen(player, {wipe->maxX * (i / float(steps)), row}));
  player.Release();
}

// The dust left: the first pixel that still shows, scanning from the bottom left; false when clean.
bool DustLeft(Player& player, glm::ivec2& at) {
  WipeDust* wipe = Wipe(player);
  std::vector<glm::vec4> pixels;
  if (!wipe || !wipe->tex || !wipe->tex->GetPixels(0, 0, wipe->maxX, wipe->maxY, pixels)) return false;
  for (int y = 0; y < wipe->maxY; ++y)
    for (int x = 0; x < wipe->maxX; ++x)
      if (pixels[size_t(y * wipe->maxX + x)].w > 0.01f) return at = {x, y}, true;
  return false;
}

bool WipeTable(Player& player) {
  if (!ReadOpenPanels(player)) return false;
  if (!player.WaitFor([&] { return Wipe(player) && Wipe(player)->tex; }, 2, "the dust to be ready to wipe"))
    return false;
  WipeDust* wipe = Wipe(player);
  const int goal = wipe->wipingGoal;
  if (wipe->totalColoured == 0) {
    if (!walk::InStage(player, "Dust Canvas/Rubbing"))
      return player.Fail("the dusty table waits with no cloth to show the rubbing"), false;
    player.Wait(0.6);
    player.Shot("upper-room-wipe");
  }
  // Rub along the middle of the table, and then along its far and near edges.
  Stroke(player, wipe->maxY * 0.5f, 40);
  const int first = Wipe(player) ? Wipe(player)->totalColoured : goal;
  if (first <= 0) return player.Fail("a stroke along the table wiped no dust"), false;
  if (Object* puff = walk::InStage(player, "Dust Canvas/Wiping/Dust Puff"); !puff && first < goal)
    player.Say("no puff of dust rose from the stroke");
  player.Shot("upper-room-wiping");
  for (float row : {0.12f, 0.88f})
    if (StoryState(player) == "Wiping" && Wipe(player)) Stroke(player, wipe->maxY * row, 40);
  // Then dab at whatever dust is left, wherever it is, until the table is clean.
  for (int dabs = 0; StoryState(player) == "Wiping"; ++dabs) {
    if (dabs == 60) return player.Fail("the table would not come clean"), false;
    glm::ivec2 at;
    if (!DustLeft(player, at)) {
      player.Wait(0.2);
      continue;
    }
    player.Press(DustToScreen(player, glm::vec2(at) + glm::vec2(-20, 0)));
    for (int i = 1; i <= 6; ++i)
      player.MoveTo(DustToScreen(player, glm::vec2(at) + glm::vec2(-20 + 8 * i, 0)));
    player.Release();
  }
  player.Say("the table came clean (" + std::to_string(goal) + " pixels to wipe)");
  return true;
}

bool FillLamp(Player& player) {
  if (!ReadOpenPanels(player)) return false;
  Object* hole = walk::InStage(player, "Lamp/Oil Hole");
  auto* receptor = hole ? hole->GetComponent<GodMomentReceptor>() : nullptr;
  if (!receptor) return player.Fail("the lamp has no hole for the oil"), false;
  if (receptor->fillProgress == 0) {
    if (!walk::InStage(player, "Lamp Puzzle/Carrying Hand") || !walk::InStage(player, "Oil/Paths/West Way"))
      return player.Fail("the empty lamp waits with no hand or way to show how the oil goes"), false;
    player.Wait(1);
    player.Shot("upper-room-lamp");
  }
  bool shot = false;
  for (const char* name : {"West Flask", "East Flask"}) {
    Object* flask = walk::InStage(player, std::string("Oil/") + name);
    auto* drag = flask ? flask->GetComponent<DragAlongPath>() : nullptr;
    if (!drag || !drag->enabled()) continue;  // already poured
    std::vector<glm::vec3> way = drag->paths.front()->WorldPoints();
    const float before = receptor->FillTarget();
    player.Press(player.ToScreen(flask->transform().position()));
    // Along its way, point by point, and a little past its end into the lamp.
    for (size_t p = 0; p < way.size(); ++p) {
      const glm::vec3 from = p == 0 ? flask->transform().position() : way[p - 1];
      for (int i = 1; i <= 5; ++i) player.MoveTo(player.ToScreen(from + (way[p] - from) * (i / 5.f)));
    }
    player.Release();
    if (!player.WaitFor([&] { return receptor->FillTarget() > before + 0.4f || !hole->ActiveInHierarchy(); },
                        2, std::string("the lamp to take the oil of the ") + name))
      return false;
    if (!shot) player.Wait(0.8), player.Shot("upper-room-pouring"), shot = true;
  }
  return player.WaitFor([&] { return StoryState(player) != "Filling"; }, 5, "the lamp to fill and light");
}

}  // namespace

KAVEL_WALK_FROM("upper-room", upper_room, "upper-room") {
  using namespace walk;
  if (!EnterStage(player, "", "upper-room-start")) return;
  if (StageName(player) != "Upper Room")
    return player.Fail("the upper room scene shows " + StageName(player));

  player.Say("the room's story stands at " + StoryState(player));
  for (int step = 0; step < 16; ++step) {
    const std::string state = StoryState(player);
    if (state == "Arriving" || state == "Opened" || state == "Wiped" || state == "Lit") {
      const std::string shot = state == "Arriving" ? "upper-room-arrive"
                               : state == "Lit"    ? "upper-room-lit"
                                                   : "";
      if (!ReadOpenPanels(player, shot)) return;
      if (!player.WaitFor([&] { return StoryState(player) != state; }, 4, "the story to go on from " + state))
        return;
    } else if (state == "Doors") {
      if (!OpenDoors(player)) return;
    } else if (state == "Wiping") {
      if (!WipeTable(player)) return;
    } else if (state == "Filling") {
      if (!FillLamp(player)) return;
    } else if (state == "Ready") {
      break;
    } else {
      return player.Fail("the room's story is in no state the walk knows: '" + state + "'");
    }
  }
  if (StoryState(player) != "Ready") return player.Fail("the room was never made ready");
  // The lamp burns on, and the way on opens at the east end of the floor.
  if (!InStage(player, "Lamp/Flame")) return player.Fail("the lamp is not alight");
  if (!ReadOpenPanels(player)) return;
  if (!LeaveBy(player, "East Exit", "upper-room-way-on")) return;
}

}  // namespace kavel::dev
