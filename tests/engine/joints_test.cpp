#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/scene/app.h"

namespace kavel {
namespace {

class HingeTest : public ::testing::Test {
 protected:
  Object* Box(const std::string& name, glm::vec2 at, BodyType type = BodyType::Dynamic) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<Rigidbody2D>()->bodyType = type;
    o->AddComponent<BoxCollider2D>()->size = {0.4f, 0.4f};
    return o;
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) app.Frame(1.0 / 60);
  }
  glm::vec2 At(Object* o) { return glm::vec2(o->transform().position()); }
  App app;
};

TEST_F(HingeTest, APendulumSwingsOnItsPivotAndStopsAtItsLimits) {
  Object* bob = Box("Bob", {2, 0});
  auto* hinge = bob->AddComponent<HingeJoint2D>();
  hinge->anchor = {-1, 0};  // a fixed point of the world at (1, 0)
  Seconds(0.3f);
  EXPECT_TRUE(hinge->IsInWorld());
  EXPECT_EQ(hinge->connectedAnchor, glm::vec2(1, 0));
  float lowest = 10;
  for (int i = 0; i < 120; ++i) {
    app.Frame(1.0 / 60);
    EXPECT_NEAR(glm::distance(At(bob), glm::vec2(1, 0)), 1, 0.02f);
    lowest = std::min(lowest, At(bob).y);
  }
  EXPECT_LT(lowest, -0.95f);  // it swung through the bottom

  // A second pendulum that may only turn 30 degrees down from where it started.
  Object* stiff = Box("Stiff", {2, 3});
  auto* limited = stiff->AddComponent<HingeJoint2D>();
  limited->anchor = {-1, 0};
  limited->useLimits = true;
  limited->lowerAngle = -30;
  limited->upperAngle = 30;
  Seconds(2);
  // The hinge measures the world's turn against the body: the body has turned -30, the angle reads +30.
  EXPECT_NEAR(stiff->transform().eulerAngles().z - 360, -30, 2);
  EXPECT_NEAR(limited->jointAngle(), 30, 2);

  // Without its hinge the resting pendulum falls away.
  limited->SetEnabled(false);
  EXPECT_FALSE(limited->IsInWorld());
  glm::vec2 before = At(stiff);
  Seconds(0.5f);
  EXPECT_LT(At(stiff).y, before.y - 0.9f);  // free fall from rest: 1.2 in half a second
}

TEST_F(HingeTest, TwoBodiesKeepTheirSharedPointAndSurviveEachOthersComingAndGoing) {
  Object* anchorBody = Box("Shoulder", {0, 0}, BodyType::Kinematic);
  Object* arm = Box("Arm", {1, 0});
  auto* hinge = arm->AddComponent<HingeJoint2D>();
  hinge->connectedBody = anchorBody->GetComponent<Rigidbody2D>();
  hinge->anchor = {-0.5f, 0};
  Seconds(0.2f);
  EXPECT_TRUE(hinge->IsInWorld());
  EXPECT_NEAR(hinge->connectedAnchor.x, 0.5f, 1e-5);
  // The shoulder is carried away: the arm comes with it, hanging from the shared point.
  anchorBody->GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
  Seconds(1);
  glm::vec2 shared = glm::vec2(anchorBody->transform().TransformPoint(glm::vec3(0.5f, 0, 0)));
  glm::vec2 onArm = glm::vec2(arm->transform().TransformPoint(glm::vec3(-0.5f, 0, 0)));
  EXPECT_GT(shared.x, 1.8f);
  EXPECT_LT(glm::distance(shared, onArm), 0.03f);

  // The connected body leaves the world and comes back: the hinge waits, then holds again.
  anchorBody->SetActive(false);
  EXPECT_FALSE(hinge->IsInWorld());
  Seconds(0.2f);
  anchorBody->SetActive(true);
  EXPECT_TRUE(hinge->IsInWorld());
  // Destroyed for good: the hinge stays out of the world, and nothing breaks.
  Object::DestroyImmediate(anchorBody);
  Seconds(0.2f);
  EXPECT_FALSE(hinge->IsInWorld());
  EXPECT_LT(At(arm).y, 0);  // falling freely
}

}  // namespace
}  // namespace kavel
