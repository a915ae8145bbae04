#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/touch/finger_drag.h"
#include "engine/touch/touch_input.h"

namespace kavel {
namespace {

using platform::PointerPhase;

/// No camera: one screen pixel is one world unit.
class FingerDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1000, 1000});
    crate = Object::Create("Crate");
    crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>()->size = {2, 2};
    drag = crate->AddComponent<DragRigidbody2D>();
  }
  void Push(int id, PointerPhase phase, glm::vec2 at) {
    platform::Events().pointers.push_back({id, phase, at, false});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / 60);
  }
  glm::vec2 At() { return glm::vec2(crate->transform().position()); }
  App app;
  Object* crate = nullptr;
  DragRigidbody2D* drag = nullptr;
};

TEST_F(FingerDragTest, AFingerOnTheBodyCarriesItAndLetsGoWhenLifted) {
  // A finger beside the body does not take hold.
  Push(1, PointerPhase::Down, {5, 5});
  app.Frame(1.0 / 60);
  EXPECT_FALSE(drag->IsDragging());
  Push(1, PointerPhase::Up, {5, 5});

  // Held half a unit right of its centre and carried to (6, 3): the held point ends under the finger,
  // against gravity (the crate hangs from that point and swings under it).
  Push(2, PointerPhase::Down, {0.5f, 0});
  app.Frame(1.0 / 60);
  EXPECT_TRUE(drag->IsDragging());
  for (int i = 1; i <= 30; ++i) {
    Push(2, PointerPhase::Move, glm::vec2(0.5f, 0) + glm::vec2(5.5f, 3) * (i / 30.f));
    app.Frame(1.0 / 60);
  }
  Frames(120);
  glm::vec2 held = glm::vec2(crate->transform().TransformPoint(glm::vec3(0.5f, 0, 0)));
  EXPECT_LT(glm::distance(held, glm::vec2(6, 3)), 0.1f);

  Push(2, PointerPhase::Up, {6, 3});
  app.Frame(1.0 / 120);  // lets go at the lift, not at the next physics step
  EXPECT_FALSE(drag->IsDragging());
  Frames(30);
  EXPECT_LT(At().y, 2);  // falls once let go

  // Switched on under a finger that is already down on it, it takes hold of that finger at the next step.
  drag->SetEnabled(false);
  Push(3, PointerPhase::Down, At());
  app.Frame(1.0 / 60);
  EXPECT_FALSE(drag->IsDragging());
  drag->SetEnabled(true);
  app.Frame(0.02);
  EXPECT_TRUE(drag->IsDragging());
}

TEST_F(FingerDragTest, FingerDownHearsFingersAnywhereOrOnlyOnItsObject) {
  Object* button = Object::Create("Button");
  auto* anywhere = button->AddComponent<FingerDown>();
  Object* rock = Object::Create("Rock");
  rock->transform().SetPosition(glm::vec3(10, 0, 0));
  Object* part = Object::Create("Part", rock);
  part->AddComponent<CircleCollider2D>()->radius = 1;
  auto* onRock = rock->AddComponent<FingerDown>();
  onRock->onlyOverThis = true;
  int heardAnywhere = 0, heardOnRock = 0;
  anywhere->onFinger.AddListener(nullptr, [&](const Finger&) { ++heardAnywhere; });
  onRock->onFinger.AddListener(nullptr, [&](const Finger&) { ++heardOnRock; });
  Push(1, PointerPhase::Down, {0, 8});
  app.Frame(1.0 / 60);
  Push(1, PointerPhase::Up, {0, 8});
  Push(2, PointerPhase::Down, {10.5f, 0});  // on the rock's child
  app.Frame(1.0 / 60);
  EXPECT_EQ(heardAnywhere, 2);
  EXPECT_EQ(heardOnRock, 1);
  drag->SetEnabled(false);
  anywhere->SetEnabled(false);
  Push(2, PointerPhase::Up, {10.5f, 0});
  Push(3, PointerPhase::Down, {10.5f, 0});
  app.Frame(1.0 / 60);
  EXPECT_EQ(heardAnywhere, 2);
  EXPECT_EQ(heardOnRock, 2);
}

}  // namespace
}  // namespace kavel
