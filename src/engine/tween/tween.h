#pragma once
// Tweens: values moved over time, run once a frame after the routines with the frame's scaled delta.
//
//   tween::Move(*door, {2, 0, 0}, 0.5f).SetEase(Ease::InOutSine).OnComplete(this, [] { ... });
//   Sequence s = tween::MakeSequence();
//   s.Append(tween::Scale(*o, 1.2f, 0.1f)).Append(tween::Scale(*o, 1.f, 0.1f)).SetLoops(-1);
//
// A tween reads its start value when it starts (after its delay), not when it is made. It lives on when the
// component that made it is disabled, and ends quietly (no completion) when its target or its owner is
// destroyed. The default ease is out-quad. A zero duration completes at the first step and divides by
// nothing. Settings belong right after creation: most take effect when the tween starts.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/thing.h"
#include "engine/scene/type.h"
#include "engine/tween/ease.h"

namespace kavel {

class Object;

KAVEL_ENUM(LoopType, Restart, Yoyo, Incremental)
/// Fast turns the short way round (at most 180 degrees per axis); Beyond360 takes the angles literally.
KAVEL_ENUM(RotateMode, Fast, Beyond360)

/// A handle to a tween or a sequence. Generation-counted like Ref: it goes stale once the tween has ended,
/// and every call on a stale handle does nothing.
class Tween {
 public:
  Tween() = default;

  /// The tween exists: made and not yet ended (completed, killed, or gone with its target).
  bool IsActive() const;
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  Tween& SetEase(Ease ease);
  /// Seconds before the tween starts (and reads its start value).
  Tween& SetDelay(float seconds);
  /// Plays `loops` times (-1: endlessly). Yoyo runs every second loop backwards; Incremental carries on from
  /// where the last loop ended.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  /// The duration given was a speed: units (or degrees) per second. Not for tweens inside a sequence.
  Tween& SetSpeedBased(bool speedBased = true);
  /// Plays from the given end value to the value the target has when the tween starts.
  Tween& From();
  /// A name for rewinding or killing a set of tweens together.
  Tween& SetId(std::string id);
  /// Runs on unscaled real time, ignoring the time scale.
  Tween& SetUnscaled(bool unscaled = true);
  /// The tween ends quietly when `owner` is destroyed.
  Tween& SetOwner(const Thing* owner);
  /// Runs when the tween completes, unless `owner` (if given) is gone by then.
  Tween& OnComplete(const Thing* owner, std::function<void()> fn);
  /// Runs when the tween ends in any way: completed, killed, or gone with its target.
  Tween& OnKill(const Thing* owner, std::function<void()> fn);

  void Pause();
  void Play();
  /// Ends the tween. With `complete` it first jumps to its end and completes.
  void Kill(bool complete = false);
  /// Jumps to the end (of the last loop; of the current one when endless) and completes.
  void Complete();
  /// Back to the start value and paused; Play runs it again, delay included.
  void Rewind();
  void Restart();
  /// Changes the end value of a tween (running or not yet started). With `fromCurrent` it starts over
  /// from the target's value now, keeping its duration.
  void ChangeEndValue(glm::vec4 end, bool fromCurrent = false);
  void ChangeEndValue(glm::vec3 end, bool fromCurrent = false) {
    ChangeEndValue(glm::vec4(end, 0), fromCurrent);
  }
  void ChangeEndValue(glm::vec2 end, bool fromCurrent = false) {
    ChangeEndValue(glm::vec4(end, 0, 0), fromCurrent);
  }
  void ChangeEndValue(float end, bool fromCurrent = false) {
    ChangeEndValue(glm::vec4(end, 0, 0, 0), fromCurrent);
  }

  /// Seconds of one loop (for a speed-based tween, known once it has started).
  float Duration() const;
  /// Seconds played so far, delay included.
  float Elapsed() const;

  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0 is never a live generation
};

/// A timeline of tweens and callbacks. Tweens added to it no longer run on their own. Its default ease is
/// linear (it maps its time); its children keep theirs.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(Tween t) : Tween(t) {}
  /// After everything so far.
  Sequence& Append(Tween t);
  /// At the same time as the last appended or joined tween.
  Sequence& Join(Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(const Thing* owner, std::function<void()> fn);
  Sequence& InsertCallback(float seconds, const Thing* owner, std::function<void()> fn);
};

namespace tween {

// Transforms. World moves follow the parent as it is each frame; local ones stay in the parent's space.
Tween Move(Object& o, glm::vec3 to, float duration);
Tween MoveLocal(Object& o, glm::vec3 to, float duration);
/// One axis of a move (0 x, 1 y, 2 z), leaving the others free for other tweens: a note can bounce
/// sideways with one ease while it rises with another. An axis out of range moves nothing.
Tween MoveAxis(Object& o, int axis, float to, float duration);
Tween MoveLocalAxis(Object& o, int axis, float to, float duration);
/// Euler angles in degrees (z, then x, then y, as the transform reads them).
Tween Rotate(Object& o, glm::vec3 degrees, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateLocal(Object& o, glm::vec3 degrees, float duration, RotateMode mode = RotateMode::Fast);
Tween Scale(Object& o, glm::vec3 to, float duration);
Tween Scale(Object& o, float to, float duration);
/// Swings `punch` away and back, `vibrato` swings over the duration, each back-swing `elasticity` (0..1) as
/// far as the forward one. Ends exactly where it started (local position, Euler degrees, scale).
Tween PunchPosition(Object& o, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Object& o, glm::vec3 degrees, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Object& o, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
/// Shakes by up to `strength`, `vibrato` shakes a second, each turning from the last by up to `randomness`
/// degrees, fading out when `fadeOut`. Uses the app's seeded random source; ends where it started.
Tween ShakePosition(Object& o, float duration, glm::vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeRotation(Object& o, float duration, glm::vec3 degrees, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeScale(Object& o, float duration, glm::vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
/// Moves to `to` (world) in `jumps` hops of `power` world units high.
Tween Jump(Object& o, glm::vec3 to, float power, int jumps, float duration);

// Any value through a getter and a setter. `target` (may be null) ends the tween when it is destroyed.
Tween To(const Thing* target, std::function<float()> get, std::function<void(float)> set, float to,
         float duration);
Tween To(const Thing* target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
         glm::vec2 to, float duration);
Tween To(const Thing* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
         glm::vec3 to, float duration);
Tween To(const Thing* target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
         glm::vec4 to, float duration);
/// A colour (r, g, b, a in 0..1) of anything that has one.
inline Tween Colour(const Thing* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                    float duration) {
  return To(target, std::move(get), std::move(set), to, duration);
}
/// The alpha of a colour only: red, green and blue are read afresh each step, so another tween may move them.
Tween Fade(const Thing* target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
           float duration);
/// Calls `apply` with the eased progress from 0 to 1 (for gradients, curves and anything sampled).
Tween Progress(const Thing* target, std::function<void(float)> apply, float duration);

Sequence MakeSequence();

// Sets of tweens. Each returns how many tweens it touched.
int Kill(const Thing& target, bool complete = false);
int Pause(const Thing& target);
int Play(const Thing& target);
int Kill(std::string_view id, bool complete = false);
/// Every running tween back to its start, paused.
int RewindAll();
int Rewind(std::string_view id);
/// Top-level tweens of a target that are still active.
int CountOf(const Thing& target);
/// Every active tween, sequences' children included.
int ActiveCount();

}  // namespace tween
}  // namespace kavel
