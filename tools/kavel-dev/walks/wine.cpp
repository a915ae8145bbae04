// The supper's wine, opened on its own: the welcome is read, and the jug begins to pour; the wine runs down
// a seam onto the bread and splashes there. The walk lingers until it is told again what to do. Then it
// follows the wine as a child would: each napkin that the wine runs into is tapped until the wine, turned
// along it, runs off to the left, and the robin hops along the floor to each napkin tapped. The wine must
// only ever run along the seams or along a napkin, must drain away downstream of a napkin that turns, and
// must fill the cup, which steps through its pictures to full. Jesus takes the cup, and the arrow shows
// the way on at the east end of the floor.
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "kavel-dev/walks/common.h"
#include "minigames/wine/last_supper_napkin.h"
#include "minigames/wine/last_supper_wine_cup.h"
#include "minigames/wine/wine_flow_puzzle.h"

namespace kavel::dev {
namespace {

constexpr float kSeams[] = {-4, -2, 0, 2, 4};

WineFlowPuzzle* Puzzle(Player& player) {
  Object* o = walk::InStage(player, "Wine Puzzle");
  return o ? o->GetComponent<WineFlowPuzzle>() : nullptr;
}

// Every piece of wine on the table now, from every flow.
std::vector<LineRenderer*> AllWine(Player& player) {
  std::vector<LineRenderer*> out;
  if (WineFlowPuzzle* p = Puzzle(player))
    for (WineFlow* f : p->Flows())
      for (LineRenderer* piece : f->Pieces()) out.push_back(piece);
  return out;
}

// Where the wine that is still running ends: the end of the main flow's newest piece.
glm::vec2 WineEnd(Player& player) {
  WineFlowPuzzle* p = Puzzle(player);
  WineFlow* flow = p ? p->currentWineFlow.get() : nullptr;
  if (!flow || flow->Pieces().empty()) return glm::vec2(NAN);
  return glm::vec2(flow->Pieces().back()->GetPosition(1));
}

bool OnSeam(float x) {
  for (float s : kSeams)
    if (std::abs(x - s) < 1e-3f) return true;
  return false;
}

// Once the napkins lie still, the wine that runs on runs down a seam, or slants as a napkin sends it (30
// degrees below level, left or right).
std::string BadPiece(Player& player) {
  WineFlowPuzzle* p = Puzzle(player);
  WineFlow* flow = p ? p->currentWineFlow.get() : nullptr;
  if (!flow) return "the wine has stopped pouring";
  for (LineRenderer* piece : flow->Pieces()) {
    glm::vec2 a(piece->GetPosition(0)), b(piece->GetPosition(1));
    glm::vec2 d = b - a;
    if (glm::length(d) < 0.05f) continue;
    bool down = std::abs(d.x) < 1e-3f && OnSeam(a.x);
    bool slant = std::abs(std::abs(d.y / d.x) - std::tan(glm::radians(30.f))) < 0.02f && d.y < 0;
    if (!down && !slant)
      return "a piece of wine runs from (" + std::to_string(a.x) + ", " + std::to_string(a.y) + ") to (" +
             std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
  }
  return "";
}

// The wine that is still running has passed the napkin to the left: it runs down the next seam to the
// left, below the napkin.
bool PassedLeft(Player& player, const Object& napkin) {
  WineFlowPuzzle* p = Puzzle(player);
  WineFlow* flow = p ? p->currentWineFlow.get() : nullptr;
  if (!flow) return false;
  glm::vec2 at(napkin.transform().position());
  for (LineRenderer* piece : flow->Pieces()) {
    glm::vec2 a(piece->GetPosition(0));
    if (std::abs(a.x - (at.x - 2)) < 1e-3f && a.y < at.y) return true;
  }
  return false;
}

}  // namespace

KAVEL_WALK_FROM("wine", wine, "wine") {
  using namespace walk;
  if (!EnterStage(player, "", "wine-start")) return;
  if (StageName(player) != "Wine") return player.Fail("the wine scene shows " + StageName(player));
  if (!AllWine(player).empty()) return player.Fail("the wine pours before the welcome is read");
  if (!ReadNarration(player, "Welcome", 3, "wine-welcome")) return;

  // The jug pours: the wine runs down the seam under the spout onto the bread, and splashes there.
  if (!player.WaitFor([&] { return !AllWine(player).empty(); }, 2, "the jug to begin to pour")) return;
  if (!player.WaitFor([&] { return InStage(player, "Wine Puzzle/Splash (copy)") != nullptr; }, 8,
                      "the wine to splash onto the bread"))
    return;
  if (std::abs(WineEnd(player).x - 2) > 1e-3f || WineEnd(player).y > 0)
    return player.Fail("the wine did not run down the seam under the jug onto the bread");
  player.Shot("wine-splash");

  // A child who lingers is told again what to do.
  player.Wait(12);
  if (!ReadNarration(player, "Pouring/Hint", 1, "wine-hint")) return;

  // Each napkin that the wine runs into is turned until the wine goes on to the left of it.
  const char* order[] = {"Napkins/Top Napkin", "Napkins/Middle Napkin", "Napkins/Low Napkin"};
  int taps = 0, drained = 0;
  for (const char* path : order) {
    Object* napkin = InStage(player, path);
    if (!napkin) return player.Fail(std::string(path) + " is not on the table");
    for (int tries = 0; !PassedLeft(player, *napkin); ++tries) {
      if (tries == 4) return player.Fail("turning " + napkin->Name() + " never led the wine to the left");
      const size_t before = AllWine(player).size();
      player.TapObject(*napkin);
      ++taps;
      // The napkin turns, and the wine that ran on past it drains away.
      if (!player.WaitFor([&] { return AllWine(player).size() != before || PassedLeft(player, *napkin); }, 2,
                          "the wine to turn with " + napkin->Name()))
        return;
      player.Wait(LastSupperNapkin::kTurnSeconds);
      for (WineFlow* f : Puzzle(player)->Flows())
        if (f != Puzzle(player)->currentWineFlow.get() && f->state == WineFlow::EnumFlowState::kShrinking)
          ++drained;
      if (std::string bad = BadPiece(player); !bad.empty()) return player.Fail(bad);
      // The wine runs on until it meets something or passes the napkin on the left.
      player.Within([&] { return PassedLeft(player, *napkin); }, 4);
      if (std::string bad = BadPiece(player); !bad.empty()) return player.Fail(bad);
    }
    // The robin hopped along the floor to the napkin tapped last.
    const float napkinX = napkin->transform().position().x;
    if (!player.WaitFor([&] { return std::abs(RobinAt(player).x - napkinX) < 0.4f; }, kWalkSeconds,
                        "the robin to hop to " + napkin->Name()))
      return;
    player.Say("the wine runs on to the left of " + napkin->Name());
    if (std::string(path) == "Napkins/Middle Napkin") player.Shot("wine-steering");
  }
  if (drained == 0) return player.Fail("no wine drained away when a napkin turned");

  // Into the cup: it fills, picture by picture, to the brim, and the story goes on.
  Object* cupObject = InStage(player, "On The Table/Cup");
  auto* cup = cupObject ? cupObject->GetComponent<LastSupperWineCup>() : nullptr;
  if (!cup) return player.Fail("there is no cup on the table");
  if (!player.WaitFor([&] { return cup->isFilled; }, 6, "the wine to run into the cup")) return;
  int steps = 0, last = cup->fillIndex;
  if (!player.WaitFor(
          [&] {
            if (cup->fillIndex != last) ++steps, last = cup->fillIndex;
            return cup->fillIndex == static_cast<int>(cup->fillSprites.size()) - 1;
          },
          3, "the cup to fill"))
    return;
  if (steps < 3) return player.Fail("the cup jumped to full in " + std::to_string(steps) + " steps");
  auto* picture = cupObject->GetComponent<SpriteRenderer>();
  if (picture->sprite != cup->fillSprites.back()) return player.Fail("the full cup does not look full");
  player.Shot("wine-cup-full");
  player.Say("the cup fills in " + std::to_string(steps) + " steps after " + std::to_string(taps) + " taps");
  if (!ReadNarration(player, "Filled Story", 3, "wine-filled")) return;

  // The wine has drained into the cup, and the way on opens at the east end of the floor.
  if (!player.WaitFor([&] { return AllWine(player).empty(); }, 15, "the wine to drain into the cup")) return;
  if (!WalkTo(player, PathPoint(player, "Floor Path", -1) + glm::vec2(-1.5f, 0), "the robin to hop east"))
    return;
  player.Shot("wine-way-on");
  LeaveBy(player, "East Exit");
}

}  // namespace kavel::dev
