/*
 * Puts a SheepPen in a small App and checks which place an entering sheep is given, which way it
 * ends up facing and when onComplete fires. Make builds a fresh world and counts completions
 * through a listener; the tests then hand sheep to OnSheepEnters directly. Plain objects are dealt
 * with inside that call and need no frames, while actors have to walk, so their test advances the
 * App frame by frame. Make throws away the old App and its scene, so pointers taken before it must
 * not be used after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/actors/entity.h"
#include "core/actors/random_walk.h"
#include "core/actors/walk_actor_to_target.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/app.h"
#include "minigames/sheep_pen/sheep_pen.h"

namespace kavel {
namespace {

// A pen whose places are inactive stand-ins one unit apart from (10, 0) along x, and sheep that are
// plain objects or actors wandering in a box round the origin.
class SheepPenTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(3); }
  void TearDown() override { app.reset(); }

  // Resetting first destroys the old App before the next is constructed; a bare assignment from
  // make_unique would have both alive for a moment. The field pointer goes back to null because
  // WanderingSheep builds a new field only when it finds none.
  void Make(int placeCount, int fps = 60) {
    app.reset();
    app = std::make_unique<App>();
    fps_ = fps;
    completions = 0;
    places.clear();
    field = nullptr;
    pen = Object::Create("Pen")->AddComponent<SheepPen>();
    pen->onComplete.AddListener(pen, [this] { ++completions; });
    for (int i = 0; i < placeCount; ++i) {
      Object* place = Object::Create("Place " + std::to_string(i + 1));
      place->transform().SetPosition(glm::vec3(10 + i, 0, 0));
      place->SetActive(false);
      places.push_back(place);
      pen->insideObjects.push_back(place);
    }
  }
  Object* PlainSheep(const std::string& name, glm::vec3 at = glm::vec3(0)) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    return o;
  }
  // An actor wandering in a 4 x 2 box round the origin, on a kinematic body with a collider.
  Actor* WanderingSheep(const std::string& name, glm::vec3 at) {
    if (!field) {
      field = Object::Create("Field")->AddComponent<BoxCollider2D>();
      field->size = {4, 2};
      field->isTrigger = true;
    }
    Object* o = Object::Create(name);
    // The object stays inactive until the box, actor and delay are set, so that activation meets a
    // fully wired sheep rather than a wander without its box.
    o->SetActive(false);
    o->transform().SetPosition(at);
    auto* actor = o->AddComponent<Actor>();
    actor->walkSpeed = 2;
    o->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
    o->AddComponent<BoxCollider2D>();
    auto* wander = o->AddComponent<RandomWalk>();
    wander->box = field;
    wander->actor = actor;
    wander->delay = 0.2f;
    o->SetActive(true);
    return actor;
  }
  void Run(double seconds) {
    // Rounds to the nearest whole frame, since a product that falls just under an integer would
    // lose a frame if truncated: 0.3 s is 9 frames at 30 fps and 36 at 120.
    for (int i = 0, n = int(std::lround(seconds * fps_)); i < n; ++i) app->Frame(1.0 / fps_);
  }

  std::unique_ptr<App> app;
  SheepPen* pen = nullptr;
  BoxCollider2D* field = nullptr;
  std::vector<Object*> places;
  int completions = 0;
  int fps_ = 60;
};

TEST_F(SheepPenTest, InListOrderTheLastPlaceCompletesThePenAndASheepMoreIsIgnored) {
  std::vector<Object*> sheep;
  for (int i = 0; i < 4; ++i) sheep.push_back(PlainSheep("Sheep " + std::to_string(i + 1)));
  for (int i = 0; i < 3; ++i) {
    pen->OnSheepEnters(sheep[size_t(i)]);
    EXPECT_FALSE(sheep[size_t(i)]->ActiveSelf()) << "sheep " << i + 1 << " is not hidden";
    EXPECT_TRUE(places[size_t(i)]->ActiveSelf()) << "place " << i + 1 << " is not shown";
    EXPECT_EQ(pen->insideCount, i + 1);
    EXPECT_EQ(completions, i == 2 ? 1 : 0) << "after sheep " << i + 1;
  }
  pen->OnSheepEnters(sheep[3]);
  pen->OnSheepEnters(nullptr);
  EXPECT_TRUE(sheep[3]->ActiveSelf());
  EXPECT_EQ(pen->insideCount, 3);
  EXPECT_EQ(completions, 1);

  // Enabling again forgets the places handed out by nearness, not those in list order.
  pen->SetEnabled(false);
  pen->SetEnabled(true);
  EXPECT_EQ(pen->insideCount, 3);
}

TEST_F(SheepPenTest, AStandInTurnsToTheLookTarget) {
  struct Case {
    glm::vec3 target;
    // Degrees are counter-clockwise from straight up, seen from the place at (10, 0): a target at
    // (9, 0) lies to the left and gives 90, one at (14, 0) lies to the right and gives 270.
    float degrees;
  } cases[] = {{{10, 5, 0}, 0}, {{9, 0, 0}, 90}, {{10, -3, 0}, 180}, {{14, 0, 0}, 270}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Make(1);
    Object* target = Object::Create("David");
    target->transform().SetPosition(c.target);
    pen->finalLookTarget = target;
    pen->OnSheepEnters(PlainSheep("Sheep"));
    // Brings the angle into 0 to 360, so -90 reads as 270. A hair below zero, say -0.001, would
    // come out as 359.999 and miss the expected 0, hence the next step.
    float z = std::fmod(places[0]->transform().eulerAngles().z + 360.f, 360.f);
    if (z > 359.99f) z = 0;
    EXPECT_NEAR(z, c.degrees, 0.01f);
  }
}

TEST_F(SheepPenTest, TheNearestFreePlaceIsHandedOutOnceAndTheFirstWinsATie) {
  Make(4);
  pen->chooseClosestTarget = true;
  // Places 1 and 3 lie as near the spot as each other, and nearer than 2 and 4.
  places[0]->transform().SetPosition(glm::vec3(0, 1, 0));
  places[1]->transform().SetPosition(glm::vec3(0, 3, 0));
  places[2]->transform().SetPosition(glm::vec3(0, -1, 0));
  places[3]->transform().SetPosition(glm::vec3(5, 0, 0));
  std::vector<Object*> order;
  // The sheep stand at the origin, where the places are 1, 3, 1 and 5 away, so the order by index
  // is 0, 2, 1, 3. The fifth sheep finds nothing free and must add neither a used place nor a
  // second completion.
  for (int i = 0; i < 5; ++i) {
    Object* sheep = PlainSheep("Sheep " + std::to_string(i + 1));
    pen->OnSheepEnters(sheep);
    if (i < 4) {
      EXPECT_EQ(completions, i == 3 ? 1 : 0);
    }
  }
  EXPECT_EQ(completions, 1);
  ASSERT_EQ(pen->usedTargets.size(), 4u);
  EXPECT_EQ(pen->usedTargets[0].get(), places[0]);
  EXPECT_EQ(pen->usedTargets[1].get(), places[2]);
  EXPECT_EQ(pen->usedTargets[2].get(), places[1]);
  EXPECT_EQ(pen->usedTargets[3].get(), places[3]);
  // Handing out by nearness is tracked in usedTargets; insideCount belongs to list order and stays
  // 0.
  EXPECT_EQ(pen->insideCount, 0);

  // Emptied on enabling: the pen hands its places out afresh.
  pen->SetEnabled(false);
  pen->SetEnabled(true);
  EXPECT_TRUE(pen->usedTargets.empty());
  pen->OnSheepEnters(PlainSheep("Late Sheep"));
  EXPECT_EQ(pen->usedTargets.size(), 1u);
}

TEST_F(SheepPenTest, APlaceWithANotifierIsToldWhichActorComes) {
  Make(2);
  pen->chooseClosestTarget = true;
  Object* marker = Object::Create("Marker");
  marker->SetActive(false);
  auto* walker = marker->AddComponent<WalkActorToTarget>();
  places[1]->AddComponent<ActorNotifier>()->walker = walker;
  places[1]->transform().SetPosition(glm::vec3(1, 0, 0));  // the nearer
  Actor* sheep = WanderingSheep("Sheep", {0, 0, 0});
  // Place 2 is 1 away and place 1 is 10 away, so the notifier told must be the chosen place's. No
  // frame runs before the check: the walker has its actor by the time the call returns.
  pen->OnSheepEnters(&sheep->object());
  EXPECT_EQ(walker->actor.get(), sheep);
}

// The slow sheep, far out, always settles last. Whether it or the quick one takes the last place, the pen
// is complete only once both have settled: told when the last place's sheep arrives, it would call the
// fold full while the other is still out on the hill.
TEST_F(SheepPenTest, AnActorStopsWanderingWalksThroughTheGateAndThePenWaitsForEverySheepToSettle) {
  for (int fps : {30, 120}) {
    for (bool look : {false, true}) {
      for (bool slowFirst : {false, true}) {
        SCOPED_TRACE(fps);
        SCOPED_TRACE(look ? "with a look target" : "without one");
        SCOPED_TRACE(slowFirst ? "the slow sheep enters first" : "the slow sheep takes the last place");
        Make(2, fps);
        // The gate lies well off the straight lines from the field to the places at (10, 0) and
        // (11, 0), so a sheep that skipped it could not come within the tolerance by chance.
        Object* gate = Object::Create("Gate");
        gate->transform().SetPosition(glm::vec3(8, 3, 0));
        pen->safeEntryPoint = gate;
        Object* david = Object::Create("David");
        david->transform().SetPosition(glm::vec3(10.5f, 6, 0));
        if (look) pen->finalLookTarget = david;
        Actor* quick = WanderingSheep("Quick", {2, 0, 0});
        Actor* slow = WanderingSheep("Slow", {-2, 0, 0});
        slow->walkSpeed = 1;
        Run(0.3);
        ASSERT_NE(quick->transform().position(), glm::vec3(2, 0, 0)) << "the sheep do not wander";

        Actor* first = slowFirst ? slow : quick;
        Actor* second = slowFirst ? quick : slow;
        pen->OnSheepEnters(&first->object());
        // Read before another frame runs, so the switching off has to happen inside OnSheepEnters.
        EXPECT_FALSE(first->GetComponent<RandomWalk>()->enabled());
        EXPECT_FALSE(first->GetComponent<Rigidbody2D>()->simulated);
        EXPECT_FALSE(first->GetComponent<Collider2D>()->enabled());
        Run(0.5);
        pen->OnSheepEnters(&second->object());
        Object* slowPlace = places[slowFirst ? 0 : 1];
        Object* quickPlace = places[slowFirst ? 1 : 0];
        float nearestToGate = 1e9f;
        bool quickSettled = false, slowSettled = false;
        for (int i = 0; i < fps * 30 && !slowSettled; ++i) {
          app->Frame(1.0 / fps);
          // Keeps the closest approach over the frames. The bound of 1e-4 means a frame must end
          // on the gate itself; a sheep that cut the corner between two frames would fail.
          nearestToGate = std::min(nearestToGate,
                                   glm::length(slow->transform().position() - gate->transform().position()));
          quickSettled = quickSettled || quick->transform().position() == quickPlace->transform().position();
          slowSettled = slow->transform().position() == slowPlace->transform().position();
          // The settling frame is left out, because without a look target the pen may already
          // complete in it. The comparison above is exact, so arriving means being set on the
          // place, not stopping near it.
          if (!slowSettled) {
            ASSERT_EQ(completions, 0)
                << (quickSettled ? "the pen was full with a sheep still on its way" : "");
          }
        }
        ASSERT_TRUE(slowSettled) << "the slow sheep never reached its place";
        EXPECT_TRUE(quickSettled) << "the quick sheep did not settle first";
        EXPECT_LT(nearestToGate, 1e-4f) << "it did not pass through the gate";
        // With a look target it turns the frame after it arrives, and only then is the pen complete.
        if (look) {
          EXPECT_EQ(completions, 0);
          app->Frame(1.0 / fps);
        }
        app->Frame(1.0 / fps);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(places[0]->ActiveSelf() == false && places[1]->ActiveSelf() == false)
            << "an actor's place is a marker, never shown";

        Run(3);
        EXPECT_EQ(quick->transform().position(), quickPlace->transform().position())
            << "the quick one moved on";
        EXPECT_EQ(slow->transform().position(), slowPlace->transform().position()) << "the slow one moved on";
        const float z = slow->transform().eulerAngles().z;
        if (look) {
          EXPECT_NEAR(z, Actor::FindLookRotation(slow->transform(), david->transform()).z, 0.05f);
        } else {
          EXPECT_NEAR(z, 0, 1e-4f);
        }
        EXPECT_EQ(completions, 1);
      }
    }
  }
}

}  // namespace
}  // namespace kavel
