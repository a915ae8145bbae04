#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/physics.h"
#include "engine/scene/app.h"

namespace kavel {
namespace {

/// Hears every contact of its object and notes it as "kind other".
class ContactLog : public Component, public ContactListener2D {
 public:
  std::vector<std::string> seen;
  std::vector<double> enterTimes;
  std::function<void(const Collision2D&)> onEnter;
  std::function<void(Collider2D&)> onTriggerEnter;
  Collision2D lastEnter;

  int Count(const std::string& what) const {
    return static_cast<int>(std::count(seen.begin(), seen.end(), what));
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    seen.push_back("enter " + c.object->Name());
    enterTimes.push_back(clock::Time());
    lastEnter = c;
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay2D(const Collision2D& c) override { seen.push_back("stay " + c.object->Name()); }
  void OnCollisionExit2D(const Collision2D& c) override {
    seen.push_back("exit " + (c.object ? c.object->Name() : std::string("(gone)")));
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    seen.push_back("trigger " + other.Name());
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit2D(Collider2D* other) override {
    seen.push_back("untrigger " + (other ? other->Name() : std::string("(gone)")));
  }
};

/// Collects the faults that loading reports.
class Faults : public LoadContext {
 public:
  std::vector<std::string> errors;
  void Error(const Node&, std::string message) override { errors.push_back(std::move(message)); }
  void ResolveObject(const Node&, std::string, std::function<void(Object&)>) override {}
  void Later(std::function<void()>) override {}
  std::shared_ptr<void> LoadAsset(const Node&, std::type_index, std::string_view) override { return {}; }
  Object* Current() const override { return nullptr; }
};

TEST(PhysicsLayers, MasksLoadFromNamesListsAndNumbers) {
  auto list = [](std::vector<std::string> names) {
    Node n = Node::Sequence();
    for (auto& name : names) n.Items().push_back(Node::Scalar(name));
    return n;
  };
  struct Case {
    Node node;
    uint32_t bits;
    bool fault;
  } cases[] = {
      {Node::Scalar("Water"), 1u << 4, false},
      {list({"Default", "UI"}), 1u | 1u << 5, false},
      {Node::Scalar("Everything"), ~0u, false},
      {Node::Scalar("Nothing"), 0u, false},
      {Node::Scalar("6"), 6u, false},
      {Node::Scalar("Watr"), 0xABCDu, true},  // refused, the field keeps its value
      {Node::Scalar("99999999999"), 0xABCDu, true},
  };
  for (const Case& c : cases) {
    Faults faults;
    LayerMask m{0xABCDu};
    FieldTraits<LayerMask>::Load(c.node, m, faults);
    EXPECT_EQ(m.bits, c.bits) << c.node.Text();
    EXPECT_EQ(!faults.errors.empty(), c.fault) << c.node.Text();
  }
  Faults faults;
  LayerMask m;
  FieldTraits<LayerMask>::Load(Node::Scalar("Watr"), m, faults);
  ASSERT_EQ(faults.errors.size(), 1u);
  EXPECT_NE(faults.errors[0].find("\"Water\""), std::string::npos) << faults.errors[0];  // lists the names
}

class PhysicsTest : public ::testing::Test {
 protected:
  template <class C = BoxCollider2D>
  C* Solid(const std::string& name, glm::vec2 at, Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    o->transform().SetPosition(at);
    return o->AddComponent<C>();
  }
  Rigidbody2D* Falling(const std::string& name, glm::vec2 at) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>();
    return rb;
  }
  void Run(double seconds, double fps = 60) {
    int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) app.Frame(1.0 / fps);
  }
  static std::vector<std::string> Names(const std::vector<Ref<Collider2D>>& cs) {
    std::vector<std::string> out;
    for (auto& c : cs) out.push_back(c->Name());
    return out;
  }
  App app;
};

// The fixed step makes the frame rate irrelevant: the same fall, the same landing, at 30 and at 120.
TEST(PhysicsFall, LandsInTheSamePlaceAtAnyFrameRate) {
  struct Result {
    glm::vec2 rest;
    double landed;
  };
  auto drop = [](double fps) {
    App app;
    auto* ground = Object::Create("Ground")->AddComponent<BoxCollider2D>();
    ground->size = {20, 1};
    Object* box = Object::Create("Box");
    box->transform().SetPosition(glm::vec2(0.3f, 5));
    box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>();
    auto* log = box->AddComponent<ContactLog>();
    for (int i = 0; i < static_cast<int>(3 * fps); ++i) app.Frame(1.0 / fps);
    EXPECT_EQ(log->Count("enter Ground"), 1) << fps;
    return Result{glm::vec2(box->transform().position()), log->enterTimes.empty() ? -1 : log->enterTimes[0]};
  };
  Result slow = drop(30), fast = drop(120);
  // Resting on the ground's top (0.5) with its half height (0.5), give or take Box2D's skin.
  EXPECT_NEAR(slow.rest.y, 1.0f, 0.02f);
  EXPECT_NEAR(slow.rest.x, 0.3f, 1e-4f);
  EXPECT_NEAR(fast.rest.y, slow.rest.y, 1e-4f);
  EXPECT_NEAR(fast.rest.x, slow.rest.x, 1e-4f);
  // Free fall from 4 units up takes about 0.9 s; both frame rates see the landing in the same step.
  EXPECT_NEAR(slow.landed, 0.9, 0.1);
  EXPECT_NEAR(fast.landed, slow.landed, 1.0 / 30 + 0.001);
}

TEST_F(PhysicsTest, EnterAndExitOnceEachEvenWhenDisabledAndManyPieced) {
  auto* ground = Solid("Ground", {0, 0});
  ground->size = {20, 1};
  auto* groundLog = ground->object().AddComponent<ContactLog>();
  groundLog->SetEnabled(false);  // contacts reach disabled components
  auto* zone = Solid("Zone", {0, 3});
  zone->isTrigger = true;
  zone->size = {4, 0.5f};
  Object* body = Object::Create("Pill");
  body->transform().SetPosition(glm::vec2(0, 6));
  body->AddComponent<Rigidbody2D>();
  body->AddComponent<CapsuleCollider2D>()->size = {1, 2};  // three pieces: two circles and a box
  auto* log = body->AddComponent<ContactLog>();
  Run(2);
  EXPECT_EQ(log->Count("trigger Zone"), 1);
  EXPECT_EQ(log->Count("untrigger Zone"), 1);
  EXPECT_EQ(log->Count("enter Ground"), 1);
  EXPECT_GT(log->Count("stay Ground"), 10);
  EXPECT_EQ(groundLog->Count("enter Pill"), 1);
  EXPECT_EQ(groundLog->Count("trigger Pill"), 0);  // the zone, not the ground, is the trigger
  // The record: the other side, and a normal that pushes this side away from it.
  EXPECT_EQ(log->lastEnter.ownCollider.get(), body->GetComponent<Collider2D>());
  EXPECT_EQ(log->lastEnter.collider.get(), ground);
  ASSERT_FALSE(log->lastEnter.contacts.empty());
  EXPECT_NEAR(log->lastEnter.contacts[0].normal.y, 1.f, 1e-3f);
  EXPECT_NEAR(groundLog->lastEnter.contacts[0].normal.y, -1.f, 1e-3f);
  EXPECT_GT(log->lastEnter.relativeVelocity.y, 3.f);  // seen from the pill, the ground rushed up at it
  EXPECT_LT(groundLog->lastEnter.relativeVelocity.y, -3.f);

  // Lifting it away ends the collision once; deactivating the ground afterwards tells nothing more.
  body->transform().SetPosition(glm::vec2(0, 10));
  Run(0.1);
  EXPECT_EQ(log->Count("exit Ground"), 1);
  EXPECT_EQ(groundLog->Count("exit Pill"), 1);
}

// A capsule's outline is stretched by its object's scale; its round ends stay round. Each case probes just
// inside and just outside the ends and the sides, in the world, through the physics world's own shapes.
TEST_F(PhysicsTest, ScaledCapsulesKeepTheirOutline) {
  struct Case {
    glm::vec2 size;
    CapsuleDirection2D direction;
    glm::vec3 scale;
    float turn;             // degrees about z
    glm::vec2 halfExtents;  // of the world outline, along the object's own x and y
  } cases[] = {
      {{1, 2}, CapsuleDirection2D::Vertical, {1, 1, 1}, 0, {0.5f, 1}},
      {{1, 2}, CapsuleDirection2D::Vertical, {1, 0.5f, 1}, 0, {0.5f, 0.5f}},  // squashed into a circle
      {{1, 2}, CapsuleDirection2D::Vertical, {0.5f, 1, 1}, 0, {0.25f, 1}},    // thinner, not bulging
      {{1, 2}, CapsuleDirection2D::Vertical, {2, 3, 1}, 0, {1, 3}},
      {{3, 1}, CapsuleDirection2D::Horizontal, {1, 2, 1}, 90, {1.5f, 1}},
      {{0.4f, 1.2f}, CapsuleDirection2D::Vertical, {-1.5f, 1.5f, 1}, 30, {0.3f, 0.9f}},  // mirrored
  };
  for (const Case& c : cases) {
    Object* o = Object::Create("Pill");
    o->transform().SetPosition(glm::vec2(3, -1));
    o->transform().SetLocalScale(c.scale);
    o->transform().SetLocalEulerAngles({0, 0, c.turn});
    auto* capsule = o->AddComponent<CapsuleCollider2D>();
    capsule->size = c.size;
    capsule->direction = c.direction;
    glm::vec2 x = glm::vec2(o->transform().right()), y = glm::vec2(o->transform().up());
    glm::vec2 centre(3, -1);
    std::string what = "case of size " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y) +
                       " scaled " + std::to_string(c.scale.x) + "," + std::to_string(c.scale.y);
    for (float f : {0.97f, 1.03f}) {
      bool inside = f < 1;
      EXPECT_EQ(capsule->OverlapPoint(centre + x * c.halfExtents.x * f), inside) << what << " side " << f;
      EXPECT_EQ(capsule->OverlapPoint(centre - x * c.halfExtents.x * f), inside) << what << " side " << f;
      EXPECT_EQ(capsule->OverlapPoint(centre + y * c.halfExtents.y * f), inside) << what << " end " << f;
      EXPECT_EQ(capsule->OverlapPoint(centre - y * c.halfExtents.y * f), inside) << what << " end " << f;
    }
    if (c.turn == 0) {
      Bounds2D b = capsule->WorldBounds();
      EXPECT_NEAR(b.center().x, 3, 1e-4f) << what;
      EXPECT_NEAR(b.extents().x, c.halfExtents.x, 1e-4f) << what;
      EXPECT_NEAR(b.extents().y, c.halfExtents.y, 1e-4f) << what;
    }
    Object::DestroyImmediate(o);
  }
}

// A capsule that grows from code reshapes at the next query, and a body with one meets another body.
TEST_F(PhysicsTest, CapsuleTapAreaGrowsAndMeetsABall) {
  auto* rib = Solid<CapsuleCollider2D>("Rib", {0, 0});
  rib->size = {0.3f, 1};
  EXPECT_FALSE(physics::OverlapPoint({0.4f, 0}));
  rib->size = {1, 3};  // widened, as a game makes a small target easier to tap
  EXPECT_EQ(physics::OverlapPoint({0.4f, 0}).get(), rib);
  EXPECT_EQ(physics::OverlapPoint({0, 1.4f}).get(), rib);

  auto* log = rib->object().AddComponent<ContactLog>();
  Object* ball = Object::Create("Ball");
  ball->transform().SetPosition(glm::vec2(0, 4));
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>()->radius = 0.3f;
  Run(1.5);
  EXPECT_EQ(log->Count("enter Ball"), 1);
  // It rests on the capsule's round top: 1.5 up, plus its own radius.
  EXPECT_NEAR(ball->transform().position().y, 1.8f, 0.03f);
}

TEST_F(PhysicsTest, BoxBoundsFollowTheTransform) {
  auto* box = Solid("Stave", {2, 1});
  box->size = {6, 2};
  box->offset = {1, 0};
  box->object().transform().SetLocalScale({0.5f, 2, 1});
  box->SetEnabled(false);  // bounds need no world
  Bounds2D b = box->WorldBounds();
  EXPECT_NEAR(b.min.x, 2 + 0.5f * (1 - 3), 1e-5f);
  EXPECT_NEAR(b.max.x, 2 + 0.5f * (1 + 3), 1e-5f);
  EXPECT_NEAR(b.min.y, 1 - 2, 1e-5f);
  EXPECT_NEAR(b.max.y, 1 + 2, 1e-5f);
}

TEST_F(PhysicsTest, DestroyingInsideContactCallbacksIsSafe) {
  auto* ground = Solid("Ground", {0, 0});
  ground->size = {20, 1};
  auto* groundLog = ground->object().AddComponent<ContactLog>();
  // The ground swallows whatever lands on it, at once.
  groundLog->onEnter = [](const Collision2D& c) { Object::DestroyImmediate(c.object.get()); };
  Rigidbody2D* a = Falling("A", {-2, 3});
  Rigidbody2D* b = Falling("B", {2, 3});
  auto* bLog = b->object().AddComponent<ContactLog>();
  Ref<Object> aRef(&a->object()), bRef(&b->object());
  // A trigger that destroys itself when entered (deferred destruction, the usual way).
  auto* zone = Solid("Zone", {-2, 2});
  zone->isTrigger = true;
  zone->object().AddComponent<ContactLog>()->onTriggerEnter = [zone](Collider2D&) {
    Object::Destroy(&zone->object());
  };
  Ref<Object> zoneRef(&zone->object());
  Run(2);
  EXPECT_FALSE(aRef);
  EXPECT_FALSE(bRef);
  EXPECT_FALSE(zoneRef);
  EXPECT_EQ(groundLog->Count("enter A"), 1);
  EXPECT_EQ(groundLog->Count("enter B"), 1);
  // The ground hears that each left, though the other side is gone by then.
  EXPECT_EQ(groundLog->Count("exit (gone)"), 2);
  (void)bLog;
  EXPECT_EQ(physics::OverlapPointAll({-2, 1}).size(), 0u);
}

TEST_F(PhysicsTest, QueriesRespectLayersTriggersAndActivity) {
  ASSERT_TRUE(SetLayerName(8, "Puzzle") || NameToLayer("Puzzle") == 8);
  EXPECT_FALSE(SetLayerName(layer::kWater, "Sea"));  // built-in names stay
  auto* a = Solid("A", {2, 0});
  auto* b = Solid("B", {4, 0});
  b->object().SetLayer(NameToLayer("Puzzle"));
  auto* c = Solid<CircleCollider2D>("C", {6, 0});
  c->isTrigger = true;
  auto* hidden = Solid("Hidden", {8, 0});
  hidden->object().SetLayer(layer::kIgnoreRaycast);

  auto all = physics::RaycastAll({0, 0}, {1, 0});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider.get(), a);
  EXPECT_NEAR(all[0].distance, 1.5f, 1e-3f);
  EXPECT_NEAR(all[0].normal.x, -1.f, 1e-3f);
  EXPECT_EQ(all[2].collider.get(), c);
  EXPECT_EQ(
      physics::Raycast({0, 0}, {1, 0}, physics::kInfinity, LayerMask::GetMask({"Puzzle"})).collider.get(), b);
  EXPECT_FALSE(physics::Raycast({0, 0}, {1, 0}, 1.4f));  // too short
  EXPECT_EQ(physics::Raycast({0, 0}, {1, 0}, physics::kInfinity, LayerMask::Everything()).collider.get(), a);
  EXPECT_EQ(physics::RaycastAll({0, 0}, {1, 0}, physics::kInfinity, LayerMask::Everything()).size(), 4u);
  ContactFilter2D solid;
  solid.useTriggers = false;
  EXPECT_EQ(physics::RaycastAll({0, 0}, {1, 0}, physics::kInfinity, solid).size(), 3u);  // A, B, Hidden
  // A ray that starts inside a collider hits it where it starts.
  auto inside = physics::Raycast({2.2f, 0}, {1, 0});
  EXPECT_EQ(inside.collider.get(), a);
  EXPECT_EQ(inside.distance, 0.f);

  EXPECT_EQ(physics::OverlapPoint({6.3f, 0}).get(), c);
  physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(physics::OverlapPoint({6.3f, 0}));
  physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(Names(physics::OverlapCircleAll({3, 0}, 0.6f)), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Names(physics::OverlapBoxAll({3, 0}, {3, 0.2f}, 0, LayerMask::Of(layer::kDefault))),
            std::vector<std::string>{"A"});
  EXPECT_TRUE(physics::OverlapBoxAll({3, 3}, {1, 1}).empty());
  EXPECT_TRUE(physics::OverlapPointAll({8, 0}).empty());
  EXPECT_EQ(physics::OverlapPointAll({8, 0}, LayerMask::Everything()).size(), 1u);

  // Disabling or deactivating takes a collider out; the query sees it at once, without a step.
  a->SetEnabled(false);
  EXPECT_EQ(physics::Raycast({0, 0}, {1, 0}).collider.get(), b);
  a->SetEnabled(true);
  EXPECT_EQ(physics::Raycast({0, 0}, {1, 0}).collider.get(), a);
  a->object().SetActive(false);
  EXPECT_FALSE(physics::OverlapPoint({2, 0}));
  a->object().SetActive(true);
  EXPECT_EQ(physics::OverlapPoint({2, 0}).get(), a);

  // Moving and scaling the object moves and grows its shape.
  a->object().transform().SetPosition(glm::vec2(2, 5));
  a->object().transform().SetLocalScale(glm::vec3(3, 1, 1));
  EXPECT_EQ(physics::OverlapPoint({3.4f, 5}).get(), a);
  EXPECT_FALSE(physics::OverlapPoint({2, 0}));
  // A shape set by code is rebuilt before the next query.
  c->radius = 2;
  EXPECT_EQ(physics::OverlapPoint({7.9f, 0}).get(), c);

  // Colliders overlapping a collider: itself left out, the filter applied.
  auto* probe = Solid("Probe", {4.9f, 0});
  probe->size = {1.2f, 1};
  EXPECT_EQ(Names(probe->Overlapping(ContactFilter2D{})), (std::vector<std::string>{"B", "C"}));
  ContactFilter2D puzzleOnly;
  puzzleOnly.useLayerMask = true;
  puzzleOnly.layerMask = LayerMask::GetMask({"Puzzle"});
  EXPECT_EQ(Names(probe->Overlapping(puzzleOnly)), std::vector<std::string>{"B"});
}

TEST_F(PhysicsTest, RayThroughDepthPicksTheNearestPlane) {
  auto* back = Solid("Back", {0, 0});
  back->object().transform().SetPosition(glm::vec3(0, 0, 5));
  auto* front = Solid("Front", {0, 0});
  front->object().transform().SetPosition(glm::vec3(0.2f, 0, 1));
  auto hits = physics::GetRayIntersectionAll({0, 0, -10}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider.get(), front);
  EXPECT_NEAR(hits[0].distance, 11.f, 1e-4f);
  EXPECT_EQ(hits[1].collider.get(), back);
  EXPECT_TRUE(physics::GetRayIntersectionAll({3, 0, -10}, {0, 0, 1}).empty());
}

TEST_F(PhysicsTest, BodiesAndTheirColliders) {
  // A child collider joins its parent's body and falls with it; a freshly added body takes over the
  // colliders that were static until then.
  Object* cart = Object::Create("Cart");
  cart->transform().SetPosition(glm::vec2(0, 10));
  auto* wheel = Solid<CircleCollider2D>("Wheel", {1, 10}, cart);
  EXPECT_EQ(wheel->attachedRigidbody(), nullptr);
  auto* rb = cart->AddComponent<Rigidbody2D>();
  EXPECT_EQ(wheel->attachedRigidbody(), rb);
  rb->gravityScale = 0;
  rb->SetVelocity({2, 0});
  Run(1);
  EXPECT_NEAR(cart->transform().position().x, 2.f, 0.05f);
  EXPECT_NEAR(wheel->transform().position().x, 3.f, 0.05f);
  EXPECT_EQ(physics::OverlapPoint({3, 10}).get(), wheel);

  // Not simulated: out of the world, and still.
  rb->simulated = false;
  Run(0.2);
  EXPECT_FALSE(physics::OverlapPoint({3, 10}));
  float x = cart->transform().position().x;
  Run(0.2);
  EXPECT_EQ(cart->transform().position().x, x);

  // A kinematic body moved by MovePosition arrives after one step and pushes a dynamic one aside.
  Object* pusher = Object::Create("Pusher");
  auto* k = pusher->AddComponent<Rigidbody2D>();
  k->bodyType = BodyType::Kinematic;
  pusher->AddComponent<BoxCollider2D>();
  Rigidbody2D* pushed = Falling("Pushed", {1.2f, 0});
  pushed->gravityScale = 0;
  for (int i = 1; i <= 25; ++i) {
    k->MovePosition({0.04f * i, 0});
    app.Frame(0.02);
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.f, 1e-3f);
  EXPECT_EQ(k->velocity(), glm::vec2(0));
  EXPECT_GT(pushed->object().transform().position().x, 1.6f);

  // A collider moved under another body goes with that body; moved out to the root, it is static.
  Object* crate = Object::Create("Crate");
  crate->transform().SetPosition(glm::vec2(-10, 0));
  auto* crateBody = crate->AddComponent<Rigidbody2D>();
  crateBody->gravityScale = 0;
  wheel->object().SetParent(crate);
  EXPECT_EQ(wheel->attachedRigidbody(), crateBody);
  wheel->object().SetParent(nullptr);
  EXPECT_EQ(wheel->attachedRigidbody(), nullptr);

  // Mass is what it says, whatever the shape's area: an impulse of 2 on 4 kg gives 0.5 units a second.
  Rigidbody2D* heavy = Falling("Heavy", {20, 20});
  heavy->gravityScale = 0;
  heavy->mass = 4;
  heavy->object().GetComponent<BoxCollider2D>()->size = {3, 3};
  app.Frame(0.02);
  heavy->AddImpulse({2, 0});
  EXPECT_NEAR(heavy->velocity().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace kavel
