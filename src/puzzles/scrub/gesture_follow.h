#pragma once
// Tracing a path with a finger: the finger's place along a spline scrubs an animation's recorded
// timeline and is told as a fraction 0..1. A trace starts only when the finger is at the start of the
// path (before `startingZone`), follows it while the finger stays within `distanceTolerance` of the curve
// and moves along it in steps no larger than `overLapTolerance`, and is told complete on every update
// beyond `endingZone`. Anything else (the finger lifting, straying or jumping) resets it, and the finger
// must start again at the beginning.
//
//   - name: Path
//     Spline: {points: [[-4, -1], [-1, 1], [2, 0], [4, 2]]}
//     BoxCollider2D: {size: [9, 4.5], offset: [0, 0.5]}   # where a finger may begin the trace
//     Selectable: {onFingerUpdate: ["/Trace:GestureFollow TrackTrace"]}
//     ParticleSystem: {rateOverTime: 0, shape: Circle, radius: 0.05, startLifetime: 1.5}
//     SplineParticleEmitter: {rate: 25}
//   - name: Trace
//     GestureFollow:
//       mySplineGo: ../Path
//       mySplineSelectable: ../Path
//       mySplineComputer: ../Path
//       distanceTolerance: 0.8       # world units from the curve
//       overLapTolerance: 0.08       # the largest step along it between two updates (fraction)
//       startingZone: 0.1
//       endingZone: 0.95
//       AnimatorToControl: /Light
//       ScrubComplete: ["/Story:StateMachine TriggerByLabel Traced"]
//
// The animator must have a recording to scrub (`Animator Record SECONDS` once the trace has started up:
// it stops any playback when it starts). The fractions are those of the spline's parameter.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class Animator;
class Selectable;
class Spline;

class GestureFollow : public Component {
 public:
  Ref<Object> mySplineGo;  ///< the path's object: its mesh is hidden, its particles show the way
  Ref<Selectable> mySplineSelectable;
  Ref<Spline> mySplineComputer;
  float distanceTolerance = 1;             ///< world units the finger may be from the curve
  float overLapTolerance = 0;              ///< the largest change of fraction between two updates
  float startingZone = 0;                  ///< fraction below which a trace may start
  float endingZone = 1;                    ///< fraction beyond which the trace is complete
  bool EnableParticlesWithSpline = false;  ///< keep the path's particles playing from the start
  bool StopParticlesOnComplete = false;
  Ref<Animator> AnimatorToControl;  ///< none: the trace only reports
  EventList<> ScrubStarted;
  EventList<double> ScrubUpdated;  ///< the fraction traced, 0..1
  EventList<> ScrubComplete;
  EventList<> ScrubReset;

  // Run-time values.
  bool legallyStarted = false;
  double lastPosition = 0;
  double CursorDouble = 0;

  /// Bound to the finger updates of the path's selectable.
  void TrackTrace(const Finger& finger);
  /// Ends the trace (logging the cause when there is one) and deselects the path.
  void ResetScrub(std::string cause);
  void StartParticles();
  void StopParticles();
  void DebugMessageOut(std::string text);
  void DebugCursorValue();

 protected:
  void Start() override;
};

}  // namespace kavel
