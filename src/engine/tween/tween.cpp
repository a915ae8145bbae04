/*
 * Runs tweens and sequences, each a slot in the parallel tables `hot_` and `cold_`; a handle is a
 * slot index with a generation. The makers fill a slot through Make, the handle's setters adjust
 * it, and Run advances it by FastStep or Goto. Goto calls Start once the delay is over, to read
 * the start value, then Apply writes the current value. Sequences step their children through
 * SequenceMove, and Finish frees a slot before calling back. Game code reached on the way may make
 * tweens and grow the tables, so references into them must be fetched again afterwards.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/event_list.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {

constexpr float kPi = 3.14159265358979f;
/// More loops than this crossed in one step (a huge frame on a short looped sequence) jump straight to
/// the last, so that a step never spins.
constexpr int kMaxLoopsPerStep = 4;

// Position and LocalPosition must stay first: FastStep recognises them by comparing enum values.
enum class Kind : uint8_t {
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  Scale,
  Value,
  Fade,
  Progress,
  PunchPosition,
  PunchRotation,
  PunchScale,
  ShakePosition,
  ShakeRotation,
  ShakeScale,
  Jump,
  Sequence,
};

// Kinds that write to an Object's transform. Start and Apply cast the target by this answer, so a
// new kind that needs no Object must be excluded here.
bool IsObjectKind(Kind k) {
  return k != Kind::Value && k != Kind::Fade && k != Kind::Progress && k != Kind::Sequence;
}
bool IsPunch(Kind k) { return k == Kind::PunchPosition || k == Kind::PunchRotation || k == Kind::PunchScale; }
bool IsShake(Kind k) { return k == Kind::ShakePosition || k == Kind::ShakeRotation || k == Kind::ShakeScale; }

// `owned` tells a callback made without an owner, which may run at any time, from one whose owner
// has since gone, which must not run.
struct Callback {
  ThingId owner;
  bool owned = false;
  std::function<void()> fn;
  explicit operator bool() const { return static_cast<bool>(fn); }
};

// Takes the callback by value, so it outlives the slot it came from even if that slot is reset
// while it runs. A std::exception is logged here and does not cut short the step for the other
// tweens.
void Call(Callback cb, const char* what) {
  if (!cb.fn) return;
  if (cb.owned && !FindThing(cb.owner)) return;
  try {
    cb.fn();
  } catch (const std::exception& e) {
    detail::LogCallbackError(what, e);
  }
}

// What every step reads: kept small and apart from the rest, so that many running tweens stay in cache.
struct Hot {
  ThingId target;
  ThingId owner;
  glm::vec4 start{0};
  glm::vec4 end{0};  ///< as given until the start; then the absolute end
  float delay = 0;
  float duration = 0;
  float elapsed = 0;    ///< seconds played, delay included
  float perSecond = 0;  ///< 1 / duration, once started (0 for a zero duration)
  float a = 0, b = 0;   ///< punch: vibrato, elasticity; jump: power, hops
  int loops = 1;
  uint32_t generation = 1;
  int32_t parent = -1;  ///< the sequence that drives it
  int32_t seqLoop = 0;  ///< sequences: the loop last played
  float seqPos = -1;    ///< sequences: position last played in that loop (-1: before the start)
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  Kind kind = Kind::Value;
  RotateMode rotateMode = RotateMode::Fast;
  bool alive = false;
  bool started = false;
  bool paused = false;
  bool relative = false;
  bool speedBased = false;
  bool from = false;
  bool unscaled = false;
  bool hasOwner = false;
  bool hasTarget = false;
};

// One entry of a sequence: a tween, or a callback when `generation` is 0. `at` is in seconds from
// the start of the sequence's loop.
struct Child {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0 for a callback
  float at = 0;
  Callback callback;
};

struct Cold {
  std::function<glm::vec4()> get;
  std::function<void(const glm::vec4&)> set;
  std::function<void(float)> progress;
  std::string id;
  Callback onComplete, onKill;
  std::vector<Child> children;
  float lastChildAt = 0;         ///< where Join puts the next tween
  std::vector<glm::vec3> shake;  ///< shake offsets, one per shake, made at the start
};

// Rewrites each angle of `to` as the equal angle within half a turn of `from`. From 350 to 10 the
// difference is -340, which becomes 20, so the result is 370 and the turn runs forwards through
// 360.
glm::vec3 ShortestEuler(glm::vec3 from, glm::vec3 to) {
  for (int i = 0; i < 3; ++i) {
    float d = std::fmod(to[i] - from[i], 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    to[i] = from[i] + d;
  }
  return to;
}

}  // namespace

// Owns the slots and steps them in the Tweens phase. `g_current` is how handles and makers reach
// it, so they work between Started and the destructor.
class TweenSystem final : public System {
 public:
  std::vector<Phase> Phases() const override { return {Phase::Tweens}; }
  void Started() override { g_current = this; }
  ~TweenSystem() override {
    if (g_current == this) g_current = nullptr;
  }
  void Run(Phase) override;

  static TweenSystem* Current() { return g_current; }

  Tween Make(Kind kind, ThingId target, float duration);
  // Null when the slot was freed or has been given to another tween since: the generation then
  // differs from the handle's.
  Hot* Find(Tween t) {
    if (t.index >= hot_.size()) return nullptr;
    Hot& h = hot_[t.index];
    return h.alive && h.generation == t.generation ? &h : nullptr;
  }
  Cold& cold(uint32_t i) { return cold_[i]; }
  Hot& hot(uint32_t i) { return hot_[i]; }
  size_t size() const { return hot_.size(); }

  /// Plays tween `i` to `elapsed` seconds (delay included). True when it has played to its end.
  bool Goto(uint32_t i, float elapsed);
  void Finish(uint32_t i, bool completed);
  void Complete(uint32_t i);
  void Rewind(uint32_t i);
  void Kill(uint32_t i, bool complete) { complete ? Complete(i) : Finish(i, false); }
  /// Starts a running tween over from its target's value now, towards `end`, with its time reset.
  void Restage(uint32_t i, glm::vec4 end) {
    Hot& h = hot_[i];
    h.end = end;
    // Cleared so that Start takes `end` as absolute and does not swap the ends. After a first
    // start `duration` holds seconds, and speedBased would make Start read it as a speed again.
    h.relative = h.from = h.speedBased = false;
    h.elapsed = h.delay;
    Start(i);
  }
  float SequenceLength(uint32_t i);
  /// Gone with its target or owner.
  bool Orphaned(const Hot& h) const {
    return (h.hasTarget && !FindThing(h.target)) || (h.hasOwner && !FindThing(h.owner));
  }
  template <class Fn>
  int ForEachTopLevel(Fn&& fn) {
    // Children are left out because their sequence answers for them. `fn` decides what counts
    // towards the result.
    int n = 0;
    for (uint32_t i = 0; i < hot_.size(); ++i)
      if (hot_[i].alive && hot_[i].parent < 0 && fn(i)) ++n;
    return n;
  }

 private:
  void Start(uint32_t i);
  /// The common case without a call: a started move or scale in its only loop, short of its end.
  static bool FastStep(Hot& h, float elapsed) {
    // An owner needs a lookup of its own and loops need the loop arithmetic, so tweens with either
    // go through Goto.
    if (!h.started || h.loops != 1 || h.hasOwner || h.kind > Kind::LocalPosition) return false;
    float f = (elapsed - h.delay) * h.perSecond;
    if (!(f < 1) || f < 0) return false;  // ends, rewinds or has no duration: the full path
    Thing* t = detail::LookupThing(h.target);
    if (!t) return false;
    h.elapsed = elapsed;
    // The default ease is computed in place, which saves the call to EaseValue for the commonest
    // tweens.
    float p = h.ease == Ease::OutQuad ? f * (2 - f) : EaseValue(h.ease, f);
    glm::vec3 v = glm::vec3(h.start) + (glm::vec3(h.end) - glm::vec3(h.start)) * p;
    Transform& tr = static_cast<Object*>(t)->transform();
    if (h.kind == Kind::Position) {
      tr.SetPosition(v);
    } else {
      tr.SetLocalPosition(v);
    }
    return true;
  }
  void Apply(uint32_t i, Thing* target, int loop, float frac);
  void SequenceTo(uint32_t i, int loop, float frac, bool done);
  void SequenceMove(uint32_t i, float to, bool callbacks);
  float LoopPosition(const Hot& h, int loop, float frac) const;
  void Free(uint32_t i);

  static inline TweenSystem* g_current = nullptr;
  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::vector<uint32_t> active_;  ///< top-level tweens, in the order they were made
  std::vector<uint32_t> free_;
  std::vector<uint32_t> pendingFree_;  ///< freed slots wait for the next step, so none is listed twice
};

KAVEL_SYSTEM(TweenSystem, 0);

namespace {
// For the makers, where a missing system is worth an error. The handle's methods go through HotOf,
// which stays silent.
TweenSystem* Sys() {
  TweenSystem* s = TweenSystem::Current();
  if (!s) log::Error("tween: no App is running");
  return s;
}
}  // namespace

// Takes a free slot or grows both tables together, since one index serves both. Growing moves the
// elements, so a Hot or Cold reference held across this call may dangle.
Tween TweenSystem::Make(Kind kind, ThingId target, float duration) {
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<uint32_t>(hot_.size());
    hot_.emplace_back();
    cold_.emplace_back();
  }
  // The generation survives the reset. Starting again from 1 would let old handles to this slot
  // match the new tween.
  uint32_t gen = hot_[i].generation;
  hot_[i] = Hot{};
  hot_[i].generation = gen;
  cold_[i] = Cold{};
  Hot& h = hot_[i];
  h.alive = true;
  h.kind = kind;
  h.target = target;
  h.hasTarget = static_cast<bool>(target);
  // A negative or not-a-number duration would make every later division meaningless.
  h.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  // The ease of a sequence bends its whole timeline, so it is linear unless SetEase asks for
  // something else.
  if (kind == Kind::Sequence) h.ease = Ease::Linear;
  active_.push_back(i);
  Tween t;
  t.index = i;
  t.generation = gen;
  return t;
}

// The new generation makes every handle to the tween stale at once. The slot itself goes to
// `pendingFree_` and is reused after the next step, so an index held during a step cannot turn
// into another tween.
void TweenSystem::Free(uint32_t i) {
  Hot& h = hot_[i];
  h.alive = false;
  // 0 is skipped on wrap-around because it marks a callback in a sequence's child list.
  if (++h.generation == 0) h.generation = 1;
  cold_[i] = Cold{};
  pendingFree_.push_back(i);
}

void TweenSystem::Run(Phase) {
  const Clock& c = app().clock();
  const size_t count = active_.size();  // tweens made during the step start at the next one
  for (size_t k = 0; k < count; ++k) {
    uint32_t i = active_[k];
    Hot& h = hot_[i];
    // A child stays listed here until the clean-up below, but its sequence drives it; stepping it
    // here too would advance it twice.
    if (!h.alive || h.parent >= 0) continue;
    if (h.paused) {
      // A paused tween plays no step, so no step would find its target gone: one paused (or rewound) as
      // its object is put away and then destroyed would hold its slot for the rest of the run.
      if (Orphaned(h)) Finish(i, false);
      continue;
    }
    float elapsed = h.elapsed + (h.unscaled ? c.unscaledDeltaTime : c.deltaTime);
    if (FastStep(h, elapsed)) continue;
    // Goto also ends a tween whose target or owner is gone; Finish then skips its completion.
    if (Goto(i, elapsed)) Finish(i, true);
  }
  // Must come before the freed slots are handed back: Make lists a reused slot anew, and an old
  // entry would step it twice a frame.
  std::erase_if(active_, [this](uint32_t i) { return !hot_[i].alive || hot_[i].parent >= 0; });
  free_.insert(free_.end(), pendingFree_.begin(), pendingFree_.end());
  pendingFree_.clear();
}

// Fixes both ends of the tween, and the duration when it was given as a speed. As it runs after
// the delay, a tween starts from where its target is by then and not from where it was when the
// tween was made.
void TweenSystem::Start(uint32_t i) {
  hot_[i].started = true;
  const Kind kind = hot_[i].kind;
  Object* o = IsObjectKind(kind) ? dynamic_cast<Object*>(FindThing(hot_[i].target)) : nullptr;
  // Read before taking references: a getter is game code, and may make tweens (and grow the table).
  glm::vec4 now(0);
  switch (kind) {
    case Kind::Position:
    case Kind::Jump:
      now = glm::vec4(o->transform().position(), 0);
      break;
    case Kind::LocalPosition:
    case Kind::PunchPosition:
    case Kind::ShakePosition:
      now = glm::vec4(o->transform().localPosition(), 0);
      break;
    case Kind::Rotation:
      now = glm::vec4(o->transform().eulerAngles(), 0);
      break;
    case Kind::LocalRotation:
    case Kind::PunchRotation:
    case Kind::ShakeRotation:
      now = glm::vec4(o->transform().localEulerAngles(), 0);
      break;
    case Kind::Scale:
    case Kind::PunchScale:
    case Kind::ShakeScale:
      now = glm::vec4(o->transform().localScale(), 0);
      break;
    case Kind::Value:
      now = cold_[i].get();
      break;
    case Kind::Fade:
      // Alpha alone is kept, so the distance of a speed-based fade is the change in alpha.
      now = glm::vec4(0, 0, 0, cold_[i].get().w);
      break;
    case Kind::Progress:
      now = glm::vec4(0);
      break;
    case Kind::Sequence:
      // Measured now because the children are settled: Adopt refuses to add a tween once the
      // sequence has started.
      hot_[i].duration = SequenceLength(i);
      hot_[i].perSecond = hot_[i].duration > 0 ? 1 / hot_[i].duration : 0;
      return;
  }
  Hot& h = hot_[i];
  Cold& cd = cold_[i];
  if (IsPunch(h.kind) || IsShake(h.kind)) {
    h.start = now;  // the offsets stay in `end`; these return to where they began
  } else {
    // With a current x of 2 and a relative end of 3, `given` is 5. The tween runs from 2 to 5, or
    // with `from` set, from 5 back to 2.
    glm::vec4 given = h.relative ? now + h.end : h.end;
    if (h.kind == Kind::Progress) given = glm::vec4(1), now = glm::vec4(0);
    if (h.from) {
      h.start = given;
      h.end = now;
    } else {
      h.start = now;
      h.end = given;
    }
    bool rotation = h.kind == Kind::Rotation || h.kind == Kind::LocalRotation;
    // Relative turns keep their full size, so a relative 720 makes two whole turns where the
    // shortest way would make none.
    if (rotation && h.rotateMode == RotateMode::Fast && !h.relative) {
      h.end = glm::vec4(ShortestEuler(glm::vec3(h.start), glm::vec3(h.end)), 0);
    }
  }
  if (h.speedBased && h.parent < 0) {
    // The duration was given as a speed; a standing target completes at once.
    float speed = h.duration;
    // A distance of 10 at a speed of 5 takes 2 seconds.
    float distance = glm::length(h.end - h.start);
    h.duration = speed > 0 ? distance / speed : 0;
  }
  h.perSecond = h.duration > 0 ? 1 / h.duration : 0;
  if (IsShake(h.kind)) {
    // `a` is shakes per second: 10 over half a second gives 5 shakes, at least one. With fade-out
    // their sizes are 1, 0.8, 0.6, 0.4 and 0.2 of the strength.
    int shakes = std::max(1, static_cast<int>(std::lround(h.a * h.duration)));
    glm::vec2 dir = random().InsideUnitCircle();
    // A direction of almost no length cannot be normalized, so a fixed one stands in.
    if (glm::length(dir) < 1e-4f) dir = {1, 0};
    dir = glm::normalize(dir);
    for (int s = 0; s < shakes; ++s) {
      float fade = h.b < 0 ? 1.f - static_cast<float>(s) / shakes : 1.f;  // b < 0 marks fade-out
      glm::vec3 strength = glm::vec3(h.end);
      // The direction has two components, so z borrows x's and those two axes swing in step.
      cd.shake.push_back(strength * glm::vec3(dir.x, dir.y, dir.x) * fade);
      // Turn back roughly the other way, off by up to `randomness` degrees.
      float turn = kPi + glm::radians(random().Range(-std::abs(h.b), std::abs(h.b)));
      dir = glm::vec2(dir.x * std::cos(turn) - dir.y * std::sin(turn),
                      dir.x * std::sin(turn) + dir.y * std::cos(turn));
    }
  }
}

// The latest end among the children. One at 1 s with a delay of 0.5, a duration of 2 and two loops
// ends at 5.5. Children killed in the meantime are skipped, and nested sequences are measured
// first, with the result stored in their `duration`. An empty sequence has length 0.
float TweenSystem::SequenceLength(uint32_t i) {
  float length = 0;
  for (Child& ch : cold_[i].children) {
    float span = 0;
    if (ch.generation) {
      Hot& c = hot_[ch.index];
      if (!c.alive || c.generation != ch.generation) continue;
      if (c.kind == Kind::Sequence) c.duration = SequenceLength(ch.index);
      span = c.delay + c.duration * std::max(1, c.loops);
    }
    length = std::max(length, ch.at + span);
  }
  return length;
}

// Odd Yoyo loops feed the ease a falling fraction, so the way back retraces the way out exactly
// and is not eased afresh.
float TweenSystem::LoopPosition(const Hot& h, int loop, float frac) const {
  bool backwards = h.loopType == LoopType::Yoyo && (loop & 1);
  float f = backwards ? 1 - frac : frac;
  return EaseValue(h.ease, f);
}

// Writes the value for a loop and a fraction of it. `p` is the eased progress and `raw` the plain
// one: punches, shakes and the height of a jump follow `raw`, since they have shapes of their own.
void TweenSystem::Apply(uint32_t i, Thing* target, int loop, float frac) {
  Hot& h = hot_[i];
  float p = LoopPosition(h, loop, frac);
  if (h.kind == Kind::Progress) {
    // Start puts 0 and 1 in the ends, or 1 and 0 after From, in which case the function sees the
    // progress run down.
    float v = p == 1 ? h.end.x : h.start.x + (h.end.x - h.start.x) * p;
    if (cold_[i].progress) cold_[i].progress(v);
    return;
  }
  glm::vec4 v;
  float raw = (h.loopType == LoopType::Yoyo && (loop & 1)) ? 1 - frac : frac;
  if (IsPunch(h.kind)) {
    // Decaying swings; back-swings scaled by the elasticity.
    float s = std::sin(raw * h.a * kPi);
    if (s < 0) s *= h.b;
    // With a vibrato of 4 and an elasticity of 0.5, an eighth of the way gives 0.875 of the punch
    // and three eighths gives -0.3125. The factor 1 - raw brings it to rest at the start value.
    v = h.start + h.end * ((1 - raw) * s);
  } else if (IsShake(h.kind)) {
    const std::vector<glm::vec3>& pts = cold_[i].shake;
    // The points are joined by straight lines, with the start value before the first and after the
    // last, which makes one segment more than there are points. With 5 points, raw 0.25 gives x =
    // 1.5: halfway from the first point to the second.
    float x = raw * static_cast<float>(pts.size() + 1);
    int k = std::min(static_cast<int>(x), static_cast<int>(pts.size()));
    glm::vec3 a = k == 0 ? glm::vec3(0) : pts[k - 1];
    glm::vec3 b = k >= static_cast<int>(pts.size()) ? glm::vec3(0) : pts[k];
    v = h.start + glm::vec4(glm::mix(a, b, x - static_cast<float>(k)), 0);
  } else {
    // At the end, the end itself: start + (end - start) * 1 is not always end in floats.
    v = p == 1 ? h.end : h.start + (h.end - h.start) * p;
    // Each loop continues where the last one ended. From 0 to 10, the middle of loop 2 with a
    // linear ease is 5 + 20 = 25.
    if (h.loopType == LoopType::Incremental && loop > 0) v += (h.end - h.start) * static_cast<float>(loop);
  }
  // Object kinds were made with an Object as their target; the others may target any thing.
  Object* o = IsObjectKind(h.kind) ? static_cast<Object*>(target) : nullptr;
  switch (h.kind) {
    case Kind::Position:
      o->transform().SetPosition(glm::vec3(v));
      break;
    case Kind::LocalPosition:
    case Kind::PunchPosition:
    case Kind::ShakePosition:
      o->transform().SetLocalPosition(glm::vec3(v));
      break;
    case Kind::Rotation:
      o->transform().SetEulerAngles(glm::vec3(v));
      break;
    case Kind::LocalRotation:
    case Kind::PunchRotation:
    case Kind::ShakeRotation:
      o->transform().SetLocalEulerAngles(glm::vec3(v));
      break;
    case Kind::Scale:
    case Kind::PunchScale:
    case Kind::ShakeScale:
      o->transform().SetLocalScale(glm::vec3(v));
      break;
    case Kind::Jump: {
      // `b` is the number of hops and `a` their height: two hops peak at a quarter and at three
      // quarters of the way. The straight path below them follows the ease.
      float hop = raw < 1 ? h.a * std::abs(std::sin(raw * h.b * kPi)) : 0;  // sin(n pi) is not quite 0
      o->transform().SetPosition(glm::vec3(v) + glm::vec3(0, hop, 0));
      break;
    }
    case Kind::Value:
      cold_[i].set(v);
      break;
    case Kind::Fade: {
      // The colour is read afresh and its alpha alone replaced, so a change made to the other
      // channels meanwhile is kept.
      glm::vec4 c = cold_[i].get();
      c.w = v.w;
      cold_[i].set(c);
      break;
    }
    case Kind::Progress:
    case Kind::Sequence:
      break;
  }
}

bool TweenSystem::Goto(uint32_t i, float elapsed) {
  Hot& h0 = hot_[i];
  if (!h0.alive) return false;
  Thing* target = nullptr;
  // Gone counts as finished. Run then calls Finish, which sees the orphan and leaves out its
  // completion callback.
  if (h0.hasTarget && !(target = FindThing(h0.target))) return true;
  if (h0.hasOwner && !FindThing(h0.owner)) return true;
  float previous = h0.elapsed;
  h0.elapsed = elapsed;
  if (elapsed < h0.delay) {
    // Played back before its start (a sequence rewinding): show the start value again.
    if (h0.started && previous >= h0.delay) {
      if (h0.kind == Kind::Sequence) {
        SequenceMove(i, -1, false);
        h0.seqLoop = 0;
      } else {
        Apply(i, target, 0, 0);
      }
    }
    return false;
  }
  // Done once per tween: later steps, rewinds and replays reuse the values read here.
  if (!h0.started) Start(i);
  Hot& h = hot_[i];  // Start may have made tweens (a getter that tweens) and moved the table
  float t = elapsed - h.delay;
  bool endless = h.loops < 0;
  int loops = endless ? std::numeric_limits<int>::max() : std::max(1, h.loops);
  int loop;
  float frac;
  bool done;
  if (h.duration <= 0) {
    // Nothing to divide by: the tween is at its end at once. Endless loops of nothing end too.
    done = true;
    loop = endless ? 0 : loops - 1;
    frac = 1;
  } else {
    // With a duration of 2 and three loops, 5 seconds give 2.5: loop 2, half done. At 6 seconds
    // the tween is done and stays at the end of loop 2, since loop 3 would show the start of a
    // loop that does not exist.
    float played = t * h.perSecond;  // t >= 0 here, so truncation is the floor
    if (!endless && played >= static_cast<float>(loops)) {
      done = true;
      loop = loops - 1;
      frac = 1;
    } else {
      done = false;
      // Converting a float too large for an int is undefined, so the loop number is capped. The
      // min below keeps the fraction within 1 once the cap applies.
      loop = played >= 2e9f ? 2000000000 : static_cast<int>(played);
      frac = std::min(played - static_cast<float>(loop), 1.f);
    }
  }
  if (h.kind == Kind::Sequence) {
    SequenceTo(i, loop, frac, done);
  } else {
    Apply(i, target, loop, frac);
  }
  return done;
}

// Moves a sequence within one loop to position `to` (seconds; -1: before everything). Forwards, children
// play in order and callbacks fire as their time is passed; backwards, children rewind in reverse order.
namespace {
constexpr float kEndSnap = 1e-4f;  ///< seconds
}  // namespace

void TweenSystem::SequenceMove(uint32_t i, float to, bool callbacks) {
  float from = hot_[i].seqPos;
  // Moving to the same position does nothing, so no callback fires twice for it.
  if (to == from) return;
  hot_[i].seqPos = to;
  size_t n = cold_[i].children.size();
  if (to > from) {
    for (size_t k = 0; k < n; ++k) {
      // Game code runs below (callbacks, setters) and may kill this sequence or add to it.
      if (!hot_[i].alive || k >= cold_[i].children.size()) return;
      // Copied, because game code called below may add children and move the vector.
      Child ch = cold_[i].children[k];
      if (!ch.generation) {
        // Open at `from` and closed at `to`: a callback at 0 fires on the first move, which comes
        // from -1, and one exactly at `to` fires now and not again on the next move.
        if (callbacks && ch.at > from && ch.at <= to) Call(ch.callback, "sequence callback");
        if (!hot_[i].alive) return;
        continue;
      }
      Hot& c = hot_[ch.index];
      if (!c.alive || c.generation != ch.generation || ch.at > to) continue;
      float span = c.delay + c.duration * std::max(1, c.loops);
      if (c.started && from - ch.at >= span) continue;  // already at its end
      // Sums of frame steps can leave a child a hair short of its end when the sequence ends: that
      // close is the end, or it would stop just shy of its end value.
      float local = to - ch.at;
      if (local < span && span - local < kEndSnap) local = span;
      // The result is ignored: a child at its end stays alive, holding its slot, until Finish ends
      // the whole sequence. Its own pause and unscaled flags have no effect here, as Goto does not
      // read them.
      Goto(ch.index, local);
    }
  } else {
    // The order matters when two children move the same thing. With one going from 0 to 5 and the
    // next from 5 to 9, undoing the later one first shows 5 and then 0, the true start.
    for (size_t k = n; k-- > 0;) {
      if (!hot_[i].alive || k >= cold_[i].children.size()) return;
      Child ch = cold_[i].children[k];
      if (!ch.generation) continue;
      Hot& c = hot_[ch.index];
      // A child that `from` had not reached, or that has not started, has nothing to undo.
      if (!c.alive || c.generation != ch.generation || ch.at > from || !c.started) continue;
      Goto(ch.index, to - ch.at);
    }
  }
}

void TweenSystem::SequenceTo(uint32_t i, int loop, float frac, bool done) {
  Hot& h = hot_[i];
  float d = h.duration;
  // Position in seconds on the sequence's timeline, after its ease and its direction. In an odd
  // Yoyo loop it falls from the full length to 0.
  auto position = [&](int l, float f) { return LoopPosition(hot_[i], l, f) * d; };
  if (loop < h.seqLoop) {  // restarted: back to the very start first
    SequenceMove(i, -1, false);
    hot_[i].seqLoop = 0;
  }
  int current = hot_[i].seqLoop;
  if (loop > current) {
    // Plays the current loop to its end before going on, so the children reach their end values
    // and the callbacks left in it still fire.
    SequenceMove(i, position(current, 1), true);
    // From loop 0 to loop 10 this resumes at loop 6. Loops 1 to 5 are not played, and their
    // callbacks do not fire.
    int next = std::max(current + 1, loop - kMaxLoopsPerStep);
    for (int l = next; l <= loop && hot_[i].alive; ++l) {
      hot_[i].seqLoop = l;
      if (hot_[i].loopType != LoopType::Yoyo) {
        SequenceMove(i, -1, false);  // each loop starts from the start values again
      }
      SequenceMove(i, position(l, l == loop ? frac : 1), true);
    }
  } else {
    SequenceMove(i, position(loop, frac), true);
  }
  (void)done;
}

// Ends a tween for good, whether it completed or was killed. The slot is freed first, so a
// callback that kills or queries this tween finds it gone and cannot end it twice. Children end
// before the sequence's own callbacks run, which is also when their completion callbacks fire.
void TweenSystem::Finish(uint32_t i, bool completed) {
  Hot& h = hot_[i];
  if (!h.alive) return;
  // Taken out before Free, which resets the cold half of the slot.
  Callback onComplete = std::move(cold_[i].onComplete);
  Callback onKill = std::move(cold_[i].onKill);
  std::vector<Child> children = std::move(cold_[i].children);
  bool orphaned = Orphaned(h);
  Free(i);
  for (const Child& ch : children) {
    if (!ch.generation || ch.index >= hot_.size()) continue;
    Hot& c = hot_[ch.index];
    if (c.alive && c.generation == ch.generation) Finish(ch.index, completed);
  }
  if (completed && !orphaned) Call(std::move(onComplete), "tween completion");
  // Runs after completion as well as after a kill, so it suits clean-up that must happen either
  // way.
  Call(std::move(onKill), "tween kill callback");
}

// Plays to the end and finishes, so the target gets its last value and a sequence fires the
// callbacks still ahead. An orphan has nothing left to write to and ends as a kill.
void TweenSystem::Complete(uint32_t i) {
  Hot& h = hot_[i];
  if (!h.alive) return;
  if (Orphaned(h)) {
    Finish(i, false);
    return;
  }
  // The end cannot be computed before the start: Start turns a speed into a duration and measures
  // a sequence.
  if (!h.started) Goto(i, h.delay);
  Hot& s = hot_[i];
  if (s.kind == Kind::Sequence) {
    s.duration = SequenceLength(i);
    s.perSecond = s.duration > 0 ? 1 / s.duration : 0;
  }
  float loops = s.loops < 0 ? std::floor(s.duration > 0 ? (s.elapsed - s.delay) / s.duration : 0) + 1
                            : static_cast<float>(std::max(1, s.loops));
  Goto(i, s.delay + s.duration * loops);
  Finish(i, true);
}

// Shows the start value again and pauses. `started` stays set, so a later Play runs from the value
// first read, even if the target has been moved since. A tween that has not started leaves its
// target alone.
void TweenSystem::Rewind(uint32_t i) {
  Hot& h = hot_[i];
  if (!h.alive) return;
  if (h.started) {
    if (h.kind == Kind::Sequence) {
      SequenceMove(i, -1, false);
      hot_[i].seqLoop = 0;
    } else if (!Orphaned(h)) {
      Apply(i, FindThing(h.target), 0, 0);
    }
  }
  // Back to 0 and not to the end of the delay, so the delay is waited out again.
  hot_[i].elapsed = 0;
  hot_[i].paused = true;
}

// ---- the handle ----

namespace {
// Null for a stale handle or without a running system. The handle's methods test it and then do
// nothing, so calls can be chained on a tween that has already ended.
Hot* HotOf(Tween t) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Find(t) : nullptr;
}
Callback MakeCallback(const Thing* owner, std::function<void()> fn) {
  return Callback{owner ? owner->Id() : ThingId{}, owner != nullptr, std::move(fn)};
}
}  // namespace

bool Tween::IsActive() const { return HotOf(*this) != nullptr; }
bool Tween::IsPlaying() const {
  Hot* h = HotOf(*this);
  return h && !h->paused;
}
Tween& Tween::SetEase(Ease ease) {
  if (Hot* h = HotOf(*this)) h->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (Hot* h = HotOf(*this)) h->delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Hot* h = HotOf(*this)) {
    // Any negative count means endless, and 0 plays once.
    h->loops = loops < 0 ? -1 : std::max(1, loops);
    h->loopType = type;
  }
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (Hot* h = HotOf(*this)) h->relative = relative;
  return *this;
}
Tween& Tween::SetSpeedBased(bool speedBased) {
  if (Hot* h = HotOf(*this)) h->speedBased = speedBased;
  return *this;
}
Tween& Tween::From() {
  if (Hot* h = HotOf(*this)) h->from = true;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (HotOf(*this)) TweenSystem::Current()->cold(index).id = std::move(id);
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (Hot* h = HotOf(*this)) h->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetOwner(const Thing* owner) {
  if (Hot* h = HotOf(*this)) {
    h->hasOwner = owner != nullptr;
    h->owner = owner ? owner->Id() : ThingId{};
  }
  return *this;
}
Tween& Tween::OnComplete(const Thing* owner, std::function<void()> fn) {
  if (HotOf(*this)) TweenSystem::Current()->cold(index).onComplete = MakeCallback(owner, std::move(fn));
  return *this;
}
Tween& Tween::OnKill(const Thing* owner, std::function<void()> fn) {
  if (HotOf(*this)) TweenSystem::Current()->cold(index).onKill = MakeCallback(owner, std::move(fn));
  return *this;
}
void Tween::Pause() {
  if (Hot* h = HotOf(*this)) h->paused = true;
}
void Tween::Play() {
  if (Hot* h = HotOf(*this)) h->paused = false;
}
void Tween::Kill(bool complete) {
  if (HotOf(*this)) TweenSystem::Current()->Kill(index, complete);
}
void Tween::Complete() {
  if (HotOf(*this)) TweenSystem::Current()->Complete(index);
}
void Tween::Rewind() {
  if (HotOf(*this)) TweenSystem::Current()->Rewind(index);
}
void Tween::Restart() {
  Rewind();
  Play();
}
// Before the start the new value simply replaces the old one. After it, `fromCurrent` restarts the
// tween from the target's present value with the full duration ahead; otherwise start and time are
// kept, and the value jumps onto the new course at the next step.
void Tween::ChangeEndValue(glm::vec4 end, bool fromCurrent) {
  Hot* h = HotOf(*this);
  if (!h || h->kind == Kind::Sequence) return;
  // Callers pass the alpha in x, but a fade keeps it in w.
  if (h->kind == Kind::Fade) end = glm::vec4(0, 0, 0, end.x);
  if (!h->started) {
    h->end = end;  // read as given (relative, from) when it starts
    return;
  }
  if (fromCurrent)
    TweenSystem::Current()->Restage(index, end);
  else
    h->end = end;
}
// Until it starts, a speed-based tween returns its speed here.
float Tween::Duration() const {
  Hot* h = HotOf(*this);
  return h ? h->duration : 0;
}
float Tween::Elapsed() const {
  Hot* h = HotOf(*this);
  return h ? h->elapsed : 0;
}

// ---- sequences ----

namespace {
// Hands a tween over to a sequence at `at` seconds, with negative times moved to 0. False means
// that nothing was added, and the refused tween goes on as it was.
bool Adopt(Sequence& s, Tween t, float at) {
  TweenSystem* sys = TweenSystem::Current();
  Hot* seq = HotOf(s);
  Hot* child = HotOf(t);
  if (!seq || !child || seq->kind != Kind::Sequence) return false;
  if (t.index == s.index || child->parent >= 0) {
    log::Error("tween: a tween can be in one sequence only, and not in itself");
    return false;
  }
  if (seq->started) {
    log::Error("tween: a sequence cannot change once it has started");
    return false;
  }
  // An endless child would give the sequence no end to measure.
  if (child->loops < 0) {
    log::Warning("tween: an endless tween in a sequence plays once");
    child->loops = 1;
  }
  // Start converts a speed for top-level tweens alone, because a sequence needs its children's
  // lengths before they start.
  if (child->speedBased) {
    log::Warning("tween: a speed-based tween in a sequence takes its speed as a duration");
    child->speedBased = false;
  }
  // From here on Run passes the child by, and kills or pauses by target or id no longer reach it.
  child->parent = static_cast<int32_t>(s.index);
  child->elapsed = 0;
  Cold& c = sys->cold(s.index);
  c.children.push_back(Child{t.index, t.generation, std::max(0.f, at), {}});
  c.lastChildAt = std::max(0.f, at);
  return true;
}
}  // namespace

// Starts the tween where the latest child ends. After appending A of 2 seconds and B of 1, a
// joined C starts at 2 together with B, and the next append starts at the later end of the two.
Sequence& Sequence::Append(Tween t) {
  if (HotOf(*this)) Adopt(*this, t, TweenSystem::Current()->SequenceLength(index));
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  if (HotOf(*this)) Adopt(*this, t, TweenSystem::Current()->cold(index).lastChildAt);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (!HotOf(*this)) return *this;
  TweenSystem* sys = TweenSystem::Current();
  // An interval is an empty span: a callback that does nothing, at the new end.
  float end = sys->SequenceLength(index) + std::max(0.f, seconds);
  // `lastChildAt` is left alone, so a Join after an interval still lines up with the last tween
  // and not with the gap.
  sys->cold(index).children.push_back(Child{0, 0, end, {}});
  return *this;
}
Sequence& Sequence::AppendCallback(const Thing* owner, std::function<void()> fn) {
  if (!HotOf(*this)) return *this;
  TweenSystem* sys = TweenSystem::Current();
  float end = sys->SequenceLength(index);
  sys->cold(index).children.push_back(Child{0, 0, end, MakeCallback(owner, std::move(fn))});
  return *this;
}
// The time counts from the start of the sequence, so it may lie among children already added. Past
// their end, it lengthens the sequence.
Sequence& Sequence::InsertCallback(float seconds, const Thing* owner, std::function<void()> fn) {
  if (!HotOf(*this)) return *this;
  TweenSystem::Current()->cold(index).children.push_back(
      Child{0, 0, std::max(0.f, seconds), MakeCallback(owner, std::move(fn))});
  return *this;
}

// ---- makers ----

namespace tween {
namespace {
// Object kinds are made here, with an Object as the target, and Apply relies on that when it casts
// without a check.
Tween MakeObjectTween(Kind kind, Object& o, glm::vec3 end, float duration) {
  TweenSystem* s = Sys();
  if (!s) return {};
  Tween t = s->Make(kind, o.Id(), duration);
  s->hot(t.index).end = glm::vec4(end, 0);
  return t;
}
// Every value type travels as a vec4, so one kind serves floats, vectors and colours. Without a
// target the tween lives until it ends or its owner goes.
Tween MakeValue(const Thing* target, std::function<glm::vec4()> get,
                std::function<void(const glm::vec4&)> set, glm::vec4 end, float duration,
                Kind kind = Kind::Value) {
  TweenSystem* s = Sys();
  if (!s) return {};
  Tween t = s->Make(kind, target ? target->Id() : ThingId{}, duration);
  s->hot(t.index).end = end;
  s->cold(t.index).get = std::move(get);
  s->cold(t.index).set = std::move(set);
  return t;
}
}  // namespace

Tween Move(Object& o, glm::vec3 to, float duration) {
  return MakeObjectTween(Kind::Position, o, to, duration);
}
Tween MoveLocal(Object& o, glm::vec3 to, float duration) {
  return MakeObjectTween(Kind::LocalPosition, o, to, duration);
}
namespace {
Tween MoveOneAxis(Object& o, int axis, float to, float duration, bool local) {
  if (axis < 0 || axis > 2) {
    log::Warning("{}: a move along axis {} (only 0, 1 and 2 are axes) moves nothing", o.Path(), axis);
    // A tween that does nothing but still lasts `duration`, so a sequence keeps its timing and a
    // completion callback still comes.
    return To(
        &o, [] { return 0.f; }, [](float) {}, 0, duration);
  }
  // Each step reads the other axes afresh, so that a tween on another axis is not undone.
  Ref<Object> ref(&o);
  auto get = [ref, axis, local] {
    const Transform& t = ref->transform();
    return (local ? t.localPosition() : t.position())[axis];
  };
  auto set = [ref, axis, local](float v) {
    Transform& t = ref->transform();
    glm::vec3 p = local ? t.localPosition() : t.position();
    p[axis] = v;
    if (local) {
      t.SetLocalPosition(p);
    } else {
      t.SetPosition(p);
    }
  };
  return To(&o, get, set, to, duration);
}
}  // namespace

Tween MoveAxis(Object& o, int axis, float to, float duration) {
  return MoveOneAxis(o, axis, to, duration, false);
}
Tween MoveLocalAxis(Object& o, int axis, float to, float duration) {
  return MoveOneAxis(o, axis, to, duration, true);
}
Tween Rotate(Object& o, glm::vec3 degrees, float duration, RotateMode mode) {
  Tween t = MakeObjectTween(Kind::Rotation, o, degrees, duration);
  if (Hot* h = HotOf(t)) h->rotateMode = mode;
  return t;
}
Tween RotateLocal(Object& o, glm::vec3 degrees, float duration, RotateMode mode) {
  Tween t = MakeObjectTween(Kind::LocalRotation, o, degrees, duration);
  if (Hot* h = HotOf(t)) h->rotateMode = mode;
  return t;
}
Tween Scale(Object& o, glm::vec3 to, float duration) { return MakeObjectTween(Kind::Scale, o, to, duration); }
Tween Scale(Object& o, float to, float duration) { return Scale(o, glm::vec3(to), duration); }

namespace {
Tween Punch(Kind kind, Object& o, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  Tween t = MakeObjectTween(kind, o, punch, duration);
  if (Hot* h = HotOf(t)) {
    // `a` is the number of half swings in the whole punch, not per second as it is for a shake.
    h->a = static_cast<float>(std::max(1, vibrato));
    h->b = std::clamp(elasticity, 0.f, 1.f);
    h->ease = Ease::Linear;  // the swings carry their own decay
  }
  return t;
}
Tween Shake(Kind kind, Object& o, float duration, glm::vec3 strength, int vibrato, float randomness,
            bool fadeOut) {
  Tween t = MakeObjectTween(kind, o, strength, duration);
  if (Hot* h = HotOf(t)) {
    h->a = static_cast<float>(std::max(1, vibrato));
    // The sign carries the fade-out switch; the size the randomness in degrees.
    float r = std::clamp(randomness, 0.f, 180.f);
    // The tiny minimum keeps the sign when the randomness is 0: minus zero is not below zero, and
    // the fade-out would be lost.
    h->b = fadeOut ? -std::max(r, 1e-6f) : std::max(r, 1e-6f);
    h->ease = Ease::Linear;
  }
  return t;
}
}  // namespace

Tween PunchPosition(Object& o, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  return Punch(Kind::PunchPosition, o, punch, duration, vibrato, elasticity);
}
Tween PunchRotation(Object& o, glm::vec3 degrees, float duration, int vibrato, float elasticity) {
  return Punch(Kind::PunchRotation, o, degrees, duration, vibrato, elasticity);
}
Tween PunchScale(Object& o, glm::vec3 punch, float duration, int vibrato, float elasticity) {
  return Punch(Kind::PunchScale, o, punch, duration, vibrato, elasticity);
}
Tween ShakePosition(Object& o, float duration, glm::vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
  return Shake(Kind::ShakePosition, o, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Object& o, float duration, glm::vec3 degrees, int vibrato, float randomness,
                    bool fadeOut) {
  return Shake(Kind::ShakeRotation, o, duration, degrees, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Object& o, float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut) {
  return Shake(Kind::ShakeScale, o, duration, strength, vibrato, randomness, fadeOut);
}
Tween Jump(Object& o, glm::vec3 to, float power, int jumps, float duration) {
  Tween t = MakeObjectTween(Kind::Jump, o, to, duration);
  if (Hot* h = HotOf(t)) {
    h->a = power;
    h->b = static_cast<float>(std::max(1, jumps));
  }
  return t;
}

// The narrower overloads fill the unused components with zeros at both ends, so they add nothing
// to the distance of a speed-based tween.
Tween To(const Thing* target, std::function<float()> get, std::function<void(float)> set, float to,
         float duration) {
  return MakeValue(
      target, [get = std::move(get)] { return glm::vec4(get(), 0, 0, 0); },
      [set = std::move(set)](const glm::vec4& v) { set(v.x); }, glm::vec4(to, 0, 0, 0), duration);
}
Tween To(const Thing* target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
         glm::vec2 to, float duration) {
  return MakeValue(
      target, [get = std::move(get)] { return glm::vec4(get(), 0, 0); },
      [set = std::move(set)](const glm::vec4& v) { set(glm::vec2(v)); }, glm::vec4(to, 0, 0), duration);
}
Tween To(const Thing* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
         glm::vec3 to, float duration) {
  return MakeValue(
      target, [get = std::move(get)] { return glm::vec4(get(), 0); },
      [set = std::move(set)](const glm::vec4& v) { set(glm::vec3(v)); }, glm::vec4(to, 0), duration);
}
Tween To(const Thing* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
         glm::vec4 to, float duration) {
  return MakeValue(
      target, std::move(get), [set = std::move(set)](const glm::vec4& v) { set(v); }, to, duration);
}
Tween Fade(const Thing* target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
           float duration) {
  return MakeValue(
      target, std::move(get), [set = std::move(set)](const glm::vec4& v) { set(v); },
      glm::vec4(0, 0, 0, alpha), duration, Kind::Fade);
}
// Has no getter: Start sets the ends itself, and the function receives the eased fraction, which
// back and elastic eases take outside 0 to 1.
Tween Progress(const Thing* target, std::function<void(float)> apply, float duration) {
  TweenSystem* s = Sys();
  if (!s) return {};
  Tween t = s->Make(Kind::Progress, target ? target->Id() : ThingId{}, duration);
  s->cold(t.index).progress = std::move(apply);
  return t;
}

// Made without a target, so the calls that look tweens up by target do not find it. Its length
// comes from its children.
Sequence MakeSequence() {
  TweenSystem* s = Sys();
  if (!s) return {};
  return Sequence(s->Make(Kind::Sequence, ThingId{}, 0));
}

namespace {
// Collects the matches first and acts afterwards, because an action may run callbacks that make or
// end tweens. Tweens made on the way are left out, and those ended by an earlier action are passed
// over and not counted.
template <class Match, class Act>
int ForMatching(Match&& match, Act&& act) {
  TweenSystem* s = TweenSystem::Current();
  if (!s) return 0;
  std::vector<uint32_t> hits;
  s->ForEachTopLevel([&](uint32_t i) {
    if (match(i)) hits.push_back(i);
    return false;
  });
  int n = 0;
  for (uint32_t i : hits)
    if (s->hot(i).alive) act(i), ++n;
  return n;
}
}  // namespace

// Reaches tweens that stand alone; one inside a sequence runs on until its sequence ends or is
// killed. Returns how many were ended.
int Kill(const Thing& target, bool complete) {
  ThingId id = target.Id();
  TweenSystem* s = TweenSystem::Current();
  return ForMatching([&](uint32_t i) { return s->hot(i).target == id; },
                     [&](uint32_t i) { s->Kill(i, complete); });
}
int Pause(const Thing& target) {
  ThingId id = target.Id();
  TweenSystem* s = TweenSystem::Current();
  return ForMatching([&](uint32_t i) { return s->hot(i).target == id; },
                     [&](uint32_t i) { s->hot(i).paused = true; });
}
int Play(const Thing& target) {
  ThingId id = target.Id();
  TweenSystem* s = TweenSystem::Current();
  return ForMatching([&](uint32_t i) { return s->hot(i).target == id; },
                     [&](uint32_t i) { s->hot(i).paused = false; });
}
int Kill(std::string_view id, bool complete) {
  TweenSystem* s = TweenSystem::Current();
  return ForMatching([&](uint32_t i) { return s->cold(i).id == id; },
                     [&](uint32_t i) { s->Kill(i, complete); });
}
// Leaves every top-level tween paused at its start; Play sets one going again.
int RewindAll() {
  TweenSystem* s = TweenSystem::Current();
  return ForMatching([](uint32_t) { return true; }, [&](uint32_t i) { s->Rewind(i); });
}
int Rewind(std::string_view id) {
  TweenSystem* s = TweenSystem::Current();
  return ForMatching([&](uint32_t i) { return s->cold(i).id == id; }, [&](uint32_t i) { s->Rewind(i); });
}
int CountOf(const Thing& target) {
  ThingId id = target.Id();
  TweenSystem* s = TweenSystem::Current();
  return s ? s->ForEachTopLevel([&](uint32_t i) { return s->hot(i).target == id; }) : 0;
}
// Counts children of sequences too, unlike CountOf: a sequence of three tweens counts as 4.
int ActiveCount() {
  TweenSystem* s = TweenSystem::Current();
  if (!s) return 0;
  int n = 0;
  for (uint32_t i = 0; i < s->size(); ++i) n += s->hot(i).alive ? 1 : 0;
  return n;
}

}  // namespace tween
}  // namespace kavel
