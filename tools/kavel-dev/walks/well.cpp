// The well, opened on its own: the welcome is read (when it still shows), then the stones are slid off the
// well's mouth along their grooves to the beds of their colours, as a child would, one groove at a time.
// The walk looks at the board as it finds it (a monkey may have played on it first): it plans the
// shortest way from there to every bed holding its stone, makes the first slide by touch, looks again,
// and so on. Then the open well is told, the crank is turned round and round until the bucket is up, and
// Abraham is tapped and heard.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <queue>
#include <vector>

#include "kavel-dev/walks/common.h"
#include "puzzles/lever/god_moment_receptor_v2.h"
#include "puzzles/lever/lever_draggable_sprite.h"
#include "puzzles/lever/lever_puzzle_manager.h"

namespace kavel::dev {
namespace {

constexpr float kSamePoint = 0.05f;  ///< world units: a stone this near a point lies on it
constexpr int kMostSlides = 40;

// The board as the walk sees it: its points, its grooves between them, where the stones lie and where
// the beds are.
struct Board {
  std::vector<glm::vec2> points;
  std::vector<std::pair<int, int>> grooves;
  std::vector<int> stoneAt;  ///< point of each stone; -1 between points
  std::vector<int> stoneTeam;
  std::vector<Ref<Object>> stones;
  std::vector<std::pair<int, int>> beds;  ///< point and team of each bed
};

int PointOf(std::vector<glm::vec2>& points, glm::vec2 p, bool add) {
  for (size_t i = 0; i < points.size(); ++i)
    if (glm::distance(points[i], p) < kSamePoint) return static_cast<int>(i);
  if (!add) return -1;
  points.push_back(p);
  return static_cast<int>(points.size()) - 1;
}

LeverPuzzleManager* Manager(Player& player) {
  Object* o = walk::InStage(player, "Board");
  return o ? o->GetComponent<LeverPuzzleManager>() : nullptr;
}

Board Look(LeverPuzzleManager& manager) {
  Board b;
  for (const auto& entry : manager.leverPaths) {
    PointPath* path = entry.path.get();
    if (!path || !path->object().ActiveInHierarchy() || path->PointCount() < 2) continue;
    int from = PointOf(b.points, glm::vec2(path->GetPoint(0, 1)), true);
    int to = PointOf(b.points, glm::vec2(path->GetPoint(path->PointCount() - 1, 1)), true);
    b.grooves.emplace_back(from, to);
  }
  for (const Ref<Object>& s : manager.allLeverObjects) {
    Object* o = s.get();
    auto* token = o ? o->GetComponent<LeverDraggableSprite>() : nullptr;
    if (!token) continue;
    b.stones.push_back(s);
    b.stoneTeam.push_back(token->myTeam);
    b.stoneAt.push_back(PointOf(b.points, glm::vec2(o->transform().position()), false));
  }
  for (const Ref<GodMomentReceptorV2>& h : manager.AllReceptors)
    if (GodMomentReceptorV2* home = h.get())
      b.beds.emplace_back(PointOf(b.points, glm::vec2(home->transform().position()), false), home->TeamIndex);
  return b;
}

bool Solved(const Board& b, const std::vector<int>& at) {
  for (auto [bed, team] : b.beds) {
    bool held = false;
    for (size_t s = 0; s < at.size(); ++s) held = held || (at[s] == bed && b.stoneTeam[s] == team);
    if (!held) return false;
  }
  return true;
}

// The first slide (stone, point to go to) of a shortest way to a solved board, found breadth first over
// where the stones lie; a slide goes along one groove to a free point.
bool FirstSlide(const Board& b, int& stone, int& to) {
  std::map<std::vector<int>, std::pair<int, int>> firstOf;  // state -> its first slide
  std::queue<std::vector<int>> open;
  firstOf[b.stoneAt] = {-1, -1};
  open.push(b.stoneAt);
  while (!open.empty()) {
    std::vector<int> at = open.front();
    open.pop();
    if (Solved(b, at)) {
      std::tie(stone, to) = firstOf[at];
      return stone >= 0;
    }
    for (size_t s = 0; s < at.size(); ++s) {
      for (auto [u, v] : b.grooves) {
        int next = at[s] == u ? v : at[s] == v ? u : -1;
        if (next < 0 || std::find(at.begin(), at.end(), next) != at.end()) continue;
        std::vector<int> after = at;
        after[s] = next;
        if (firstOf.count(after)) continue;
        auto first = firstOf[at];
        firstOf[after] = first.first < 0 ? std::pair<int, int>(static_cast<int>(s), next) : first;
        open.push(after);
      }
    }
  }
  return false;
}

// Draws a stone with one finger most of the way along its groove toward `to`, and lets it go: it slides on
// by itself.
void Slide(Player& player, Object& stone, glm::vec2 to) {
  glm::vec2 from(stone.transform().position());
  glm::vec2 a = player.ToScreen(glm::vec3(from, 0)),
            b = player.ToScreen(glm::vec3(from + (to - from) * 0.6f, 0));
  player.Press(a);
  player.Frames(1);
  const int steps = 16;
  for (int i = 1; i <= steps; ++i) {
    player.MoveTo(a + (b - a) * (float(i) / steps));
    player.Wait(0.4 / steps);
  }
  player.Release();
}

bool SolveStones(Player& player) {
  for (int slide = 0; slide < kMostSlides; ++slide) {
    LeverPuzzleManager* manager = Manager(player);
    if (!manager) return true;  // solved, and the board has gone
    if (!player.WaitFor([&] { return !manager->DisableTokenInteraction; }, 3, "the stones to come to rest"))
      return false;
    player.Wait(0.1);
    Board b = Look(*manager);
    if (Solved(b, b.stoneAt)) return true;
    // A stone stopped between two points (both ends were held) goes on to a free end of its groove first.
    auto between = std::find(b.stoneAt.begin(), b.stoneAt.end(), -1);
    if (between != b.stoneAt.end()) {
      size_t s = static_cast<size_t>(between - b.stoneAt.begin());
      Object* stone = b.stones[s].get();
      auto* token = stone ? stone->GetComponent<LeverDraggableSprite>() : nullptr;
      PointPath* groove = token ? token->RestingPath().get() : nullptr;
      if (!groove) return player.Fail(fmt::format("stone {} lies off every point, on no groove", s)), false;
      for (int end : {0, groove->PointCount() - 1}) {
        glm::vec2 p(groove->GetPoint(end, 1));
        int point = PointOf(b.points, p, false);
        if (std::find(b.stoneAt.begin(), b.stoneAt.end(), point) == b.stoneAt.end()) {
          Slide(player, *stone, p);
          break;
        }
      }
      continue;
    }
    int stone = -1, to = -1;
    if (!FirstSlide(b, stone, to)) return player.Fail("no slides lead from here to every bed held"), false;
    Object* o = b.stones[static_cast<size_t>(stone)].get();
    Slide(player, *o, b.points[static_cast<size_t>(to)]);
    if (!player.WaitFor(
            [&] { return glm::distance(glm::vec2(o->transform().position()), b.points[to]) < 0.01f; }, 3,
            fmt::format("a stone to slide along its groove to ({}, {})", b.points[to].x, b.points[to].y)))
      return false;
    if (slide == 1) player.Shot("well-sliding");
  }
  return player.Fail("the stones are not home after many slides"), false;
}

}  // namespace

KAVEL_WALK_FROM("well", well, "well") {
  using namespace walk;
  if (!EnterStage(player, "", "well-start")) return;
  if (StageName(player) != "Well") return player.Fail("the well scene shows " + StageName(player));
  // The walk reads the board: a player may have read, slid or wound some of it already.
  if (!ReadIfOpen(player, "Welcome", 2, "well-welcome")) return;
  if (Manager(player)) {
    player.Wait(1);
    player.Shot("well-stones");
    if (!SolveStones(player)) return;
    if (!player.WaitFor([&] { return InStage(player, "Open Story/Next") != nullptr; }, 3,
                        "the well to be told open"))
      return;
    player.Wait(0.5);
    player.Shot("well-open");
  }
  if (!ReadIfOpen(player, "Open Story", 3)) return;
  if (Manager(player)) return player.Fail("the board stayed once the stones were off");

  // Abraham speaks of the well.

  // The winch waits, its crank glowing with a fingertip circling it; a finger that circles the hub turns
  // the crank.
  Object* crank = InStage(player, "Winch/Crank");
  if (!crank || !InStage(player, "Winch/Bucket")) return player.Fail("the winch is not by the well");
  if (!Shown(InStage(player, "Drawn Story/Next")) && !InStage(player, "Winch Waiting/Twist Prompt"))
    return player.Fail("the winch does not wait to be turned");
  player.Wait(0.8);
  player.Shot("well-winch");
  // Abraham, tapped before, may still be speaking, or the reminder be up: their arrows can lie over the
  // crank, and a finger on an arrow turns nothing.
  if (!ReadOpenNarrations(player)) return;
  const glm::vec3 hub = crank->transform().position();
  const float before = crank->transform().localEulerAngles().z;
  glm::vec2 centre = player.ToScreen(hub);
  float radius = glm::distance(centre, player.ToScreen(hub + glm::vec3(0, 1, 0)));
  Object* bucket = InStage(player, "Winch/Bucket");
  const float low = bucket->transform().position().y;
  // Round and round, clockwise, a turn every second and a half, until the bucket is up.
  player.Press(centre + glm::vec2(0, radius));
  player.Frames(1);
  bool up = Shown(InStage(player, "Drawn Story/Next"));
  for (int step = 1; step <= 24 * 12 && !up; ++step) {
    float angle = 1.5708f - 6.2832f * float(step) / 24;
    player.MoveTo(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    player.Wait(1.5 / 24);
    if (step == 12 && !up) {
      if (std::abs(crank->transform().localEulerAngles().z - before) < 30)
        return player.Fail("a finger circling the crank's hub did not turn it");
      player.Shot("well-crank-turned");
    }
    up = Shown(InStage(player, "Drawn Story/Next"));
  }
  player.Release();
  if (!up) return player.Fail("twelve turns of the crank did not wind the bucket up");
  if (bucket->transform().position().y < low + 0.3f) return player.Fail("the bucket did not rise");
  if (!ReadIfOpen(player, "Drawn Story", 3, "well-drawn")) return;
  // Abraham gives thanks, and the story goes on; opened on its own, the scene stays.
  if (!ReadNarration(player, "Abraham Thanks", 2, "well-abraham")) return;
  player.Wait(1.5);
  if (StageName(player) != "Well")
    return player.Say("the bucket is up, Abraham gives thanks, and the story goes on");
  // The dial held the robin while it turned; now Abraham can be tapped and heard, once the bars that the
  // scene's end blinks are open again.
  player.Wait(1);
  if (!player.WaitFor([&] { return BarsOpen(player); }, 5, "the bars to open after the well was drawn"))
    return;
  player.Wait(0.5);
  Object* abraham = InStage(player, "Abraham");
  if (!abraham) return player.Fail("Abraham is not by the well");
  player.Tap(player.ToScreen(abraham->transform().position() + glm::vec3(0, 1.8f, 0)));
  if (!ReadNarration(player, "Abraham Speaks", 2, "well-abraham-tapped")) return;
  player.Say("the stones are off the well and home, and the bucket is wound up");
}

}  // namespace kavel::dev
