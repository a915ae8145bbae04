#pragma once
// What the monkey does, frame by frame: random taps, drags, holds, two-finger twists and pinches, swipes,
// resting fingers left by Ctrl-clicks, turns of the device and trips to the background, drawn from its
// own seeded source (not the game's), so that one seed gives the same touches whatever the game does.
// Some taps and drags are aimed: where they land is chosen when they start, among the things that can be
// touched then (a child's finger goes for what it sees), by a number drawn with the plan, so one seed and
// one game still give one run.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/events.h"

namespace kavel::dev::monkey {

/// One frame of the plan: the events pushed before the frame runs.
struct Frame {
  std::vector<platform::PointerEvent> pointers;
  /// For each pointer event: 0, or the aim of the stroke it belongs to (the same for all its events).
  std::vector<uint32_t> aims;
  std::vector<platform::AppEvent> app;
  glm::ivec2 resize{0};  ///< a new screen size, or 0 0
  double seconds = 0;    ///< how long this frame lasts, in seconds; 0 is the usual 1 / fps
};

/// How many of each action the plan holds, for the report.
struct Counts {
  int taps = 0, drags = 0, holds = 0, twoFinger = 0, swipes = 0, resting = 0, turns = 0, pauses = 0;
  int aimed = 0;  ///< of the taps and drags, those aimed at something that can be touched
  /// Laid over the plan by Roughen: single fingers that come down beside the others and rest, palms of
  /// three, and frames far longer than the rest.
  int extraFingers = 0, palms = 0, longFrames = 0;
  int Touches() const { return taps + drags + holds + twoFinger + swipes + resting + extraFingers + palms; }
};

/// The screen shapes a turn picks from: landscape from 4:3 to 21:9.
inline const std::vector<glm::ivec2>& Shapes() {
  static const std::vector<glm::ivec2> shapes = {{960, 720}, {1280, 720}, {1560, 720}, {1680, 720}};
  return shapes;
}

/// The plan for `frames` frames at `fps` on a screen of `size` pixels.
inline std::vector<Frame> Plan(uint64_t seed, int frames, int fps, glm::ivec2 size,
                               Counts* counts = nullptr) {
  std::mt19937_64 rng(seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto seconds = [&](double lo, double hi) { return std::max(1, int(uniform(lo, hi) * fps + 0.5)); };
  std::vector<Frame> plan(size_t(std::max(frames, 0)));
  Counts c;
  glm::ivec2 screen = size;
  // Two numbers drawn for one thing are drawn one statement at a time: the order in which a call's
  // arguments are worked out differs between compilers and processors (x86-64 takes the last first,
  // ARM the first), and one seed must give one plan on every machine. The order is the one the plans
  // have always had, the second coordinate drawn first.
  auto offset = [&](double reach) {
    double y = uniform(-reach, reach);
    return glm::vec2(uniform(-reach, reach), y);
  };
  auto point = [&] {
    // Within the screen, a little in from its edges, where people touch.
    double y = uniform(0.03, 0.97) * screen.y;
    return glm::vec2(uniform(0.03, 0.97) * screen.x, y);
  };
  // Every touch lands on the screen it is made on.
  auto push = [&](int at, int id, platform::PointerPhase phase, glm::vec2 p, bool ctrl = false,
                  uint32_t aim = 0) {
    p = glm::clamp(p, glm::vec2(0), glm::vec2(screen));
    if (at < int(plan.size())) {
      plan[size_t(at)].pointers.push_back({id, phase, p, ctrl});
      plan[size_t(at)].aims.push_back(aim);
    }
  };
  // A finger pressed at `from`, moved evenly to `to` over `length` frames, let go there.
  auto stroke = [&](int at, int id, glm::vec2 from, glm::vec2 to, int length, uint32_t aim = 0) {
    push(at, id, platform::PointerPhase::Down, from, false, aim);
    for (int i = 1; i <= length; ++i)
      push(at + i, id, platform::PointerPhase::Move, from + (to - from) * (float(i) / float(length)), false,
           aim);
    push(at + length + 1, id, platform::PointerPhase::Up, to, false, aim);
    return at + length + 2;
  };
  // Half the taps and drags go for something; never 0, which is "not aimed".
  auto aim = [&] {
    uint32_t a = uniform(0, 1) < 0.5 ? uint32_t(rng() | 1u) : 0u;
    if (a) ++c.aimed;
    return a;
  };
  int at = 0;
  std::vector<glm::vec2> resting;
  while (at < int(plan.size())) {
    double roll = uniform(0, 1);
    // The mouse (0) or a touch (1): both make fingers.
    int id = uniform(0, 1) < 0.5 ? 0 : 1;
    if (roll < 0.32) {
      glm::vec2 p = point();
      glm::vec2 to = p + offset(3);
      uint32_t aimed = aim();
      at = stroke(at, id, p, to, seconds(0.02, 0.12), aimed);
      ++c.taps;
    } else if (roll < 0.50) {
      glm::vec2 from = point(), to = point();
      uint32_t aimed = aim();
      at = stroke(at, id, from, to, seconds(0.2, 1.2), aimed);
      ++c.drags;
    } else if (roll < 0.62) {
      glm::vec2 p = point();
      int length = seconds(0.5, 2.5);
      at = stroke(at, id, p, p + offset(4), length);
      ++c.holds;
    } else if (roll < 0.72) {
      // Two fingers about a middle: turning (a twist) and spreading or closing (a pinch).
      glm::vec2 mid = point();
      float r0 = float(uniform(0.05, 0.2) * screen.y), r1 = r0 * float(uniform(0.6, 1.6));
      float a0 = float(uniform(0, 6.2832)), turn = float(uniform(-2.5, 2.5));
      int length = seconds(0.4, 1.5);
      for (int f = 0; f < 2; ++f) {
        float side = f == 0 ? 0.f : 3.14159f;
        auto at_ = [&](float k) {
          float r = r0 + (r1 - r0) * k, a = a0 + side + turn * k;
          return mid + glm::vec2(std::cos(a), std::sin(a)) * r;
        };
        int start = at + f;  // the second finger follows a frame later, as hands do
        push(start, 11 + f, platform::PointerPhase::Down, at_(0));
        for (int i = 1; i <= length; ++i)
          push(start + i, 11 + f, platform::PointerPhase::Move, at_(float(i) / float(length)));
        push(start + length + 1, 11 + f, platform::PointerPhase::Up, at_(1));
      }
      at += length + 3;
      ++c.twoFinger;
    } else if (roll < 0.84) {
      glm::vec2 from = point();
      float a = float(uniform(0, 6.2832)), reach = float(uniform(0.15, 0.45) * screen.y);
      glm::vec2 to = glm::clamp(from + glm::vec2(std::cos(a), std::sin(a)) * reach, glm::vec2(2),
                                glm::vec2(screen) - 2.f);
      at = stroke(at, id, from, to, seconds(0.05, 0.18));
      ++c.swipes;
    } else if (roll < 0.88) {
      // A Ctrl-click leaves a finger resting; a later one may click a resting finger away.
      glm::vec2 p = resting.empty() || uniform(0, 1) < 0.6
                        ? point()
                        : resting[size_t(uniform(0, 0.999) * resting.size())];
      push(at, 0, platform::PointerPhase::Down, p, true);
      push(at + 2, 0, platform::PointerPhase::Up, p, true);
      resting.push_back(p);
      at += 3;
      ++c.resting;
    } else if (roll < 0.90) {
      screen = Shapes()[size_t(uniform(0, 0.999) * Shapes().size())];
      plan[size_t(at)].resize = screen;
      at += seconds(0.2, 0.5);
      ++c.turns;
    } else if (roll < 0.92) {
      plan[size_t(at)].app.push_back({platform::AppEventKind::Background, {}});
      int back = at + seconds(0.1, 0.6);
      if (back < int(plan.size())) plan[size_t(back)].app.push_back({platform::AppEventKind::Foreground, {}});
      at = back + 1;
      ++c.pauses;
    } else {
      at += seconds(0.1, 1.0);  // a look at the screen
    }
  }
  if (counts) *counts = c;
  return plan;
}

/// The ids of the fingers Roughen lays down: above any the plan uses, so that they never end its strokes.
inline constexpr int kFirstExtraFinger = 21;
/// The longest frame Roughen makes, in seconds: a phone that stalls.
inline constexpr double kLongestFrame = 1.0;

/// Lays rougher handling over a plan: now and then a finger comes down beside whatever the others do and
/// rests there a while, trembling a pixel or two (a thumb on the edge of the phone), or a palm puts three
/// down at once; and now and then a frame lasts up to a second. It draws from a source of its own, so the
/// plan's own touches stay what they are for the seed, with or without it.
inline void Roughen(uint64_t seed, std::vector<Frame>& plan, int fps, glm::ivec2 size,
                    Counts* counts = nullptr) {
  std::mt19937_64 rng(seed ^ 0x9d2c5680a1b2c3d4ull);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto frames = [&](double lo, double hi) { return std::max(1, int(uniform(lo, hi) * fps + 0.5)); };
  // The screen each frame is on, as the plan's turns leave it.
  std::vector<glm::ivec2> screens(plan.size(), size);
  for (size_t i = 0; i < plan.size(); ++i) {
    if (plan[i].resize != glm::ivec2(0)) size = plan[i].resize;
    screens[i] = size;
  }
  auto push = [&](int at, int id, platform::PointerPhase phase, glm::vec2 p) {
    if (at >= int(plan.size())) return;
    glm::vec2 screen(screens[size_t(at)]);
    plan[size_t(at)].pointers.push_back({id, phase, glm::clamp(p, glm::vec2(0), screen), false});
    plan[size_t(at)].aims.push_back(0);
  };
  auto point = [&](int at) {
    glm::vec2 screen(screens[size_t(std::min<int>(at, int(plan.size()) - 1))]);
    double x = uniform(0.03, 0.97);
    return glm::vec2(float(x) * screen.x, float(uniform(0.03, 0.97)) * screen.y);
  };
  // A finger resting from `at` for `length` frames, with a tremble every few frames.
  auto rest = [&](int at, int id, glm::vec2 p, int length) {
    push(at, id, platform::PointerPhase::Down, p);
    for (int i = 4; i < length; i += 4) {
      double dx = uniform(-1.5, 1.5);
      push(at + i, id, platform::PointerPhase::Move, p + glm::vec2(float(dx), float(uniform(-1.5, 1.5))));
    }
    push(at + length, id, platform::PointerPhase::Up, p);
  };
  Counts c = counts ? *counts : Counts();
  if (!plan.empty()) {
    // One thumb or one palm at a time, a few seconds apart.
    for (int at = frames(1, 8); at < int(plan.size()); at += frames(1, 12)) {
      if (uniform(0, 1) < 0.6) {
        int length = frames(0.5, 4);
        rest(at, kFirstExtraFinger, point(at), length);
        at += length + 1;
        ++c.extraFingers;
      } else {
        glm::vec2 palm = point(at);
        float spread = float(0.08 * screens[size_t(at)].y);
        int length = frames(0.3, 2);
        for (int k = 0; k < 3; ++k) {
          double a = uniform(0, 6.2832);
          glm::vec2 p = palm + glm::vec2(std::cos(a), std::sin(a)) * spread;
          rest(at + k / 2, kFirstExtraFinger + 1 + k, p, length);
        }
        at += length + 2;
        ++c.palms;
      }
    }
    for (int at = frames(2, 20); at < int(plan.size()); at += frames(5, 40)) {
      plan[size_t(at)].seconds = uniform(0.1, kLongestFrame);
      ++c.longFrames;
    }
  }
  if (counts) *counts = c;
}

/// Moves aimed strokes onto their targets as they happen. At an aimed stroke's first event the targets
/// are asked for (screen points, in a stable order) and the stroke picks one by its aim; every event of
/// the stroke is then moved by the same amount, so a drag keeps its length and way, and stays on the
/// screen. With no target the stroke lands where it was planned.
class Aimer {
 public:
  /// `frame`'s pointer events, aimed; `targets` is called only when an aimed stroke starts.
  template <class Targets>
  std::vector<platform::PointerEvent> Aim(const Frame& frame, glm::ivec2 screen, Targets&& targets) {
    std::vector<platform::PointerEvent> out = frame.pointers;
    for (size_t i = 0; i < out.size(); ++i) {
      uint32_t a = i < frame.aims.size() ? frame.aims[i] : 0;
      if (a == 0) continue;
      platform::PointerEvent& e = out[i];
      if (e.phase == platform::PointerPhase::Down) {
        std::vector<glm::vec2> points = targets();
        shift_[a] = points.empty() ? glm::vec2(0) : points[a % points.size()] - e.position;
      }
      auto it = shift_.find(a);
      if (it == shift_.end()) continue;
      e.position = glm::clamp(e.position + it->second, glm::vec2(0), glm::vec2(screen));
      if (e.phase == platform::PointerPhase::Up) shift_.erase(it);
    }
    return out;
  }

 private:
  std::map<uint32_t, glm::vec2> shift_;
};

}  // namespace kavel::dev::monkey
