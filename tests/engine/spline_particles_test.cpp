// Particles born along a spline, at two frame rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/particles/particle_system.h"
#include "engine/particles/spline_particle_emitter.h"
#include "engine/scene/app.h"
#include "engine/spline/spline.h"

namespace kavel {
namespace {

class SplineParticlesTest : public ::testing::TestWithParam<int> {
 protected:
  void Frames(double seconds) {
    // Rounds to whole frames, at least one: 2 seconds is 60 frames at 30 a second and 240 at 120.
    int n = std::max(1, int(std::lround(seconds * GetParam())));
    for (int i = 0; i < n; ++i) app.Frame(1.0 / GetParam());
  }
  App app;
};

INSTANTIATE_TEST_SUITE_P(Rates, SplineParticlesTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(SplineParticlesTest, ItBearsItsParticlesOnTheCurveAtItsRate) {
  Object* o = Object::Create("Trail");
  auto* s = o->AddComponent<Spline>();
  s->shape = SplineShape::Linear;
  s->points.resize(3);
  s->points[0].position = {0, 0, 0};
  s->points[1].position = {100, 0, 0};
  s->points[2].position = {100, 100, 0};
  auto* ps = o->AddComponent<ParticleSystem>();
  // The system's own emission is off, so the particles counted come from the spline emitter.
  ps->rateOverTime = 0;
  // With no speed, particles stay where they were born, so their positions show the birth points.
  // The lifetime of 10 outlasts the 3 seconds simulated, so none dies and the count equals the
  // births.
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->shape = ParticleShape::Point;
  ps->simulationSpace = ParticleSpace::World;
  auto* e = o->AddComponent<SplineParticleEmitter>();
  e->rate = 30;
  // Both legs are 100 long, so 0.5 is the corner at (100, 0, 0).
  e->from = 0.5f;  // the upright leg only
  Frames(2);
  // 30 a second for 2 seconds, give or take one birth at the edge of a frame.
  EXPECT_NEAR(ps->particleCount(), 60, 1);
  float low = 1e9f, high = -1e9f;
  for (const Particle& p : ps->particles()) {
    glm::vec3 w = ps->WorldPosition(p);
    EXPECT_NEAR(w.x, 100, 1e-3);
    low = std::min(low, w.y), high = std::max(high, w.y);
  }
  EXPECT_GE(low, -1e-3);
  EXPECT_LE(high, 100 + 1e-3);
  EXPECT_GT(high - low, 60) << "births spread along the leg, not at one point";
  ps->Stop();
  const int alive = ps->particleCount();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), alive) << "a stopped system bears nothing along the curve";
}

}  // namespace
}  // namespace kavel
