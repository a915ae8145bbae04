#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/creatures/hummingbird_controller.h"
#include "behaviours/creatures/rag_doll_controller.h"
#include "behaviours/creatures/random_swim.h"
#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// ---- the hummingbird ----

class HummingbirdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bird = Object::Create("Bird");
    bird->SetActive(false);
    controller = bird->AddComponent<HummingbirdController>();
    body = Object::Create("Body", bird);
    tail = Object::Create("Tail", body);
    head = Object::Create("Head", body);
    tail->transform().SetRotation(AboutZ(-20));  // read on enabling as 340
    head->transform().SetRotation(AboutZ(15));
    controller->bodyBone = body;
    controller->tailBone = tail;
    controller->headBone = head;
  }
  App app;
  Object *bird = nullptr, *body = nullptr, *tail = nullptr, *head = nullptr;
  HummingbirdController* controller = nullptr;
};

TEST_F(HummingbirdTest, AimsItsBonesByItsDirectionOfFlight) {
  bird->SetActive(true);
  EXPECT_NEAR(controller->restingTailAngle, 340, 1e-3);
  EXPECT_NEAR(controller->targetHeadAngle, 15, 1e-3);
  EXPECT_EQ(controller->targetAngle, 11);
  struct Case {
    glm::vec2 move;
    float body, tail;
  };
  const Case cases[] = {
      {{0, 1}, 50, -30},  // straight up: the clamp of 90; tail 340 - 10, brought to 180 or below
      {{std::cos(glm::radians(-20.f)), std::sin(glm::radians(-20.f))}, -20, 165},  // right and a little down
      {{-1, 0}, 50, -30},                                                          // left: 180 clamped
      {{0.2f, 0.1f}, 26.565f, -148.435f},  // right and up: 211.565, brought under 180
      {{0.0005f, 0}, 11, 340},             // under a thousandth of a unit: hovering
      {{0, 0}, 11, 340},
  };
  for (const Case& c : cases) {
    bird->transform().Translate(glm::vec3(c.move, 0));
    app.Frame(1.0 / 60);
    EXPECT_NEAR(controller->targetAngle, c.body, 1e-3) << c.move.x << ", " << c.move.y;
    EXPECT_NEAR(controller->targetTailAngle, c.tail, 1e-3) << c.move.x << ", " << c.move.y;
  }
}

TEST_F(HummingbirdTest, TurnsTheShortWayAndStopsOnTheTarget) {
  struct Case {
    float from, target, step, after;
  };
  const Case cases[] = {
      {0, 30, 10, 10},
      {0, 5, 10, 5},  // stops on the target
      {0, -30, 10, -10},
      {170, -170, 5, 175},  // through the seam: 20 degrees the short way, a step at a time
      {-170, 170, 5, -175},
      {170, -170, 30, -170},  // the step covers it
      {10, 350, 5, 5},        // a target given in 0..360
      {90, 90, 5, 90},
  };
  Object* bone = Object::Create("Bone");
  for (const Case& c : cases) {
    bone->transform().SetRotation(AboutZ(c.from));
    HummingbirdController::TurnTowards(*bone, c.target, c.step);
    float got = HummingbirdController::WorldAngle(*bone);
    EXPECT_NEAR(std::remainder(got - c.after, 360.f), 0, 1e-3) << c.from << " to " << c.target;
  }
  // Turning drops a tilt out of the picture plane.
  bone->transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  HummingbirdController::TurnTowards(*bone, 20, 90);
  EXPECT_NEAR(glm::length(bone->transform().rotation() * glm::vec3(0, 0, 1) - glm::vec3(0, 0, 1)), 0, 1e-5);
}

class HummingbirdRateTest : public HummingbirdTest, public ::testing::WithParamInterface<int> {};

TEST_P(HummingbirdRateTest, ABone45DegreesOffReachesItInHalfASecondAt90) {
  const int fps = GetParam();
  controller->rotateSpeed = 90;
  controller->headBone = {};
  controller->tailBone = {};
  body->transform().SetRotation(AboutZ(11 - 45));
  bird->SetActive(true);  // hovering: the body turns to its resting 11 degrees
  for (int i = 0; i < fps * 4 / 10; ++i) app.Frame(1.0 / fps);
  EXPECT_NEAR(HummingbirdController::WorldAngle(*body), 11 - 9, 0.01f);  // 0.4 s in: 36 of 45 degrees
  for (int i = 0; i < fps / 10; ++i) app.Frame(1.0 / fps);
  EXPECT_NEAR(HummingbirdController::WorldAngle(*body), 11, 1e-3);
  for (int i = 0; i < fps / 10; ++i) app.Frame(1.0 / fps);
  EXPECT_NEAR(HummingbirdController::WorldAngle(*body), 11, 1e-3);  // and stays there
}

// Flown by physics, the bird moves only in physics steps; frames without one must not read as hovering.
TEST_P(HummingbirdRateTest, ABirdFlownByPhysicsKeepsItsTiltBetweenSteps) {
  const int fps = GetParam();
  physics::SetGravity({0, 0});
  auto* rb = bird->AddComponent<Rigidbody2D>();
  rb->linearDamping = 0;
  rb->SetVelocity({2, 1});
  controller->rotateSpeed = 1000;
  bird->SetActive(true);
  for (int i = 0; i < fps / 2; ++i) app.Frame(1.0 / fps);
  for (int i = 0; i < fps / 2; ++i) {
    app.Frame(1.0 / fps);
    ASSERT_NEAR(HummingbirdController::WorldAngle(*body), 26.565f, 1e-3) << "frame " << i;
  }
  // Stopped, it settles at its resting tilt.
  rb->SetVelocity({0, 0});
  for (int i = 0; i < fps / 2; ++i) app.Frame(1.0 / fps);
  EXPECT_NEAR(HummingbirdController::WorldAngle(*body), 11, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HummingbirdRateTest, ::testing::Values(30, 120));

// ---- the swimmer ----

class SwimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    physics::SetGravity({0, 0});
    fish = Object::Create("Fish");
    fish->SetActive(false);
    body = fish->AddComponent<Rigidbody2D>();
    body->gravityScale = 0;
    body->linearDamping = 1;
    fish->AddComponent<CircleCollider2D>()->radius = 0.2f;
    swim = fish->AddComponent<RandomSwim>();
  }
  Object* MakeBox(glm::vec2 centre, glm::vec2 size) {
    Object* area = Object::Create("Pond");
    area->transform().SetPosition(glm::vec3(centre, 0));
    auto* box = area->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = true;
    return area;
  }
  App app;
  Object* fish = nullptr;
  Rigidbody2D* body = nullptr;
  RandomSwim* swim = nullptr;
  std::vector<std::string> warnings;
  log::SinkToken sink = log::AddSink(
      [this](log::Level l, std::string_view line) {
        if (l == log::Level::Warning) warnings.emplace_back(line);
      },
      false);
};

TEST_F(SwimTest, WarnsOfABodyThatWillNotSwimWell) {
  body->linearDamping = 0;
  body->gravityScale = 1;
  fish->SetActive(true);
  app.Frame(0.02);
  EXPECT_EQ(warnings, (std::vector<std::string>{"RandomWalk assumes a linear drag > 0",
                                                "RandomWalk assumes 0 gravity scale"}));
  EXPECT_EQ(swim->controllerRigidBody.get(), body);
}

TEST_F(SwimTest, ATargetWithinHalfAUnitEndsTheSwimAtOnce) {
  fish->SetActive(true);
  app.Frame(0.02);
  swim->SetDestination(glm::vec3(0.4f, 0, 0));
  EXPECT_EQ(swim->state, RandomSwim::EnumRandomWalkState::Moving);
  app.Frame(0.02);
  EXPECT_EQ(swim->state, RandomSwim::EnumRandomWalkState::Idle);
  EXPECT_TRUE(warnings.empty());
}

struct SwimResult {
  bool idleAlone = false;  ///< still resting at the start after two seconds, without a box
  bool arrived = false;
  glm::vec2 at{0};
  double seconds = 0;  ///< of physics time, from the send to the arrival
};

/// A fish without a box, left alone for two seconds and then sent to (3, 2), at that frame rate.
SwimResult SwimAt(int fps) {
  App app;
  app.random().Seed(7);
  physics::SetGravity({0, 0});
  Object* fish = Object::Create("Fish");
  auto* body = fish->AddComponent<Rigidbody2D>();
  body->gravityScale = 0;
  body->linearDamping = 1;
  fish->AddComponent<CircleCollider2D>()->radius = 0.2f;
  auto* swim = fish->AddComponent<RandomSwim>();
  SwimResult r;
  for (int i = 0; i < 2 * fps; ++i) app.Frame(1.0 / fps);
  r.idleAlone = swim->state == RandomSwim::EnumRandomWalkState::Idle &&
                glm::vec2(fish->transform().position()) == glm::vec2(0);
  swim->SetDestination(glm::vec3(3, 2, 0));
  double sent = app.clock().fixedTime;
  for (int i = 0; i < 60 * fps && swim->state == RandomSwim::EnumRandomWalkState::Moving; ++i)
    app.Frame(1.0 / fps);
  r.arrived = swim->state == RandomSwim::EnumRandomWalkState::Idle;
  r.at = glm::vec2(fish->transform().position());
  r.seconds = app.clock().fixedTime - sent;
  return r;
}

// Without a box it never sets off by itself; sent, it swims there in pushes and rests. The swim runs in
// physics steps, so the frame rate changes nothing: the same seed gives the same swim.
TEST(SwimRateTest, SwimsWhereItIsSentTheSameAtEveryFrameRate) {
  SwimResult slow = SwimAt(30), fast = SwimAt(120);
  for (const SwimResult& r : {slow, fast}) {
    EXPECT_TRUE(r.idleAlone);
    ASSERT_TRUE(r.arrived);
    EXPECT_LT(glm::distance(r.at, glm::vec2(3, 2)), 0.5f);
    EXPECT_GT(r.seconds, 1);  // it took several pushes
  }
  // Each frame rate ends the frame in which the fish arrives: up to a frame's worth of steps apart.
  EXPECT_NEAR(slow.seconds, fast.seconds, 1.0 / 30 + 0.021);
}

TEST_F(SwimTest, PicksItsOwnDestinationsInsideTheBoxAndFacesItsWay) {
  Object* pond = MakeBox({10, 5}, {4, 2});
  swim->box = pond->GetComponent<BoxCollider2D>();
  swim->walkProbability = 1;  // every step: a pick as soon as it rests
  swim->flipHorizontally = true;
  fish->transform().SetPosition(glm::vec3(10, 5, 0));
  fish->SetActive(true);
  int picks = 0;
  bool sawLeft = false, sawRight = false;
  for (int i = 0; i < 500; ++i) {
    auto before = swim->state;
    app.Frame(0.02);
    if (before == RandomSwim::EnumRandomWalkState::Idle &&
        swim->state == RandomSwim::EnumRandomWalkState::Moving) {
      ++picks;
      EXPECT_GE(swim->targetPosition.x, 8);
      EXPECT_LE(swim->targetPosition.x, 12);
      EXPECT_GE(swim->targetPosition.y, 4);
      EXPECT_LE(swim->targetPosition.y, 6);
    }
    float vx = body->velocity().x;
    float sx = fish->transform().localScale().x;
    if (vx < -0.01f) {
      sawLeft = true;
      EXPECT_EQ(sx, -1);
    } else if (vx > 0.01f) {
      sawRight = true;
      EXPECT_EQ(sx, 1);
    }
  }
  EXPECT_GT(picks, 5);
  EXPECT_TRUE(sawLeft && sawRight);
}

// ---- the rag doll ----

/// A doll of a torso and an arm hinged to it, an animated picture and a limp one, a drag on the torso and
/// a finger-down component on the doll.
class RagDollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1000, 1000});  // no camera: one pixel is one world unit
    physics::SetGravity({0, -9.81f});
    doll = Object::Create("Doll");
    doll->SetActive(false);
    animator = doll->AddComponent<Animator>();
    fingerDown = doll->AddComponent<FingerDown>();
    controller = doll->AddComponent<RagDollController>();
    torso = Limb("Torso", {0, 0}, {1, 2});
    arm = Limb("Arm", {1, 0.5f}, {1.4f, 0.3f});
    auto* hinge = arm->AddComponent<HingeJoint2D>();
    hinge->connectedBody = torso->GetComponent<Rigidbody2D>();
    hinge->anchor = {-0.6f, 0};
    drag = torso->AddComponent<DragRigidbody2D>();
    animated = Object::Create("Animated", doll);
    limp = Object::Create("Limp", doll);
    controller->_myAnimator = animator;
    controller->_allRagDollParts = {torso, arm};
    controller->_dragRigidbody = drag;
    controller->_fingerDown = fingerDown;
    controller->NonRagGameObject = animated;
    controller->RagGameObject = limp;
  }
  Object* Limb(const std::string& name, glm::vec2 at, glm::vec2 size) {
    Object* o = Object::Create(name, doll);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }
  void Push(platform::PointerPhase phase, glm::vec2 at) {
    platform::Events().pointers.push_back({1, phase, at, false});
  }
  Rigidbody2D* Body(Object* o) { return o->GetComponent<Rigidbody2D>(); }

  App app;
  Object *doll = nullptr, *torso = nullptr, *arm = nullptr, *animated = nullptr, *limp = nullptr;
  Animator* animator = nullptr;
  FingerDown* fingerDown = nullptr;
  RagDollController* controller = nullptr;
  DragRigidbody2D* drag = nullptr;
};

TEST_F(RagDollTest, StartsAnimatedAndGoesLimpOnTheFingerThatPicksItUp) {
  doll->SetActive(true);
  app.Frame(0.02);  // Start switches it off
  EXPECT_TRUE(animated->ActiveSelf());
  EXPECT_FALSE(limp->ActiveSelf());
  EXPECT_FALSE(controller->_isRagDoll);
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(drag->enabled());
  for (Object* o : {torso, arm}) {
    EXPECT_EQ(Body(o)->bodyType, BodyType::Kinematic);
    EXPECT_FALSE(o->GetComponent<Collider2D>()->enabled());
  }
  EXPECT_FALSE(arm->GetComponent<HingeJoint2D>()->enabled());

  // Unarmed, a finger does nothing.
  Push(platform::PointerPhase::Down, {0, 0});
  app.Frame(0.02);
  Push(platform::PointerPhase::Up, {0, 0});
  app.Frame(0.02);
  EXPECT_FALSE(controller->_isRagDoll);

  controller->PrepareForRagDoll();
  Push(platform::PointerPhase::Down, {0, 0.5f});
  app.Frame(0.02);
  EXPECT_TRUE(controller->_isRagDoll);
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(animated->ActiveSelf());
  EXPECT_TRUE(limp->ActiveSelf());
  EXPECT_TRUE(drag->enabled());
  EXPECT_TRUE(drag->IsDragging());  // the same finger holds it
  EXPECT_TRUE(arm->GetComponent<HingeJoint2D>()->IsInWorld());

  // Dragged two units right and one up: the torso's held point follows the finger, the arm hangs on.
  for (int i = 1; i <= 30; ++i) {
    Push(platform::PointerPhase::Move, glm::vec2(0, 0.5f) + glm::vec2(2, 1) * (i / 30.f));
    app.Frame(1.0 / 60);
  }
  for (int i = 0; i < 90; ++i) app.Frame(1.0 / 60);
  glm::vec2 held =
      Body(torso)->position() +
      glm::vec2(glm::rotate(glm::mat4(1), glm::radians(Body(torso)->rotation()), glm::vec3(0, 0, 1)) *
                glm::vec4(0, 0.5f, 0, 0));
  EXPECT_LT(glm::distance(held, glm::vec2(2, 1.5f)), 0.15f);
  glm::vec2 pivot = glm::vec2(arm->transform().TransformPoint(glm::vec3(-0.6f, 0, 0)));
  glm::vec2 onTorso = glm::vec2(torso->transform().TransformPoint(glm::vec3(0.4f, 0.5f, 0)));
  EXPECT_LT(glm::distance(pivot, onTorso), 0.05f);

  Push(platform::PointerPhase::Up, {2, 1.5f});
  app.Frame(1.0 / 60);
  EXPECT_FALSE(drag->IsDragging());

  // Off again, and the armed finger is forgotten.
  controller->RagDollOff();
  EXPECT_EQ(Body(torso)->bodyType, BodyType::Kinematic);
  EXPECT_FALSE(arm->GetComponent<HingeJoint2D>()->IsInWorld());
  EXPECT_TRUE(animated->ActiveSelf());
  Push(platform::PointerPhase::Down, {0, 0});
  app.Frame(0.02);
  EXPECT_FALSE(controller->_isRagDoll);
}

}  // namespace
}  // namespace kavel
