/*
 * Carries an object along a spline by distance and reports what it crosses on the way. Update
 * turns speed into a signed distance; Advance cuts that at the range's ends and hands each stretch
 * to SetPercent, which places the object, then fires triggers, then reports junctions. Handlers
 * called along the way may move the follower or switch its spline, so both methods compare moves_
 * and the spline afterwards and give up if either changed.
 */
#include "engine/spline/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline_node.h"
#include "engine/spline/spline_trigger.h"

namespace kavel {

namespace {
// Loop and PingPong carry a frame's distance round the range at most this many times: a speed that
// would lap it more often in one frame is cut short instead of spinning.
constexpr int kMaxWrapsPerMove = 8;

double Clamp01(double p) {
  // The negated test also catches NaN, which fails every comparison, and turns it into 0.
  if (!(p >= 0)) return 0;
  return p > 1 ? 1 : p;
}

void TurnAlong(Transform& t, glm::vec3 tangent) {
  glm::vec2 d(tangent);
  if (glm::dot(d, d) < 1e-12f) return;  // straight into the screen: keep the last heading
  t.SetRotation(glm::angleAxis(std::atan2(d.y, d.x), glm::vec3(0, 0, 1)));
}
}  // namespace

void SplineFollower::Rebuild() {
  if (Spline* s = spline.get()) s->Rebuild();
}

double SplineFollower::Travel(double from, double distance, SplineDirection way) const {
  Spline* s = spline.get();
  return s ? s->Travel(from, distance, way) : from;
}

void SplineFollower::Place(const Spline& s) {
  SplineSample at = s.Evaluate(percent_);
  transform().SetPosition(at.position);
  // Faces the way it travels: a negative speed runs against `direction`.
  bool forward = (direction == SplineDirection::Forward) == (speed >= 0);
  if (rotate) TurnAlong(transform(), forward ? at.tangent : -at.tangent);
}

void SplineFollower::SetPercent(double percent, bool checkTriggers, bool handleJunctions) {
  // A nested SetPercent from a hook or handler raises moves_ again, so a later mismatch tells this
  // call that it has been superseded.
  const uint64_t move = ++moves_;
  const double from = percent_;
  percent_ = Clamp01(percent);
  placed_ = true;
  Spline* s = spline.get();
  if (s) Place(*s);
  TrackPercent(percent_);
  if (!s || moves_ != move) return;

  if (checkTriggers && useTriggers) SplineTriggerGroup::FirePassed(*s, from, percent_, object());
  if (!handleJunctions || moves_ != move || spline.get() != s) return;

  std::vector<SplineNodePass> passed;
  // NodesBetween includes both ends, but a start point does not count as passed. Moving from 0.5
  // to 0.75 drops a node at 0.5 and keeps one at 0.75.
  for (const SplineNodeLink& link : s->NodesBetween(from, percent_)) {
    double p = s->PointPercent(link.point);
    if (!SplinePasses(p, from, percent_)) {
      // On a closed spline point 0 also lies at percent 1: a move from 0.9 to 1 misses it at 0 and
      // finds it here.
      if (!(s->closed && link.point == 0 && SplinePasses(1.0, from, percent_))) continue;
      p = 1.0;
    }
    SplineNodePass pass;
    pass.node = link.node;
    pass.point = link.point;
    pass.percent = static_cast<float>(p);
    passed.push_back(pass);
  }
  if (passed.empty()) return;
  if (percent_ < from) std::reverse(passed.begin(), passed.end());
  OnNodesPassed(passed);
}

void SplineFollower::OnNodesPassed(const std::vector<SplineNodePass>& passed) {
  for (const SplineNodePass& pass : passed) {
    log::Info("{} passed junction {} at point {}", Name(), pass.node ? pass.node->Name() : "(gone)",
              pass.point);
    onNode(pass);
  }
}

void SplineFollower::Start() {
  // The default flags are off, so being placed at the start fires no triggers and passes no nodes.
  if (!placed_ && spline) SetPercent(startPosition);
}

void SplineFollower::Update() {
  if (!spline) return;
  // Covers a spline that was assigned only after Start ran.
  if (!placed_) SetPercent(startPosition);
  Advance(static_cast<double>(speed) * clock::DeltaTime());
}

void SplineFollower::Advance(double distance) {
  Spline* s = spline.get();
  if (!s || std::isnan(distance)) return;
  const bool against = distance < 0;
  double left = std::abs(distance);
  double lo = Clamp01(GetStartPercent()), hi = Clamp01(GetEndPercent());
  if (lo > hi) std::swap(lo, hi);

  for (int wrap = 0; wrap <= kMaxWrapsPerMove; ++wrap) {
    // Worked out anew on each pass, because PingPong flips direction below while the sign of the
    // distance stays.
    const SplineDirection way = against ? Reversed(direction) : direction;
    const bool forward = way == SplineDirection::Forward;
    const double bound = forward ? hi : lo;
    const double from = percent_;
    double to = Travel(from, left, way);
    const bool arrived = forward ? to >= bound : to <= bound;
    if (arrived) {
      // Whatever lies beyond the end of the range is carried over by Loop and PingPong.
      bool before = forward ? from < bound : from > bound;
      // With 0.1 of percent worth 10 units, a range ending at 0.5 and 30 units to go from 0.4, 10
      // are used up and 20 carried over. A follower already at or beyond the bound spends nothing.
      left = before ? std::max(0.0, left - s->Length(from, bound)) : left;
      to = bound;
    } else {
      left = 0;
      resting_ = false;
    }
    // SetPercent must raise the count by exactly one, so an override has to call the base once or
    // the move ends here.
    const uint64_t move = moves_ + 1;
    SetPercent(to, true, true);
    if (moves_ != move || spline.get() != s) {
      resting_ = false;  // a hook moved it, or switched splines: that hook owns the rest of the move
      return;
    }
    if (!arrived) return;
    if (wrapMode == SplineWrapMode::Clamp) {
      // A clamped follower arrives again every frame while pushed against the end; the flag keeps
      // the event to one call until a move stops short of the bound.
      if (!resting_) {
        resting_ = true;
        (forward ? onEndReached : onBeginningReached)();
      }
      return;
    }
    (forward ? onEndReached : onBeginningReached)();
    if (moves_ != move || spline.get() != s || !IsActiveAndEnabled()) return;
    if (wrapMode == SplineWrapMode::Loop) {
      // A plain jump, so nothing between the two ends of the range counts as passed.
      SetPercent(forward ? lo : hi);
    } else {
      direction = Reversed(direction);
    }
    // A range without length would use up no distance and only repeat its end events.
    if (left <= 0 || s->Length(lo, hi) <= 0) return;
  }
}

void SplinePositioner::Apply() {
  Spline* s = spline.get();
  if (!s) return;
  SplineSample at = s->Evaluate(position);
  transform().SetPosition(at.position);
  if (rotate) TurnAlong(transform(), at.tangent);
}

void SplinePositioner::Rebuild() {
  if (Spline* s = spline.get()) s->Rebuild();
  Apply();
}

KAVEL_RECORD(SplineNodePass) {
  FIELD(node);
  FIELD(point);
  FIELD(percent);
}

KAVEL_COMPONENT(SplineFollower) {
  FIELD(spline);
  FIELD(speed);
  FIELD(direction);
  FIELD(startPosition);
  FIELD(startPercent);
  FIELD(endPercent);
  FIELD(wrapMode);
  FIELD(useTriggers);
  FIELD(rotate);
  FIELD(onEndReached);
  FIELD(onBeginningReached);
  FIELD(onNode);
  OPERATION(Reverse);
  OPERATION(JumpToPercent);
}

KAVEL_COMPONENT(SplinePositioner) {
  FIELD(spline).Required();
  FIELD(position);
  FIELD(rotate);
  OPERATION(Apply);
  OPERATION(Rebuild);
}

}  // namespace kavel
