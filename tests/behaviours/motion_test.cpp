/*
 * Checks the motion behaviours by placing objects, running frames of an App and comparing
 * transforms with values worked out by hand. Run turns seconds into whole frames, and several
 * tolerances are written in Dt() because an event may fall a frame early or late. Where fields
 * must be in place before a component starts, its object is built inactive and activated
 * afterwards. Many angle checks go through std::remainder, so that a reading which wraps at 360
 * still compares correctly. The rolling test also wires its component to a StateMachine, with
 * Listener recording states and completions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/motion/continuous_motion.h"
#include "behaviours/motion/entrances.h"
#include "behaviours/motion/one_shots.h"
#include "behaviours/motion/orbiter.h"
#include "behaviours/motion/rolling_fruit.h"
#include "behaviours/motion/shake.h"
#include "behaviours/motion/sink_under_foot.h"
#include "engine/data/template.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"

namespace kavel {
namespace {

/// Every motion runs at a slow and a fast frame rate: a per-frame step that forgets the frame time, or
/// a test that only holds at one rate, shows up as a difference between the two.
class MotionTest : public ::testing::TestWithParam<int> {
 protected:
  float Dt() const { return 1.f / static_cast<float>(GetParam()); }
  /// Runs frames for about that many seconds of game time.
  void Run(double seconds) {
    // Rounds to the nearest whole frame, halves upwards: 0.25 s at 30 fps is 7.5 and plays 8
    // frames. Counting frames as integers avoids the drift of a summed time.
    int frames = static_cast<int>(std::lround(seconds * GetParam()));
    for (int i = 0; i < frames; ++i) app.Frame(Dt());
  }
  App app;
};

// The lambda names the instances, so a failure reads 30fps or 120fps instead of a bare index.
INSTANTIATE_TEST_SUITE_P(FrameRates, MotionTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// Distance in the xy plane; a difference in z is ignored.
float Distance2D(Object* a, Object* b) {
  return glm::length(glm::vec2(a->transform().position() - b->transform().position()));
}

TEST_P(MotionTest, OrbiterCirclesItsTargetWithinItsRadiiAtItsSpeeds) {
  struct Case {
    float min, max;
  };
  // Both ranges have their middle at 2, the distance the object starts from. The first pins the
  // radius there, the second leaves it room to wander.
  for (Case c : {Case{2, 2}, Case{1, 3}}) {
    Object* centre = Object::Create("Centre");
    centre->transform().SetPosition(glm::vec3(1, 1, 0));
    Object* o = Object::Create("Firefly");
    o->transform().SetPosition(glm::vec3(3, 1, 0));  // 2 from the centre, on the circle
    auto* orbit = o->AddComponent<Orbiter>();
    orbit->target = centre;
    orbit->minRadius = c.min;
    orbit->maxRadius = c.max;
    app.Frame(Dt());
    // The radius may have begun to wander within this first frame, hence the allowance of Dt().
    EXPECT_EQ(orbit->radius == 2.f || std::abs(orbit->radius - 2.f) <= Dt(), true);  // started at the middle

    float last = Distance2D(o, centre), lo = last, hi = last, fastest = 0;
    // Twenty seconds give the radius time to wander; lo and hi collect the extremes, and fastest
    // the greatest change of distance per second.
    for (int i = 0; i < 20 * GetParam(); ++i) {
      app.Frame(Dt());
      float d = Distance2D(o, centre);
      fastest = std::max(fastest, std::abs(d - last) / Dt());
      lo = std::min(lo, d);
      hi = std::max(hi, d);
      last = d;
    }
    if (c.min == c.max) {
      EXPECT_NEAR(lo, 2, 1e-3);
      EXPECT_NEAR(hi, 2, 1e-3);
    } else {
      EXPECT_GE(lo, 1 - 1e-3);
      EXPECT_LE(hi, 3 + 1e-3);
      EXPECT_GT(hi - lo, 0.3f) << "the radius wanders";
    }
    EXPECT_LE(fastest, orbit->radiusSpeed + 1e-2f) << "closing on its circle at radiusSpeed";

    // 80 degrees a second about the centre, whatever the frame rate.
    glm::vec2 before = glm::vec2(o->transform().position() - centre->transform().position());
    Run(1);
    glm::vec2 after = glm::vec2(o->transform().position() - centre->transform().position());
    // Signed angle from before to after, by cross and dot product: from (1, 0) to (0, 1) the cross
    // is 1 and the dot 0, so 90 degrees, positive meaning counter-clockwise. It is unambiguous up
    // to 180, well above the 80 expected.
    float turned = glm::degrees(std::atan2(before.x * after.y - before.y * after.x, glm::dot(before, after)));
    EXPECT_NEAR(turned, 80, 0.5);
    // Clears this case's pair before the next case builds its own.
    Object::DestroyImmediate(o);
    Object::DestroyImmediate(centre);
  }
}

TEST_P(MotionTest, OrbiterFadeOutFadesItsSpriteStopsItsTrailAndGoes) {
  Object* centre = Object::Create("Centre");
  Object* o = Object::Create("Firefly");
  o->transform().SetPosition(glm::vec3(2, 0, 0));
  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* trail = o->AddComponent<TrailRenderer>();
  auto* orbit = o->AddComponent<Orbiter>();
  orbit->target = centre;
  // Lets the trail lay down points first, so that stopping its emission has something to act on.
  Run(0.5);
  EXPECT_GT(trail->positionCount(), 2);
  orbit->FadeOut();
  EXPECT_FALSE(trail->emitting);
  Run(0.5);
  // At half way (1 - t)^2 falls by 1 a second, so one frame at 30 fps shifts the alpha by about
  // 0.033, inside the 0.06 allowed.
  EXPECT_NEAR(sprite->color.w, 0.25f, 0.06f) << "out-quad fade, half way";  // 1 - (1 - (1 - 0.5)^2)
  // Brings the total to about 0.95 s, when the object must still be active; the 0.1 s after it
  // carries the fade past its 1 s end.
  Run(0.45);
  EXPECT_TRUE(o->ActiveSelf());
  Run(0.1);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(sprite->color.w, 0.f);
}

TEST_P(MotionTest, ShakeSwingsOnceAndEndsExactlyUprightAtItsStartAngle) {
  Object* o = Object::Create("Sign");
  // x and y are given values as well, because the loop below expects the shake to reset both to 0
  // and turn about z alone.
  o->transform().SetEulerAngles({10, 20, 30});
  auto* shake = o->AddComponent<Shake>();  // enabling takes the start angle
  EXPECT_NEAR(shake->originRotation, 30, 1e-3);
  float most = 0;
  // The component switches itself off when done, which ends the loop. The ASSERT_LT at the bottom
  // keeps a shake that never finishes from hanging the test.
  while (shake->enabled()) {
    app.Frame(Dt());
    glm::vec3 e = o->transform().eulerAngles();
    EXPECT_NEAR(std::remainder(e.x, 360.f), 0, 1e-3);
    EXPECT_NEAR(std::remainder(e.y, 360.f), 0, 1e-3);
    // The remainder measures the swing from the start angle by the shorter way round, whatever
    // form the angle is read in.
    most = std::max(most, std::abs(std::remainder(e.z - 30, 360.f)));
    ASSERT_LT(shake->t, 1) << "never stops";
  }
  EXPECT_NEAR(shake->t, 0.5, Dt() + 1e-4);
  EXPECT_NEAR(o->transform().eulerAngles().z, 30, 1e-3);
  EXPECT_GT(most, 0.3f);
  EXPECT_LE(most, 1.f);

  // Enabling again restarts from the angle it has then.
  o->transform().SetEulerAngles({0, 0, -45});
  shake->SetEnabled(true);
  // The -45 set above is read back as 315, since 360 - 45 = 315.
  EXPECT_NEAR(shake->originRotation, 315, 1e-3);
  Run(0.6);
  EXPECT_FALSE(shake->enabled());
  EXPECT_NEAR(std::remainder(o->transform().eulerAngles().z - 315, 360.f), 0, 1e-3);
}

TEST_P(MotionTest, ContinuousMotionsFollowGameTime) {
  Object* parent = Object::Create("Parent");
  // Moves the parent away from the origin, so world and local positions differ and mixing them up
  // would show as an error of 10 in x.
  parent->transform().SetPosition(glm::vec3(10, 0, 0));
  Object* wave = Object::Create("Wave", parent);
  wave->transform().SetLocalPosition(glm::vec3(1, 2, 0));
  auto* w = wave->AddComponent<WaveMovement>();
  w->offset = {0, 1, 0};
  Object* sine = Object::Create("Sine", parent);
  sine->transform().SetLocalPosition(glm::vec3(0, 5, 0));
  auto* s = sine->AddComponent<SineMovement>();
  s->moveSpeed = 0.25f;
  s->moveAmount = 2;
  s->axis = {0, 1, 0};
  Object* spin = Object::Create("Spin");
  spin->AddComponent<Spin>()->speed = {0, 0, 90};

  Run(1.5);
  // Taken from the clock, not from the 1.5 asked for, so that the expected curves use the same
  // time as the motions.
  double t = app.clock().time;
  EXPECT_EQ(w->origin, glm::vec3(11, 2, 0)) << "world position at start";
  // The centre is the origin plus the offset, (11, 2) + (0, 1). x swings at half the rate of y,
  // with 0.5 as the amplitude of both.
  glm::vec3 expect =
      glm::vec3(11, 3, 0) + glm::vec3(0.5f * std::sin(float(t) / 2), 0.5f * std::sin(2 * float(t) / 2), 0);
  EXPECT_NEAR(glm::length(wave->transform().position() - expect), 0, 1e-4);
  // This motion works in local space. At t = 1.5 the sine is sin(2 pi x 0.375) = 0.707, so y is
  // about 5 + 1.414 = 6.414.
  EXPECT_NEAR(sine->transform().localPosition().y, 5 + 2 * std::sin(2 * M_PI * 0.25 * t), 1e-4);
  EXPECT_NEAR(sine->transform().localPosition().x, 0, 1e-6);
  // 90 degrees a second for 1.5 s is 135.
  EXPECT_NEAR(std::remainder(spin->transform().eulerAngles().z - 135, 360.f), 0, 0.05);

  // A frequency of 0 rests at the middle instead of vanishing to NaN.
  w->m_frequency = 0;
  app.Frame(Dt());
  EXPECT_EQ(wave->transform().position(), glm::vec3(11, 3, 0));

  spin->GetComponent<Spin>()->FlipX();
  EXPECT_EQ(spin->transform().localScale().x, -1);
}

TEST_P(MotionTest, RotateToLookAtPointsItsUpAxisAtTheTarget) {
  Object* target = Object::Create("Target");
  Object* o = Object::Create("Head");
  o->AddComponent<RotateToLookAt>()->target = target;
  // To the right, down to the left and straight up. The head stays at the origin, so the
  // normalised position is also the direction to the target; forward must remain +z, as the turn
  // is in the plane.
  for (glm::vec3 at : {glm::vec3(3, 0, 0), glm::vec3(-1, -1, 0), glm::vec3(0, 2, 0)}) {
    target->transform().SetPosition(at);
    app.Frame(Dt());
    EXPECT_NEAR(glm::length(o->transform().up() - glm::normalize(at)), 0, 1e-4);
    EXPECT_NEAR(glm::length(o->transform().forward() - glm::vec3(0, 0, 1)), 0, 1e-4);
  }
}

TEST_P(MotionTest, SinkUnderFootSinksAndReturnsTheTargetFromWhereItIs) {
  Object* stone = Object::Create("Stone");
  stone->transform().SetPosition(glm::vec3(0, 2, 0));
  Object* look = Object::Create("Look", stone);
  auto* sink = stone->AddComponent<SinkUnderFoot>();
  sink->target = look;
  sink->magnitude = 0.5f;
  auto splash = std::make_shared<Template>("splash", Object::CreateDetached("Splash"));
  sink->instantiateOnSink = splash;

  // Return before any Sink goes to the enabling height of the component's own object.
  look->transform().SetPosition(glm::vec3(0, 3, 0));
  sink->Return();
  Run(0.6);
  EXPECT_NEAR(look->transform().position().y, 2, 1e-4);

  // Turns the stone, so that a copy which took over its rotation would be noticed.
  stone->transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
  sink->Sink();
  // Look and the new copy. As an ASSERT it ends the test if the copy is absent, before index 1 is
  // read.
  ASSERT_EQ(stone->Children().size(), 2u);
  Object* copy = stone->Children()[1];
  EXPECT_TRUE(copy->ActiveInHierarchy());
  EXPECT_NEAR(glm::length(copy->transform().position() - glm::vec3(0, 2, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::angle(copy->transform().rotation()), 0, 1e-4) << "made unrotated";
  Run(0.25);
  float mid = look->transform().position().y;
  // Part of the way from 2 down to 2 - 0.5 = 1.5, so the Return below interrupts a running tween.
  EXPECT_LT(mid, 2);
  EXPECT_GT(mid, 1.5f);
  // Return while sinking: one tween at a time, turning back from where it is.
  sink->Return();
  app.Frame(Dt());
  // Were the sinking tween still running beside the new one, the height could go on falling here.
  EXPECT_GE(look->transform().position().y, mid - 1e-4);
  Run(0.6);
  EXPECT_NEAR(look->transform().position().y, 2, 1e-4);
  sink->Sink();
  Run(0.6);
  EXPECT_NEAR(look->transform().position().y, 1.5f, 1e-4);
}

TEST_P(MotionTest, SinkUnderFootTopDownShrinksTheTargetToNothingAndBack) {
  Object* leaf = Object::Create("Leaf");
  leaf->transform().SetLocalScale(glm::vec3(2, 1.5f, 1));
  Object* look = Object::Create("Look", leaf);
  // Held by the base type on purpose: Sink and Return below are called through it and must reach
  // the derived versions.
  SinkUnderFoot* sink = leaf->AddComponent<SinkUnderFootTopDown>();
  sink->target = look;
  sink->Sink();  // through the base: the override runs
  Run(0.6);
  EXPECT_EQ(look->transform().localScale(), glm::vec3(0));
  sink->Return();
  Run(0.6);
  EXPECT_EQ(look->transform().localScale(), glm::vec3(2, 1.5f, 1)) << "the component's object's scale";
}

/// Hears a list's calls and a machine's states.
class Listener : public Component {
 public:
  int completed = 0;
  std::vector<std::string> states;
  void Completed() { ++completed; }
  // Keeps every entry in order, the machine's first state included, so the tests can compare whole
  // sequences.
  void Entered(std::string id) { states.push_back(id); }
};

TEST_P(MotionTest, RollingFruitFallsRollsAndTellsItsMachine) {
  struct Case {
    bool fruit, rollTo;
  };
  // Full roll, a fall with no place to roll to, and no fruit at all.
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
    Object* tree = Object::Create("Tree");
    // Inactive until the machine, listeners and references are wired; otherwise the fall and the
    // first state could start without them.
    tree->SetActive(false);
    Object* landing = Object::Create("Landing", tree);  // where the fruit lands: the component's place
    landing->transform().SetPosition(glm::vec3(0, 0, 0));
    Object* fruit = Object::Create("Fruit", tree);
    fruit->transform().SetPosition(glm::vec3(0, 2, 0));
    Object* rest = Object::Create("Rest", tree);
    rest->transform().SetPosition(glm::vec3(1, 0, 0));
    auto* machine = tree->AddComponent<StateMachine>();
    machine->states = {{.id = "Hanging"}, {.id = "Down"}, {.id = "Still"}};
    machine->transitions = {{.label = "Fell", .from = "Hanging", .to = "Down"},
                            {.label = "Rolled", .from = "Down", .to = "Still"}};
    auto* heard = tree->AddComponent<Listener>();
    machine->onStateChanged.AddListener(heard, &Listener::Entered);
    auto* roll = landing->AddComponent<RollingFruit>();
    roll->speedMultiplier = 2;
    roll->stateMachine = machine;
    // Left unset in the third case, just as targetRollPosition is in the last two.
    if (c.fruit) roll->fruit = fruit;
    if (c.rollTo) roll->targetRollPosition = rest;
    roll->onComplete.AddListener(heard, &Listener::Completed);
    tree->SetActive(true);

    Run(0.95);  // 2 units at 2 a second: not there yet
    EXPECT_EQ(heard->states, std::vector<std::string>{"Hanging"});
    // Passes the 1 s mark at which the fruit lands: a fall of 2 units at 2 a second.
    Run(0.1);
    if (!c.fruit) {
      EXPECT_EQ(fruit->transform().position(), glm::vec3(0, 2, 0)) << "nothing happens without a fruit";
      // Called by hand, as no fall leads to it here. It still moves the machine to Down, then
      // stops without completing.
      roll->PerformRoll();
      EXPECT_EQ(heard->states, (std::vector<std::string>{"Hanging", "Down"}));
      EXPECT_EQ(heard->completed, 0) << "stops after Fell";
    } else if (!c.rollTo) {
      EXPECT_EQ(heard->states, (std::vector<std::string>{"Hanging", "Down"}));
      EXPECT_EQ(heard->completed, 1) << "at rest as soon as it lands";
      Run(2);
      EXPECT_EQ(heard->states.size(), 2u) << "never Rolled";
    } else {
      EXPECT_EQ(heard->completed, 0);
      // The roll ends about 1.5 s after activation, and with this run 1.55 s have passed.
      Run(0.5);  // 1 unit at 2 a second, hopping once
      EXPECT_EQ(heard->states, (std::vector<std::string>{"Hanging", "Down", "Still"}));
      EXPECT_EQ(heard->completed, 1);
      EXPECT_NEAR(glm::length(fruit->transform().position() - glm::vec3(1, 0, 0)), 0, 1e-4);
    }
    Object::DestroyImmediate(tree);
  }
}

TEST_P(MotionTest, RollingFruitWithoutSpeedArrivesAtOnceInsteadOfNever) {
  // Compared against the count at the start, so warnings logged earlier do not matter.
  int warnings = log::WarningCount();
  Object* landing = Object::Create("Landing");
  landing->SetActive(false);
  Object* fruit = Object::Create("Fruit");
  fruit->transform().SetPosition(glm::vec3(0, 3, 0));
  auto* roll = landing->AddComponent<RollingFruit>();
  roll->fruit = fruit;
  roll->speedMultiplier = 0;  // distance / 0 would be an endless (or NaN) fall
  landing->SetActive(true);
  Run(0.1);
  // The landing object was given no position, so the fruit must stand at the origin.
  EXPECT_EQ(fruit->transform().position(), glm::vec3(0));
  EXPECT_GT(log::WarningCount(), warnings);
}

TEST_P(MotionTest, EntrancesTweenFromAndToTheirOffsets) {
  Object* in = Object::Create("In");
  in->SetActive(false);
  in->transform().SetPosition(glm::vec3(1, 1, 0));
  auto* ease = in->AddComponent<EaseInPosition>();
  // The entrance starts at 1 + 4 = 5 and returns to 1, at 4 units a second with linear easing over
  // 1 s.
  ease->offset = {0, 4, 0};
  ease->duration = 1;
  ease->ease = Ease::Linear;
  Object* still = Object::Create("Still");
  still->transform().SetPosition(glm::vec3(2, 2, 0));
  still->AddComponent<EaseInPosition>();  // a zero offset: it must not move
  Object* out = Object::Create("Out");
  auto* leave = out->AddComponent<EaseOutPosition>();
  (void)leave;
  in->SetActive(true);
  app.Frame(Dt());
  // The first frame already advances the tween: at 30 fps y is 5 - 4 / 30 = 4.867.
  EXPECT_NEAR(in->transform().position().y, 5 - 4 * Dt(), 1e-3) << "jumps out, comes back";
  Run(0.5);
  EXPECT_NEAR(in->transform().position().y, 3, 4 * Dt() + 1e-3);
  Run(0.6);
  EXPECT_EQ(in->transform().position(), glm::vec3(1, 1, 0));
  EXPECT_EQ(still->transform().position(), glm::vec3(2, 2, 0));
  // Runs the entrance backwards, from the resting place at 1 out to the offset place at 5.
  ease->ReverseTween();
  Run(1.1);
  EXPECT_NEAR(in->transform().position().y, 5, 1e-4);

  Object* arc = Object::Create("Arc");
  arc->transform().SetEulerAngles({0, 0, 40});
  arc->AddComponent<RotateArc>();
  Run(1.0);
  float z = std::remainder(arc->transform().eulerAngles().z, 360.f);
  EXPECT_GT(z, 0);
  EXPECT_LT(z, 40);
  // Stops two frames short of 2 s, when the turn from 40 is almost down to 0.
  Run(1.0 - 2 * Dt());
  EXPECT_LT(std::remainder(arc->transform().eulerAngles().z, 360.f), 2);
  // Crosses the 2 s mark. A tween that had stopped, or that turned back smoothly, would still be
  // near 0; an angle over 30 shows a fresh start.
  Run(4 * Dt());
  EXPECT_GT(std::remainder(arc->transform().eulerAngles().z, 360.f), 30) << "again from the first rotation";
}

TEST_P(MotionTest, CopyPositionAndApplyForce) {
  Object* o = Object::Create("Copier");
  o->transform().SetPosition(glm::vec3(1, 2, 3));
  auto* copier = o->AddComponent<CopyTransform>();
  // An empty reference must leave the position as it is.
  copier->CopyPosition({});
  EXPECT_EQ(o->transform().position(), glm::vec3(1, 2, 3));
  Object* source = Object::Create("Source");
  source->transform().SetPosition(glm::vec3(-4, 5, 0));
  copier->CopyPosition(source);
  EXPECT_EQ(o->transform().position(), glm::vec3(-4, 5, 0));

  Object* ball = Object::Create("Ball");
  ball->AddComponent<CircleCollider2D>();  // a shape gives the body its inertia
  auto* body = ball->AddComponent<Rigidbody2D>();
  // Without gravity, the motion checked below comes from the push and the torque.
  body->gravityScale = 0;
  auto* push = ball->AddComponent<ApplyForce>();
  push->force = {50, 0};
  app.Frame(Dt());
  push->ApplyForceNow();  // finds the body on its own object
  push->ApplyTorque(10);
  Run(0.1);
  // The test never assigned a body, so the component must have found this one itself.
  EXPECT_EQ(push->rigidbody.get(), body);
  EXPECT_GT(body->velocity().x, 0.5f);
  EXPECT_GT(body->angularVelocity(), 0);
}

}  // namespace
}  // namespace kavel
