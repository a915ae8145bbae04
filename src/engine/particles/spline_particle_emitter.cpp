/*
 * Turns a rate into single births at random points along a spline. Update finds the spline and
 * system afresh each frame, adds the births due to carry_, and emits the whole ones.
 */
#include "engine/particles/spline_particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/particle_system.h"
#include "engine/scene/app.h"
#include "engine/spline/spline.h"

namespace kavel {

namespace {
/// Births in one frame at the most, so that a long stall does not pour out a flood.
constexpr int kMaxBirthsPerFrame = 200;
}  // namespace

Spline* SplineParticleEmitter::TheSpline() const { return spline ? spline.get() : GetComponent<Spline>(); }

ParticleSystem* SplineParticleEmitter::TheSystem() const {
  return system ? system.get() : GetComponent<ParticleSystem>();
}

void SplineParticleEmitter::Update() {
  Spline* s = TheSpline();
  ParticleSystem* ps = TheSystem();
  if (!s || !ps || !ps->isEmitting() || !(rate > 0)) {
    carry_ = 0;
    return;
  }
  // At rate 30 a frame of 0.05 seconds owes 1.5: one is born and 0.5 waits. Whole births above the
  // cap are dropped, not postponed.
  carry_ += double(rate) * clock::DeltaTime();
  const int births = std::min(static_cast<int>(std::floor(carry_)), kMaxBirthsPerFrame);
  carry_ -= std::floor(carry_);
  if (births <= 0) return;
  const double lo = s->DistanceAt(std::clamp(std::min(from, to), 0.f, 1.f));
  const double hi = s->DistanceAt(std::clamp(std::max(from, to), 0.f, 1.f));
  for (int i = 0; i < births; ++i) {
    // Drawing a distance, then converting it to a percent, keeps the spread even by length.
    const double d = lo + (hi - lo) * random().Value();
    ps->EmitCountAtPosition(s->Position(s->PercentAt(d)), 1);
  }
}

KAVEL_COMPONENT(SplineParticleEmitter) {
  FIELD(spline);
  FIELD(system);
  FIELD(rate);
  FIELD(from);
  FIELD(to);
}

}  // namespace kavel
