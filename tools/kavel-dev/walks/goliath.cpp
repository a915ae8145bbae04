// The giant, opened on its own: the welcome is read, and the battle wakes on the next bar of the
// valley's music. The walk first does nothing, as a child who has not understood yet: the giant's grey
// boasts come down the path David stands on and sit him down in the grass, a golden ring shows where each
// true word will land, and after the second fall the hint is told. Then it plays as a child who reacts to
// what it sees a little late (--reaction): it steps off a path that a boast is coming down, and stands in
// the ring of a golden word when no boast will reach that path first. Four true words in a row and the
// stone flies: the walk sees the sword break on the rock and the giant fall back, and reads the end.
//
// "goliath-fall" is a child who keeps being knocked down: it stands still through six falls, sees the
// battle grow easier (the words come down more slowly, and truths come more often), and then plays and
// wins as the first walk does.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/text/text_mesh.h"
#include "kavel-dev/walks/common.h"
#include "minigames/battle/david_vs_goliath_battle.h"

namespace kavel::dev {
namespace {

constexpr int kLanes = 4;
/// Game seconds of playing in which a child who plays wins, at the most.
constexpr double kPlaySeconds = 150;
/// A boast this much later than a truth on the same path still leaves time to step off after the catch.
constexpr double kSafeAfterTruth = 0.6;

DavidVsGoliathBattle* Battle(Player& player) {
  Object* o = walk::InStage(player, "Battle");
  return o ? o->GetComponent<DavidVsGoliathBattle>() : nullptr;
}

/// The path David stands at the foot of, by where he is; -1 while he is between two.
int DavidLane(Player& player) { return walk::LaneAt(player, "David", "Paths/Path", kLanes); }

/// Whether the giant's mouth shows open in a shout.
bool Shouting(Player& player) {
  Object* mouth = walk::InStage(player, "Giant/Body/Figure/Head/Mouth");
  auto* r = mouth ? mouth->GetComponent<SpriteRenderer>() : nullptr;
  return r && r->color.w > 0.9f;
}

bool Down(Player& player) {
  Object* o = walk::InStage(player, "Battle Story");
  return o && o->GetComponent<StateMachine>()->CurrentState() == "FallenState";
}

/// What a child sees coming down the paths: for each path, the seconds until the first boast and the
/// first golden word showing on it reach its foot (infinity for none), judged by how far each has to go.
struct Sight {
  double lie[kLanes];
  double truth[kLanes];
  int ringLane = -1;  ///< the path whose golden ring shows
};

Sight Look(Player& player) {
  Sight s;
  for (int lane = 0; lane < kLanes; ++lane)
    s.lie[lane] = s.truth[lane] = std::numeric_limits<double>::infinity();
  DavidVsGoliathBattle* game = Battle(player);
  Object* apex = walk::InStage(player, "Apex");
  if (!game || !apex) return s;
  // Words come down at one pace, the whole path in the battle's bar-line journey; a golden word takes what
  // is left of it after its note's flight.
  for (const LyreWordInFlight& w : game->wordsInFlight) {
    const text::TextMesh* word = w.word.get();
    if (!word || word->text.empty() || w.lane < 0 || w.lane >= kLanes) continue;
    const glm::vec3 end = game->LaneEnd(w.lane);
    const float length = glm::distance(apex->transform().position(), end);
    const float left = glm::distance(word->transform().position(), end) / length;
    const bool golden = word->object().Name().starts_with("Truth");
    const double journey = golden ? game->barLineDuration - 1 : game->barLineDuration;
    double& first = golden ? s.truth[w.lane] : s.lie[w.lane];
    first = std::min(first, left * journey);
  }
  for (int lane = 0; lane < kLanes; ++lane)
    if (walk::InStage(player, "Rings/Ring " + std::to_string(lane))) s.ringLane = lane;
  return s;
}

/// Where a child who has understood wants David: in a golden word's path when no boast reaches it
/// first, else off the path of any boast, as near as may be; -1 when he may stay.
int WantedLane(Player& player) {
  const int at = DavidLane(player);
  if (at < 0) return -1;
  const Sight s = Look(player);
  int best = -1;
  double soonest = std::numeric_limits<double>::infinity();
  for (int lane = 0; lane < kLanes; ++lane)
    if (s.truth[lane] < soonest && s.lie[lane] > s.truth[lane] + kSafeAfterTruth) {
      soonest = s.truth[lane];
      best = lane;
    }
  if (best >= 0) return best == at ? -1 : best;
  if (std::isinf(s.lie[at])) return -1;
  // The path whose first boast is furthest off; the nearer one of two alike.
  double furthest = s.lie[at];
  for (int step = 1; step < kLanes; ++step)
    for (int lane : {at - step, at + step})
      if (lane >= 0 && lane < kLanes && s.lie[lane] > furthest + 0.2) {
        furthest = s.lie[lane];
        best = lane;
      }
  return best;
}

/// Touches the grass at the foot of a path, and sees David step across to it.
bool TapPath(Player& player, int lane) {
  Object* tap = walk::InStage(player, "Play/Path Taps/Tap " + std::to_string(lane));
  if (!tap) {
    player.Fail("no way to touch path " + std::to_string(lane));
    return false;
  }
  player.Tap(player.ToScreen(tap->transform().position() + glm::vec3(0, -0.4f, 0)));
  return player.WaitFor([&] { return DavidLane(player) == lane; }, 0.6,
                        "David to step to path " + std::to_string(lane));
}

/// Plays until the stone flies: steps aside from the boasts and catches the golden words.
bool PlayToWin(Player& player, const std::string& prefix) {
  using namespace walk;
  const double until = player.Elapsed() + kPlaySeconds;
  bool pictured = false;
  while (!InStage(player, "Victory")) {
    if (InStage(player, "Hint") && !ReadIfOpen(player, "Hint")) return false;
    if (player.Elapsed() > until) {
      player.Fail("the giant still stands after playing a long while");
      return false;
    }
    int lane = -1;
    if (!player.Within(
            [&] {
              if (InStage(player, "Victory") || InStage(player, "Hint") || Down(player)) return true;
              lane = WantedLane(player);
              return lane >= 0;
            },
            4)) {
      if (player.Failed()) return false;
      continue;
    }
    if (InStage(player, "Victory") || InStage(player, "Hint") || lane < 0) continue;
    if (Down(player)) {
      player.WaitFor([&] { return !Down(player); }, 4, "David to get up again");
      continue;
    }
    if (!pictured && Look(player).ringLane >= 0) {
      player.Shot(prefix + "-words");
      pictured = true;
    }
    if (!TapPath(player, lane)) return false;
  }
  return true;
}

bool Intro(Player& player) {
  using namespace walk;
  if (!EnterStage(player, "", "goliath-start")) return false;
  if (StageName(player) != "Goliath") {
    player.Fail("the giant's scene shows " + StageName(player));
    return false;
  }
  if (!ReadNarration(player, "Intro", 2, "goliath-intro")) return false;
  return player.WaitFor([&] { return Battle(player) != nullptr; }, 4,
                        "the battle to wake on a bar of the music");
}

/// Doing nothing: the boasts sit David down; the ring shows where the golden words land; after `falls`
/// falls (the hint told after every second) the walk goes on.
bool StandStill(Player& player, int falls, const std::string& prefix) {
  using namespace walk;
  bool ringSeen = false, hintSeen = false, shoutSeen = false;
  for (int fallen = 0; fallen < falls;) {
    if (!player.WaitFor(
            [&] {
              ringSeen = ringSeen || Look(player).ringLane >= 0;
              if (!shoutSeen && Shouting(player)) {
                shoutSeen = true;
                player.Shot(prefix + "-shout");
              }
              return Down(player);
            },
            20, "a boast to reach David where he stands"))
      return false;
    ++fallen;
    if (fallen == 1) player.Shot(prefix + "-fallen");
    player.Say("knocked down " + std::to_string(fallen) + " times");
    if (!player.WaitFor([&] { return !Down(player); }, 4, "David to get up again")) return false;
    // Told after every second fall; a fall while it is read is not counted.
    if (InStage(player, "Hint")) {
      if (!ReadIfOpen(player, "Hint", 1, hintSeen ? "" : prefix + "-hint")) return false;
      hintSeen = true;
    }
  }
  if (!hintSeen) {
    player.Fail("no hint after " + std::to_string(falls) + " falls");
    return false;
  }
  if (!ringSeen) {
    player.Fail("no golden ring showed where a true word would land");
    return false;
  }
  return true;
}

bool Finish(Player& player, const std::string& prefix) {
  using namespace walk;
  player.Say("four true words in a row: the stone flies");
  player.Wait(1.6);
  player.Shot(prefix + "-stone");
  if (!player.WaitFor([&] { return InStage(player, "Broken Sword") != nullptr; }, 5,
                      "the sword to break on the rock"))
    return false;
  player.Wait(0.3);
  player.Shot(prefix + "-sword");
  Object* giant = InStage(player, "Giant");
  // He hits the ground, and the view shakes with the thud and comes to rest where it stood.
  Object* view = player.Find("Main Camera");
  if (!view) return player.Fail("there is no main camera"), false;
  const glm::vec2 rest(view->transform().position());
  float shook = 0;
  auto watchView = [&] {
    shook = std::max(shook, glm::distance(glm::vec2(view->transform().position()), rest));
  };
  if (!player.WaitFor(
          [&] {
            watchView();
            return giant && std::remainder(giant->transform().eulerAngles().z, 360.f) < -60;
          },
          6, "the giant to fall back"))
    return false;
  player.Shot(prefix + "-fallen-giant");
  player.Within([&] { return watchView(), false; }, 2.5);
  player.Say(fmt::format("the view shook {:.2f} world units as the giant fell", shook));
  if (shook < 0.05f) return player.Fail("the view did not shake as the giant hit the ground"), false;
  if (glm::distance(glm::vec2(view->transform().position()), rest) > 0.01f)
    return player.Fail("the view did not come to rest after the giant's fall"), false;
  if (!player.WaitFor([&] { return InStage(player, "End") != nullptr; }, 6, "the story to be told"))
    return false;
  if (!ReadNarration(player, "End", 2, prefix + "-end")) return false;
  Object* story = InStage(player, "Story");
  if (!story || story->GetComponent<StateMachine>()->CurrentState() != "Done") {
    player.Fail("the story did not go on after the end was told");
    return false;
  }
  return true;
}

}  // namespace

KAVEL_WALK_FROM("goliath", goliath, "goliath") {
  if (!Intro(player)) return;
  if (!StandStill(player, 2, "goliath")) return;
  if (!PlayToWin(player, "goliath")) return;
  Finish(player, "goliath");
}

KAVEL_WALK_FROM("goliath-fall", goliath_fall, "goliath") {
  if (!Intro(player)) return;
  DavidVsGoliathBattle* game = Battle(player);
  const float journey = game->barLineDuration;
  const int between = game->liesBetweenTruths;
  if (!StandStill(player, 6, "goliath-fall")) return;
  game = Battle(player);
  if (!(game->barLineDuration > journey + 0.4f && game->liesBetweenTruths < between))
    return player.Fail("six falls and the battle is no easier");
  player.Say("six falls, and the words come slower and the truths more often");
  if (!PlayToWin(player, "goliath-fall")) return;
  Finish(player, "goliath-fall");
}

}  // namespace kavel::dev
