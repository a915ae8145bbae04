#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_node.h"
#include "engine/spline/spline_trigger.h"

namespace kavel {
namespace {

class SplineTest : public ::testing::Test {
 protected:
  Spline* MakeSpline(const char* name, std::vector<glm::vec3> at, bool closed = false,
                     Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    auto* s = o->AddComponent<Spline>();
    for (const glm::vec3& p : at) s->points.push_back(SplinePoint{.position = p});
    s->closed = closed;
    return s;
  }
  // A straight line along x whose points are unevenly spaced: percent and distance disagree.
  Spline* UnevenLine() { return MakeSpline("Line", {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {10, 0, 0}}); }
  Spline* Circle(float radius, int points) {
    std::vector<glm::vec3> at;
    for (int i = 0; i < points; ++i) {
      float a = 2 * std::numbers::pi_v<float> * i / points;
      at.push_back({radius * std::cos(a), radius * std::sin(a), 0});
    }
    return MakeSpline("Circle", at, true);
  }
  void Run(float fps, int frames) {
    for (int i = 0; i < frames; ++i) app.Frame(1.0 / fps);
  }
  App app;
};

TEST_F(SplineTest, LengthAndTravelByDistanceAreEvenOnAStraightLine) {
  Spline* s = UnevenLine();
  EXPECT_NEAR(s->Length(), 10, 1e-4);
  EXPECT_DOUBLE_EQ(s->PointPercent(1), 1.0 / 3);
  EXPECT_NEAR(s->DistanceAt(s->PointPercent(1)), 1, 1e-4);
  EXPECT_NEAR(s->DistanceAt(s->PointPercent(2)), 4, 1e-4);
  EXPECT_FLOAT_EQ(s->Length(0.2, 0.7), s->Length(0.7, 0.2));

  // Equal steps of distance are equal steps on the ground, though the percent runs unevenly.
  double p = 0;
  for (int k = 1; k <= 20; ++k) {
    p = s->Travel(p, 0.5, SplineDirection::Forward);
    EXPECT_NEAR(s->Position(p).x, 0.5 * k, 1e-3) << "step " << k;
    EXPECT_NEAR(s->Position(p).y, 0, 1e-6);
  }
  EXPECT_EQ(p, 1.0);
  EXPECT_EQ(s->Travel(p, 3, SplineDirection::Forward), 1.0);  // stops at the end
  EXPECT_NEAR(s->Position(s->Travel(p, 3, SplineDirection::Backward)).x, 7, 1e-3);
  EXPECT_EQ(s->Travel(0.4, 0, SplineDirection::Backward), 0.4);

  // World space: scaling the object (after the table was built) scales the lengths.
  s->transform().SetLocalScale({2, 2, 1});
  EXPECT_NEAR(s->Length(), 20, 1e-3);
  EXPECT_NEAR(s->Position(s->PointPercent(2)).x, 8, 1e-4);
  // So does moving a control point.
  s->points[3].position.x = 12;
  EXPECT_NEAR(s->Length(), 24, 1e-3);
}

TEST_F(SplineTest, ClosedCurveLengthAndEvenSpacing) {
  Spline* s = Circle(3, 12);
  EXPECT_NEAR(s->Length(), 2 * std::numbers::pi * 3, 0.005 * 2 * std::numbers::pi * 3);
  EXPECT_DOUBLE_EQ(s->PointPercent(3), 0.25);
  EXPECT_NEAR(glm::distance(s->Position(0), s->Position(1)), 0, 1e-5);  // percent 1 is point 0 again
  EXPECT_NEAR(glm::distance(s->Position(s->PointPercent(4)), s->PointPosition(4)), 0, 1e-5);

  const double step = s->Length() / 40;
  double p = 0;
  glm::vec3 last = s->Position(0);
  float shortest = 1e9f, longest = 0;
  for (int k = 0; k < 40; ++k) {
    p = s->Travel(p, step, SplineDirection::Forward);
    glm::vec3 now = s->Position(p);
    shortest = std::min(shortest, glm::distance(now, last));
    longest = std::max(longest, glm::distance(now, last));
    last = now;
  }
  EXPECT_LT(longest / shortest, 1.01f);
  // The tangent runs the way of increasing percent: anticlockwise at the top of the circle.
  glm::vec3 t = s->Tangent(0.25);
  EXPECT_NEAR(t.x, -1, 0.01);
  EXPECT_NEAR(glm::length(t), 1, 1e-5);

  // The same ring as an open spline that repeats its first point: no corner at the seam.
  std::vector<glm::vec3> ring;
  for (const SplinePoint& p : s->points) ring.push_back(p.position);
  ring.push_back(ring.front());
  Spline* open = MakeSpline("Ring", ring);
  EXPECT_DOUBLE_EQ(open->PointPercent(3), 3.0 / 12);
  EXPECT_NEAR(glm::distance(open->Tangent(0), open->Tangent(1)), 0, 1e-4);
  EXPECT_NEAR(open->Length(), s->Length(), 1e-3);
}

TEST_F(SplineTest, ProjectionFindsTheNearestPercent) {
  Spline* line = UnevenLine();
  const float atHalf = line->Position(0.5).x;
  struct Case {
    const char* what;
    glm::vec3 point;
    double from, to;
    float expectX;
  } cases[] = {
      {"on the curve", {2.5f, 0, 0}, 0, 1, 2.5f},
      {"beside it", {7, 3, 0}, 0, 1, 7},
      {"in front of the z plane", {5, -1, 4}, 0, 1, 5},
      {"beyond the start", {-5, 1, 0}, 0, 1, 0},
      {"beyond the end", {14, -2, 0}, 0, 1, 10},
      {"before a range", {1, 0, 0}, 0.5, 1, atHalf},
      {"range given backwards", {1, 0, 0}, 1, 0.5, atHalf},
      {"after a range", {9, 1, 0}, 0, 2.0 / 3, 4},
      {"inside a range", {3, 1, 0}, 1.0 / 3, 2.0 / 3, 3},
  };
  for (const Case& c : cases) {
    SplineSample got = line->Project(c.point, c.from, c.to);
    EXPECT_NEAR(got.position.x, c.expectX, 1e-3) << c.what;
    EXPECT_NEAR(got.position.y, 0, 1e-5) << c.what;
    EXPECT_GE(got.percent, std::min(c.from, c.to)) << c.what;
    EXPECT_LE(got.percent, std::max(c.from, c.to)) << c.what;
    EXPECT_NEAR(glm::distance(line->Position(got.percent), got.position), 0, 1e-5) << c.what;
  }

  // On a curve the refinement goes past the table's chords onto the curve itself.
  Spline* circle = Circle(3, 8);
  circle->transform().SetPosition(glm::vec3(20, 0, 0));
  for (double want : {0.1, 0.25, 0.6}) {
    glm::vec3 on = circle->Position(want);
    glm::vec3 t = circle->Tangent(want);
    glm::vec3 out = on + 2.f * glm::vec3(t.y, -t.x, 0);  // along the outward normal of the curve
    SplineSample got = circle->Project(out);
    EXPECT_NEAR(got.percent, want, 2e-3) << want;
    EXPECT_NEAR(glm::distance(got.position, on), 0, 0.01) << want;
  }
}

class EndWatcher : public Component {
 public:
  double at = -1;
  int count = 0;
  void Reached() {
    if (count++ == 0) at = clock::Time();
  }
};

TEST_F(SplineTest, FollowerReachesItsEndAtTheSameTimeAtAnyFrameRate) {
  Spline* s = MakeSpline("S", {{0, 0, 0}, {2, 3, 0}, {5, -1, 0}, {9, 2, 0}});
  const float speed = 2.5f;
  const double expected = s->Length() / speed;
  double arrival[2];
  const float rates[2] = {30, 120};
  for (int i = 0; i < 2; ++i) {
    Object* o = Object::Create("Walker");
    auto* w = o->AddComponent<EndWatcher>();
    auto* f = o->AddComponent<SplineFollower>();
    f->spline = s;
    f->speed = speed;
    f->onEndReached.AddListener(w, &EndWatcher::Reached);
    double start = clock::Time();
    Run(rates[i], static_cast<int>((expected + 1) * rates[i]));
    ASSERT_EQ(w->count, 1) << rates[i] << " fps";  // once, though it stays at the end
    arrival[i] = w->at - start;
    EXPECT_NEAR(arrival[i], expected, 1.0 / rates[i] + 1e-6) << rates[i] << " fps";
    EXPECT_NEAR(glm::distance(o->transform().position(), s->Position(1)), 0, 1e-5);
    Object::Destroy(o);
  }
  EXPECT_NEAR(arrival[0], arrival[1], 1.0 / 30);
}

// Records what a follower passes, in order.
class PassLog : public Component {
 public:
  std::vector<std::string> lines;
  void Node(SplineNodePass p) {
    lines.push_back(fmt::format("node {} {} {}", p.node ? p.node->Name() : "gone", p.point,
                                p.node ? p.node->connections.size() : 0));
  }
  void Trigger(Ref<Object> who) { lines.push_back("trigger by " + who->Name()); }
  void End() { lines.push_back("end"); }
  void Beginning() { lines.push_back("beginning"); }
};

TEST_F(SplineTest, FollowerPassesNodesAndTriggersOnceEachWay) {
  // A runs along x; B leaves it upwards at A's point 2.
  Spline* a = MakeSpline("A", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}});
  Spline* b = MakeSpline("B", {{4, 0, 0}, {4, 3, 0}});
  auto* node = Object::Create("Fork")->AddComponent<SplineNode>();
  node->Connect(a, 2);
  node->Connect(b, 0);
  auto* group = a->object().AddComponent<SplineTriggerGroup>();
  group->triggers.resize(2);
  group->triggers[0].percent = 0.25f;
  group->triggers[1].percent = 0.8f;
  group->triggers[1].direction = SplineTriggerDirection::Forward;

  Object* walker = Object::Create("Walker");
  auto* rec = walker->AddComponent<PassLog>();
  auto* f = walker->AddComponent<SplineFollower>();
  f->spline = a;
  f->speed = 1.7f;
  f->onNode.AddListener(rec, &PassLog::Node);
  f->onEndReached.AddListener(rec, &PassLog::End);
  f->onEndReached.AddListener(f, &SplineFollower::Reverse);
  f->onBeginningReached.AddListener(rec, &PassLog::Beginning);
  for (SplineTrigger& t : group->triggers) t.onCross.AddListener(rec, &PassLog::Trigger);

  Run(120, 8 * 120);  // there and back (12 units at 1.7 a second) and a rest
  EXPECT_EQ(rec->lines, (std::vector<std::string>{"trigger by Walker", "node Fork 2 2", "trigger by Walker",
                                                  "end", "node Fork 2 2", "trigger by Walker", "beginning"}));

  // Landing exactly on a node passes it; leaving it does not pass it again; coming back does.
  rec->lines.clear();
  f->SetEnabled(false);
  f->JumpToPercent(0.5f);
  const double fork = a->PointPercent(2);
  f->SetPercent(fork, true, true);
  f->SetPercent(0.9, true, true);  // passes the forward-only trigger at 0.8
  f->SetPercent(fork, true, true);
  f->SetPercent(0.1, true, true);  // passes the trigger at 0.25
  EXPECT_EQ(rec->lines, (std::vector<std::string>{"node Fork 2 2", "trigger by Walker", "node Fork 2 2",
                                                  "trigger by Walker"}));
  // A follower without useTriggers passes nodes but fires no triggers.
  rec->lines.clear();
  f->useTriggers = false;
  f->SetPercent(1, true, true);
  EXPECT_EQ(rec->lines, std::vector<std::string>{"node Fork 2 2"});
}

TEST_F(SplineTest, LoopingOnAClosedSplineFiresTheSeamOncePerLap) {
  Spline* ring = Circle(2, 6);
  auto* group = ring->object().AddComponent<SplineTriggerGroup>();
  group->triggers.resize(1);  // at percent 0, which is also percent 1
  auto* node = Object::Create("Seam")->AddComponent<SplineNode>();
  node->Connect(ring, 0);

  Object* walker = Object::Create("Walker");
  auto* rec = walker->AddComponent<PassLog>();
  auto* f = walker->AddComponent<SplineFollower>();
  f->spline = ring;
  f->wrapMode = SplineWrapMode::Loop;
  f->speed = ring->Length() / 2;  // a lap every 2 s
  f->onNode.AddListener(rec, &PassLog::Node);
  f->onEndReached.AddListener(rec, &PassLog::End);
  group->triggers[0].onCross.AddListener(rec, &PassLog::Trigger);
  Run(30, 5 * 30);  // two and a half laps
  EXPECT_EQ(rec->lines, (std::vector<std::string>{"trigger by Walker", "node Seam 0 1", "end",
                                                  "trigger by Walker", "node Seam 0 1", "end"}));
  EXPECT_NEAR(f->Percent(), 0.5, 0.02);
}

// Switches to `next` at the first junction that reaches it, carrying the distance walked past the node
// onto the new spline: what a routing walker does.
class Switcher : public SplineFollower {
 public:
  Ref<Spline> next;
  int switches = 0;

 protected:
  void OnNodesPassed(const std::vector<SplineNodePass>& passed) override {
    const SplineConnection* to = passed[0].node->ConnectionOn(next.get());
    if (!to) return;
    ++switches;
    double overshoot = spline->Length(passed[0].percent, Percent());
    SetSpline(next.get());
    double start = next->PointPercent(to->point);
    SetPercent(next->Travel(start, overshoot, SplineDirection::Forward));
  }
};

TEST_F(SplineTest, DerivedFollowerSwitchesSplinesAtAJunction) {
  Spline* a = MakeSpline("A", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}});
  Spline* b = MakeSpline("B", {{4, 0, 0}, {4, 3, 0}});
  auto* node = Object::Create("Fork")->AddComponent<SplineNode>();
  node->Connect(a, 2);
  node->Connect(b, 0);
  Object* walker = Object::Create("Walker");
  auto* f = walker->AddComponent<Switcher>();
  f->spline = a;
  f->next = b;
  f->speed = 1.5f;
  f->rotate = false;
  Run(30, 90);  // 4.5 units: 4 along A, then 0.5 up B
  EXPECT_EQ(f->switches, 1);
  EXPECT_EQ(f->spline.get(), b);
  EXPECT_NEAR(walker->transform().position().x, 4, 1e-4);
  EXPECT_NEAR(walker->transform().position().y, 0.5, 1e-3);
}

TEST_F(SplineTest, SplinesFindTheirNodes) {
  Object* stage = Object::Create("Stage");
  stage->SetActive(false);
  Spline* a = MakeSpline("A", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, false, stage);
  Object* asleep = Object::Create("Asleep", stage);
  asleep->SetActive(false);  // its node never wakes, but the spline still finds it
  asleep->AddComponent<SplineNode>()->connections.push_back(SplineConnection{.spline = a, .point = 2});
  Object* awake = Object::Create("Awake", stage);
  awake->AddComponent<SplineNode>()->connections.push_back(SplineConnection{.spline = a, .point = 0});
  Object* wrong = Object::Create("Wrong", stage);
  wrong->AddComponent<SplineNode>()->connections.push_back(SplineConnection{.spline = a, .point = 7});
  int errors = log::ErrorCount();
  stage->SetActive(true);
  EXPECT_EQ(log::ErrorCount(), errors + 1);  // point 7 does not exist

  ASSERT_EQ(a->Nodes().size(), 2u);
  EXPECT_EQ(a->Nodes()[0].node->Name(), "Awake");
  EXPECT_EQ(a->Nodes()[1].node->Name(), "Asleep");
  EXPECT_EQ(a->NodesBetween(0.6, 1).size(), 1u);
  EXPECT_EQ(a->NodesBetween(0.2, 0.8).size(), 0u);
  // A node from elsewhere joins when it wakes; a destroyed one that never woke is left as a dead link.
  Object* later = Object::Create("Later");
  later->SetActive(false);
  later->AddComponent<SplineNode>()->connections.push_back(SplineConnection{.spline = a, .point = 1});
  EXPECT_EQ(a->NodesBetween(0.5, 0.5).size(), 0u);
  later->SetActive(true);
  EXPECT_EQ(a->NodesBetween(0.5, 0.5).size(), 1u);
  Object::DestroyImmediate(asleep);
  std::vector<SplineNodeLink> links = a->NodesBetween(1, 1);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_FALSE(links[0].node);
  // Copies find the copies of their nodes.
  Object* copy = Object::Copy(*stage);
  Spline* ca = copy->Find("A")->GetComponent<Spline>();
  ASSERT_EQ(ca->Nodes().size(), 1u);
  EXPECT_EQ(ca->Nodes()[0].node->object().Parent(), copy);
}

TEST_F(SplineTest, PositionerHoldsItsPercent) {
  Spline* s = UnevenLine();
  Object* token = Object::Create("Token");
  auto* pos = token->AddComponent<SplinePositioner>();
  pos->spline = s;
  pos->position = 0.5f;
  pos->Apply();
  EXPECT_NEAR(token->transform().position().x, s->Position(0.5).x, 1e-5);
  pos->position = 1;  // as a tween would, between frames
  Run(60, 1);
  EXPECT_NEAR(token->transform().position().x, 10, 1e-4);
  s->transform().SetPosition(glm::vec3(0, 5, 0));  // the spline moves: the token goes with it
  Run(60, 1);
  EXPECT_NEAR(token->transform().position().y, 5, 1e-5);
}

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

TEST_F(SplineTest, PointsLoadAsShortListsOrRecords) {
  auto numbers = [](std::vector<const char*> xs) {
    Node n = Node::Sequence();
    for (const char* x : xs) n.Items().push_back(Node::Scalar(x));
    return n;
  };
  auto record = [&](const char* key, Node value) {
    Node n = Node::Map();
    n.Set(key, std::move(value));
    return n;
  };
  Node list = Node::Sequence();
  list.Items() = {numbers({"1", "2"}), numbers({"3", "4", "5"}), record("position", numbers({"6", "7"}))};
  Spline* s = MakeSpline("Loaded", {});
  const FieldInfo* field = TypeOf<Spline>().FindField("points");
  ASSERT_TRUE(field);
  Faults faults;
  field->load(s, list, faults);
  EXPECT_TRUE(faults.errors.empty());
  ASSERT_EQ(s->points.size(), 3u);
  EXPECT_EQ(s->points[0].position, glm::vec3(1, 2, 0));
  EXPECT_EQ(s->points[1].position, glm::vec3(3, 4, 5));
  EXPECT_EQ(s->points[2].position, glm::vec3(6, 7, 0));

  list.Items() = {record("positon", numbers({"1", "2"}))};
  field->load(s, list, faults);
  ASSERT_EQ(faults.errors.size(), 1u);
  EXPECT_NE(faults.errors[0].find("did you mean \"position\""), std::string::npos) << faults.errors[0];
}

}  // namespace
}  // namespace kavel
