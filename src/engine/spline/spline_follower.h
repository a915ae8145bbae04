#pragma once
// Moving things along splines.
//
// A SplineFollower moves its object along a spline at a speed, evenly by distance, between a start and an
// end percent, forwards or backwards. It tells of reaching the end of its range, of passing junction
// nodes, and (with useTriggers) fires the spline's triggers that it passes. A game component that needs
// its own routing derives from it and overrides the hooks below; each hook says when it is called.
//
// A SplinePositioner holds its object at one percent of a spline (a tween or animator may drive it).
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/type.h"
#include "engine/spline/spline.h"

namespace kavel {

class SplineNode;

/// What a follower does at the end of its range. Clamp stops there; Loop jumps to the other end and goes
/// on; PingPong turns round. Loop and PingPong carry the rest of the frame's distance over.
KAVEL_ENUM(SplineWrapMode, Clamp, Loop, PingPong)

/// A junction node that a follower passed on the spline it follows.
struct SplineNodePass : Record {
  Ref<SplineNode> node;  ///< its connections name the other splines that meet there
  int point = 0;         ///< the control point of the followed spline at the node
  float percent = 0;     ///< that control point's percent on the followed spline
};

class SplineFollower : public Component {
 public:
  Ref<Spline> spline;
  float speed = 1;  ///< world units per second along the spline (scaled game time); negative runs backwards
  SplineDirection direction = SplineDirection::Forward;
  /// The percent (0..1 of the whole spline) where the follower starts, unless code set one before Start.
  float startPosition = 0;
  /// The range it may travel, as percents 0..1 of the whole spline (see GetStartPercent, GetEndPercent).
  float startPercent = 0;
  float endPercent = 1;
  SplineWrapMode wrapMode = SplineWrapMode::Clamp;
  /// Fire the trigger groups of the spline when passing their percents.
  bool useTriggers = true;
  /// Turn the object about z so that its x axis points the way it travels.
  bool rotate = true;
  /// Arrived at the end percent travelling forwards (once per arrival).
  EventList<> onEndReached;
  /// Arrived at the start percent travelling backwards (once per arrival).
  EventList<> onBeginningReached;
  /// Passed a junction node, one call per node in the order met (by the default OnNodesPassed).
  EventList<SplineNodePass> onNode;

  /// The percent (0..1 of the whole spline) on the followed spline.
  double Percent() const { return percent_; }
  /// Follows another spline from now on; the percent stays as it is, so set one next.
  void SetSpline(Spline* s) { spline = s; }
  /// Rebuilds the followed spline's tables now (after its points changed).
  void Rebuild();
  /// Moves `distance` world units along the spline now, as a frame does: the range, the wrap mode, the
  /// triggers and the junction hook all apply. Negative distances run against `direction`.
  void Advance(double distance);
  void Reverse() { direction = Reversed(direction); }
  /// Puts the follower at a percent at once, passing no triggers or nodes.
  void JumpToPercent(float percent) { SetPercent(percent); }

  // ---- Hooks ----

  /// Puts the follower at `percent` (clamped to 0..1) and places its object there. With `checkTriggers`
  /// (and useTriggers) it fires the triggers between the old and the new percent; with `handleJunctions`
  /// it calls OnNodesPassed with the nodes between them. A hook that itself sets the percent or changes
  /// the spline ends the move: the rest of it does not run.
  virtual void SetPercent(double percent, bool checkTriggers = false, bool handleJunctions = false);
  /// The range the follower may travel; by default the fields startPercent and endPercent.
  virtual double GetStartPercent() const { return startPercent; }
  virtual double GetEndPercent() const { return endPercent; }
  /// The percent reached by moving `distance` world units from `from` in `way` on the followed spline.
  virtual double Travel(double from, double distance, SplineDirection way) const;

 protected:
  void Start() override;
  void Update() override;
  /// Called with the percent after every SetPercent, once the object is placed.
  virtual void TrackPercent(double percent) {}
  /// Called by SetPercent (with handleJunctions) with the nodes passed, in the order met. By default it
  /// invokes onNode for each. An override may switch splines here: see SetPercent.
  virtual void OnNodesPassed(const std::vector<SplineNodePass>& passed);

 private:
  void Place(const Spline& s);

  double percent_ = 0;
  bool placed_ = false;   ///< a percent has been set (Start then keeps it)
  bool resting_ = false;  ///< at the end of the range in a Clamp, its event already fired
  uint64_t moves_ = 0;    ///< counts SetPercent calls, so that a move sees a hook take over
};

class SplinePositioner : public Component {
 public:
  Ref<Spline> spline;
  float position = 0;   ///< percent 0..1 of the whole spline
  bool rotate = false;  ///< turn the object about z so that its x axis follows the spline's tangent

  /// Places the object now. It is also placed when enabled and after every frame's updates and tweens.
  void Apply();
  /// Rebuilds the spline's tables and places the object now.
  void Rebuild();

 protected:
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace kavel
