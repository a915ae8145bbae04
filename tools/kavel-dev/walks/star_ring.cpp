// The star ring, opened on its own: the welcome is read, a hand shows the first slide, and the walk lingers
// until it is told again what to do. It then slides a light the wrong way, onto another's place, which
// stays dark; pushes a second light against it, which is held back, both shaking, and goes back. Then it
// looks at the ring and slides the lights home one point at a time, the shortest way it can find from
// wherever they are, each place glowing as its light comes, until all four shine and the promise is told.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>

#include "kavel-dev/walks/common.h"
#include "puzzles/ring/lever_puzzle_v3.h"
#include "puzzles/ring/slot_v3.h"
#include "puzzles/ring/token_v3.h"

namespace kavel::dev {
namespace {

constexpr int kPoints = 8;
/// The lights by team, and the place of each: the stage puts team t's place on point kHome[t].
constexpr const char* kLights[] = {"Board/Lights/Gold", "Board/Lights/Blue", "Board/Lights/Rose",
                                   "Board/Lights/Green"};
constexpr std::array<int, 4> kHome{5, 3, 1, 7};
using Ring = std::array<int, 4>;

TokenV3* Light(Player& player, int team) {
  Object* o = walk::InStage(player, kLights[team]);
  return o ? o->GetComponent<TokenV3>() : nullptr;
}

LeverPuzzleV3* Board(Player& player) {
  Object* o = walk::InStage(player, "Board");
  return o ? o->GetComponent<LeverPuzzleV3>() : nullptr;
}

/// Every light resting on a point, and none gliding: where they are, or nothing while one moves.
bool Settled(Player& player, Ring& at) {
  for (int t = 0; t < 4; ++t) {
    TokenV3* light = Light(player, t);
    if (!light || !light->PARStateIdentified || light->Gliding()) return false;
    at[t] = light->currentRestingPoint;
  }
  return true;
}

glm::vec2 PointOnScreen(Player& player, int point) {
  Object* ring = walk::InStage(player, "Board/Ring");
  auto* spline = ring ? ring->GetComponent<Spline>() : nullptr;
  return spline ? player.ToScreen(spline->PointPosition(point)) : glm::vec2(0);
}

/// The first step (light, point it goes to) of a shortest way home, lights moving a point at a time onto
/// free points; {-1, -1} when there is none or they are home.
std::pair<int, int> NextStep(const Ring& from) {
  std::map<Ring, std::pair<int, int>> first;
  std::deque<Ring> queue{from};
  first[from] = {-1, -1};
  while (!queue.empty()) {
    Ring r = queue.front();
    queue.pop_front();
    if (r == kHome) return first[r];
    for (int t = 0; t < 4; ++t) {
      for (int step : {1, kPoints - 1}) {
        int to = (r[t] + step) % kPoints;
        if (std::find(r.begin(), r.end(), to) != r.end()) continue;
        Ring next = r;
        next[t] = to;
        if (first.count(next)) continue;
        first[next] = r == from ? std::make_pair(t, to) : first[r];
        queue.push_back(next);
      }
    }
  }
  return {-1, -1};
}

float FillOf(Player& player, const char* place) {
  Object* o = walk::InStage(player, std::string("Board/Places/") + place);
  auto* slot = o ? o->GetComponent<Slotv3>() : nullptr;
  return slot && !slot->fillMaterials.empty() ? slot->fillMaterials[0]->GetFloat("_FillAmount") : -1;
}

/// Slides the light on `from` to the neighbouring point `to` as a finger would, and waits for the ring to
/// settle.
bool Slide(Player& player, int from, int to, const std::string& what) {
  player.Drag(PointOnScreen(player, from), PointOnScreen(player, to), 0.45);
  Ring at{};
  return player.WaitFor([&] { return Settled(player, at); }, 2, what);
}

/// Slides like Slide, but halfway along a second finger lands on the empty sky and stays down until the
/// slide is over, as a hand resting on the screen would: the light goes on with the first finger.
bool SlideWithStrayFinger(Player& player, int from, int to, const std::string& what) {
  const glm::vec2 a = PointOnScreen(player, from), b = PointOnScreen(player, to);
  const glm::vec2 sky = player.ToScreen({-6.5f, 3.6f, 0});
  player.Press(a);
  for (int i = 1; i <= 12; ++i) {
    if (i == 6) player.Press(sky, 1);
    player.MoveTo(a + (b - a) * (float(i) / 12));
    player.Frames(2);
  }
  player.Release();
  player.Frames(2);
  player.Release(1);
  Ring at{};
  return player.WaitFor([&] { return Settled(player, at); }, 2, what);
}

}  // namespace

KAVEL_WALK_FROM("star-ring", star_ring, "star-ring") {
  using namespace walk;
  if (!EnterStage(player, "", "star-ring-start")) return;
  if (StageName(player) != "Star Ring") return player.Fail("the star ring scene shows " + StageName(player));
  const LeverPuzzleV3* found = Board(player);
  const bool solvedBefore = found && !found->inputAllowed;
  // It plays from whatever it finds: the welcome is read if it shows, and the prompts are waited for
  // while the ring is still to be solved.
  // A child who played first may have read some of the welcome already: what is left is read.
  if (InStage(player, "Welcome")) {
    if (!ReadIfOpen(player, "Welcome", kWalkSeconds, "star-ring-welcome")) return;
    if (InStage(player, "Welcome")) return player.Fail("the welcome never showed its arrow");
  }
  if (!ReadOpenNarrations(player)) return;
  if (InStage(player, "Playing")) {
    // The hand shows the first slide until a light moves; a child who waits is told again.
    if (InStage(player, "Playing/Hand")) {
      player.Wait(0.6);
      player.Shot("star-ring-hand");
    }
    // The lights wobble now and then, each in its own time: within two and a half seconds every one has
    // swelled or shrunk from its size by a few hundredths.
    std::array<float, 4> widest{};
    player.Within(
        [&] {
          bool all = true;
          for (int t = 0; t < 4; ++t) {
            if (Object* light = InStage(player, std::string(kLights[t]) + "/Light"))
              widest[t] = std::max(widest[t], std::abs(light->transform().localScale().x - 1));
            all = all && widest[t] >= 0.03f;
          }
          return all;
        },
        2.5);
    for (int t = 0; t < 4; ++t)
      if (widest[t] < 0.03f)
        return player.Fail(fmt::format("the light {} never wobbled (at most {:.3f})", kLights[t], widest[t]));
    player.Wait(4);
    if (!ReadNarration(player, "Playing/Hint", 1, "star-ring-hint")) return;
  }

  Ring at{};
  if (!player.WaitFor([&] { return Settled(player, at); }, 2, "the lights to rest on the ring")) return;
  LeverPuzzleV3* board = Board(player);
  if (!board) return player.Fail("the ring has no board");

  // A wrong way first, when the lights stand where the story puts them: the rose light slid back onto the
  // green light's place, which stays dark; then the green light pushed against it is held back, both
  // shake, and it goes back to its point.
  if (at == Ring{4, 2, 0, 6}) {
    if (!Slide(player, 0, 7, "the rose light to rest on the green place")) return;
    Settled(player, at);
    if (at[2] != 7) return player.Fail(fmt::format("the rose light went to {}, not 7", at[2]));
    player.Wait(1.1);
    if (FillOf(player, "Green Place") != 0) return player.Fail("the green place glows for the rose light");
    if (InStage(player, "Playing/Hand/Pointer"))
      return player.Fail("the hand still shows after a light moved");
    glm::vec2 green = PointOnScreen(player, 6), rose = PointOnScreen(player, 7);
    player.Press(green);
    for (int i = 1; i <= 10; ++i) {
      player.MoveTo(green + (rose - green) * (0.09f * float(i)));
      player.Frames(2);
    }
    TokenV3* greenLight = Light(player, 3);
    TokenV3* roseLight = Light(player, 2);
    if (!greenLight->IsShaking() || !roseLight->IsShaking())
      return player.Fail("the lights did not shake when one was pushed against the other");
    player.Shot("star-ring-held-back");
    player.Release();
    if (!player.WaitFor([&] { return Settled(player, at); }, 2, "the green light to go back")) return;
    if (at[3] != 6 || at[2] != 7) return player.Fail("the green light passed the rose one");
    player.Say("a light pushed against another was held back and went back");
  }

  // Home, the shortest way from wherever the lights are.
  int moves = 0;
  while (board->inputAllowed) {
    if (!player.WaitFor([&] { return Settled(player, at); }, 2, "the lights to rest")) return;
    auto [team, to] = NextStep(at);
    if (team < 0) return player.Fail("the lights are home but the ring is not solved");
    if (++moves > 30) return player.Fail("the lights did not come home in 30 slides");
    // The first slide home is made with a second finger resting on the sky, which must not drop it.
    const std::string what = fmt::format("light {} to settle on point {}", team, to);
    if (!(moves == 1 ? SlideWithStrayFinger(player, at[team], to, what) : Slide(player, at[team], to, what)))
      return;
    if (!Settled(player, at) || at[team] != to)
      return player.Fail(fmt::format("light {} did not go to point {}{}", team, to,
                                     moves == 1 ? " with a second finger resting on the sky" : ""));
    if (moves == 1) player.Say("a second finger on the sky did not drop the light being slid");
    if (moves == 3) player.Shot("star-ring-halfway");
  }
  player.Say(fmt::format("all four lights came home in {} slides", moves));
  if (!player.WaitFor(
          [&] {
            for (const char* place : {"Gold Place", "Blue Place", "Rose Place", "Green Place"})
              if (FillOf(player, place) < 1) return false;
            return true;
          },
          2, "every place to glow"))
    return;
  player.Shot("star-ring-glowing");

  // Won: the lights take no finger any more.
  Settled(player, at);
  player.Drag(PointOnScreen(player, at[0]), PointOnScreen(player, (at[0] + 1) % kPoints), 0.4);
  player.Wait(0.5);
  Ring after{};
  if (!Settled(player, after) || after != at) return player.Fail("a light moved after the ring was solved");

  // The promise is told once the ring is solved (unless it was told before the walk came).
  if ((!solvedBefore || InStage(player, "Promise")) &&
      !ReadNarration(player, "Promise", 3, "star-ring-promise"))
    return;
  player.Wait(0.5);
  player.Shot("star-ring-end");
}

}  // namespace kavel::dev
