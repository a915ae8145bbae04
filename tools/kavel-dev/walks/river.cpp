// The river, opened on its own: the story is read, then the basket drifts down the Nile and the walk
// steers it round the whirlpools as a child would, by taps above or below the basket and now and then a
// swipe: when a whirlpool lies ahead in the basket's way, it pushes the basket towards whichever side of
// the whirlpool is nearer. At the east end Pharaoh's daughter finds the basket, and the story goes on.
//
// The walk looks at where the basket and the whirlpools are and acts only by touch.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/sound/audio_source.h"
#include "engine/states/state_machine.h"
#include "kavel-dev/walks/common.h"

namespace kavel::dev {
namespace {

constexpr float kAhead = 3.2f;       ///< world units ahead of the basket that the walk watches
constexpr float kPassed = 1.3f;      ///< world units behind the basket where a whirlpool can still catch it
constexpr float kBerth = 0.95f;      ///< world units above or below a whirlpool's eye that pass it by
constexpr double kTouchGap = 0.5;    ///< seconds between the walk's touches
constexpr double kSlowPress = 0.45;  ///< seconds: a slow press, longer than a quick tap
constexpr float kTop = -0.25f, kBottom = -3.0f;  ///< world y: the lane the basket may float in

std::string StoryState(Player& player) { return walk::MachineState(player, "Story"); }

}  // namespace

KAVEL_WALK_FROM("river", river, "river") {
  using namespace walk;
  if (!EnterStage(player, "", "river-start")) return;
  if (StageName(player) != "Nile") return player.Fail("the river scene shows " + StageName(player));
  if (!ReadNarration(player, "Arrive Story", 2, "river-arrive")) return;

  Object* basket = InStage(player, "Basket");
  Object* whirlpools = InStage(player, "Whirlpools");
  if (!basket || !whirlpools) return player.Fail("there is no basket or no whirlpool");
  // A child's first touch is often a slow press: held longer than a quick tap, and without moving, it
  // still pushes the basket once the steering has begun.
  if (!player.WaitFor([&] { return InStage(player, "Steering") != nullptr; }, 5, "the steering to begin"))
    return;
  player.Press(player.ToScreen(basket->transform().position() + glm::vec3(1, 2, 0)));
  player.Wait(kSlowPress);
  player.Release();
  if (!player.WaitFor([&] { return InStage(player, "Steering/Touched") != nullptr; }, 0.5,
                      fmt::format("a press of {} s above the basket to push it", kSlowPress)))
    return;
  // The pitches the splash of a push has played at: each push splashes a little differently.
  std::set<float> pitches;
  auto* splash = InStage(player, "Sounds/Splash")
                     ? InStage(player, "Sounds/Splash")->GetComponent<AudioSource>()
                     : nullptr;
  if (!splash) return player.Fail("the river has no splash");
  int touches = 0, swipes = 0;
  double lastTouch = -1;
  float lastX = basket->transform().position().x;
  int thrownBack = 0;
  bool pictured = false;
  if (!player.WaitFor(
          [&] {
            const glm::vec2 at(basket->transform().position());
            pitches.insert(splash->pitch);
            if (at.x < lastX - 0.05f) ++thrownBack;  // moving upstream: a whirlpool caught it
            lastX = at.x;
            // Where the basket should float: clear of the whirlpools it is passing or coming to, the nearest
            // first; one further on counts only while the basket can still be clear of them all.
            std::vector<std::pair<float, float>> coming;  // (how far ahead, eye's height)
            for (Object* w : whirlpools->Children()) {
              const glm::vec2 eye(w->transform().position());
              const float ahead = eye.x - at.x;
              if (ahead > -kPassed && ahead < kAhead) coming.emplace_back(ahead, eye.y);
            }
            std::sort(coming.begin(), coming.end());
            std::vector<float> lane;
            for (float y = kBottom; y <= kTop; y += 0.05f) lane.push_back(y);
            for (const auto& [ahead, eyeY] : coming) {
              std::vector<float> clear;
              for (float y : lane)
                if (std::abs(y - eyeY) >= kBerth) clear.push_back(y);
              if (clear.empty()) break;
              lane = clear;
            }
            float want = lane.front();  // the nearest clear height
            for (float y : lane)
              if (std::abs(y - at.y) < std::abs(want - at.y)) want = y;
            if (std::abs(want - at.y) > 0.3f && player.Elapsed() - lastTouch > kTouchGap) {
              const glm::vec2 from = player.ToScreen(glm::vec3(at.x + 1.5f, at.y, 0));
              const float dir = want > at.y ? 1.f : -1.f;
              if (touches % 4 == 3) {
                // A swipe up or down, anywhere.
                player.Drag(from, from + glm::vec2(0, dir * 120), 0.12);
                ++swipes;
              } else {
                player.Tap(player.ToScreen(glm::vec3(at.x + 1, at.y + dir * 2, 0)));
              }
              lastTouch = player.Elapsed();
              ++touches;
            }
            if (!pictured && at.x > 0.3f) {
              player.Shot("river-steer");
              pictured = true;
            }
            return StoryState(player) == "Found";
          },
          60, "the basket to reach Pharaoh's daughter"))
    return;
  player.Say("steered with " + std::to_string(touches) + " touches (" + std::to_string(swipes) +
             " swipes), thrown back " + std::to_string(thrownBack) + " frames");
  if (touches < 3 || swipes < 1) return player.Fail("the basket was hardly steered");
  if (pitches.size() < 3)
    return player.Fail(
        fmt::format("the splashes of {} pushes played at {} pitches", touches + 1, pitches.size()));
  if (!ReadNarration(player, "Found Story", 2, "river-found")) return;
  if (!ReadNarration(player, "Sister Story", 2, "river-sister")) return;
  player.WaitFor([&] { return StoryState(player) == "Going On"; }, 3, "the story to go on");
}

}  // namespace kavel::dev
