#pragma once
// Particles born along a spline: a path that glitters, a trail to trace with a finger.
//
//   - name: Trail
//     Spline: {points: [[-3, 0], [0, 1], [3, 0]]}
//     ParticleSystem: {rateOverTime: 0, shape: Circle, radius: 0.05, startSpeed: 0.2, startLifetime: 1.5}
//     SplineParticleEmitter: {rate: 30}
//
// While it is enabled and its system emits, `rate` particles a second are born at random points of the
// spline, spread evenly by length between the percents `from` and `to`; each sets off from its point as
// the system's shape sends it. Give the system no rate of its own, so that all its births lie on the
// curve. Stopping the system (or disabling this) stops the births.
#include "engine/scene/component.h"

namespace kavel {

class ParticleSystem;
class Spline;

class SplineParticleEmitter : public Component {
 public:
  Ref<Spline> spline;          ///< none: the spline on this object
  Ref<ParticleSystem> system;  ///< none: the particle system on this object
  float rate = 20;             ///< births a second, 0 or more
  float from = 0;              ///< percent of the spline, 0..1
  float to = 1;                ///< percent of the spline, 0..1 (either order)

  Spline* TheSpline() const;
  ParticleSystem* TheSystem() const;

 protected:
  void OnEnable() override { carry_ = 0; }
  void Update() override;

 private:
  double carry_ = 0;  ///< births owed, below one
};

}  // namespace kavel
