/*
 * Tests how content files become live objects: YAML text is parsed into nodes that know their
 * lines, nodes fill the registered fields of components and data assets, and templates are copied
 * into scenes. The fixture points the content root at the test data and gathers reported errors,
 * so a test can compare exact messages or show that a load was clean. Asynchronous loads hand over
 * their results during App::Frame, which is why those tests step frames by hand. Gradients and
 * curves are checked last, on values alone.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/curve.h"
#include "engine/data/data_asset.h"
#include "engine/data/gradient.h"
#include "engine/data/scenes.h"
#include "engine/data/template.h"
#include "engine/data/yaml.h"
#include "engine/scene/app.h"
#include "engine/scene/event_list.h"

namespace kavel {
namespace {

// The value names are what a file may write, and they are listed in the error for an unknown one.
KAVEL_ENUM(TestFacing, Left, Right)

class TestConfig : public DataAsset {
 public:
  int lives = 3;
  std::vector<std::string> names;
};
KAVEL_DATA_ASSET(TestConfig) {
  FIELD(lives);
  FIELD(names);
}

// Has one field of each kind the loader is tested with: number, vector, enum, object reference,
// shared asset, template reference, gradient, curve and event lists.
class TestMover : public Component {
 public:
  float speed = 0;
  glm::vec2 offset{0};
  TestFacing facing = TestFacing::Left;
  Ref<Object> target;
  std::shared_ptr<TestConfig> config;
  TemplateRef spawn;
  Gradient tint;
  AnimationCurve curve;
  EventList<> onTap;
  EventList<int> onScore;

  // These two are not registered as fields. They record what the operations below receive, so a
  // test can see which instance an event reached.
  std::vector<int> scores;
  Ref<Object> linked;
  void Score(int v) { scores.push_back(v); }
  void Link(Ref<Object> o) { linked = o; }
};
// A file can set only what is registered here, and other keys are reported as unknown. An
// OPERATION makes a method callable by name from an event list in a file.
KAVEL_COMPONENT(TestMover) {
  FIELD(speed);
  FIELD(offset);
  FIELD(facing);
  FIELD(target);
  FIELD(config);
  FIELD(spawn);
  FIELD(tint);
  FIELD(curve);
  FIELD(onTap);
  FIELD(onScore);
  OPERATION(Score);
  OPERATION(Link);
}

class TestNeedy : public Component {
 public:
  Ref<Object> target;
};
// Required makes a load report an unset target as a fault instead of leaving it null.
KAVEL_COMPONENT(TestNeedy) { FIELD(target).Required(); }

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is shared by the whole process, so the old one is kept for TearDown to put back.
    previousRoot = content::Root();
    content::SetRoot(KAVEL_TEST_DATA);
    Assets::Get().SetErrorSink([this](const std::string& line) { errors.push_back(line); });
  }
  void TearDown() override { content::SetRoot(previousRoot); }
  std::string previousRoot;
  std::vector<std::string> errors;
  App app;
};

TEST(DataYaml, LinesQuotesAndFileNames) {
  // The file name serves only for messages; the text comes from the string. The quotes around the
  // first value must be remembered, as they tell the text "true" from the boolean.
  YamlResult r = ParseYaml("a: \"true\"\nb: true\nc:\n  - x: 1\n    y: [2, 3]\nd:\n", "stages/x.yaml");
  ASSERT_TRUE(r.root) << r.error;
  const Node& n = *r.root;
  EXPECT_TRUE(n.Find("a")->quoted);
  EXPECT_FALSE(n.Find("b")->quoted);
  EXPECT_EQ(n.Find("c")->Items()[0].Find("y")->Line(), 5);
  EXPECT_EQ(n.Find("c")->Items()[0].Find("y")->Where(), "stages/x.yaml:5");
  // A block value and an empty one name their key's line.
  EXPECT_EQ(n.Find("c")->Line(), 3);
  EXPECT_TRUE(n.Find("d")->IsNull());
  EXPECT_EQ(n.Find("d")->Where(), "stages/x.yaml:6");
}

TEST(DataYaml, MalformedTextIsRefusedWithItsLine) {
  // A hundred nested lists go past the limit of 64 levels, though the text is tiny.
  std::string deep = "a: " + std::string(100, '[') + std::string(100, ']');
  std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'h'; ++c) {
    std::string prev(1, static_cast<char>(c - 1));
    // Each list names the one before it ten times: a holds 10 values, b 100, and h would hold
    // 10^8, far past the limit of 1000000, from eight short lines.
    bomb += fmt::format("{}: &{} [*{p}, *{p}, *{p}, *{p}, *{p}, *{p}, *{p}, *{p}, *{p}, *{p}]\n", c, c,
                        fmt::arg("p", prev));
  }
  struct Case {
    std::string text, error;
  } cases[] = {
      {"a: 1\nb: [1, 2\n", "f.yaml:3: "},
      {"a: 1\n  b: 2\n", "f.yaml:2: "},
      {"a: 1\na: 2\n", "f.yaml:2: the key \"a\" appears twice"},
      {deep, "f.yaml:1: nesting deeper than 64 levels"},
      {bomb, "f.yaml: the file expands to more than 1000000 nodes (aliases?)"},
      {"? [a]\n: b\n", "f.yaml:1: a key must be a plain value, not a list or a map"},
      {"a: 1\n---\nb: 2\n", "f.yaml: a file holds one document"},
  };
  for (const Case& c : cases) {
    YamlResult r = ParseYaml(c.text, "f.yaml");
    EXPECT_FALSE(r.root) << c.text;
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
  }
}

TEST_F(DataTest, EveryFaultIsReportedWithItsLine) {
  // The load gives no template, yet it goes on past the first fault, so one attempt lists all ten.
  EXPECT_FALSE(Assets::Get().Load<Template>("stages/faults"));
  std::vector<std::string> expected = {
      "stages/faults.yaml:4: TestMover has no field \"ofset\" (did you mean \"offset\"?)",
      "stages/faults.yaml:6: unknown component \"TestMoverr\" (did you mean \"TestMover\"?)",
      "stages/faults.yaml:8: expected a number, not \"fast\"",
      "stages/faults.yaml:10: TestFacing has no value \"Up\" (choose one of Left, Right)",
      "stages/faults.yaml:14: there is no Template \"templates/robn\" (did you mean \"templates/robin\"?)",
      "stages/faults.yaml:20: an object has no key \"nmae\" (did you mean \"name\"?)",
      "stages/faults.yaml:22: there is no DataAsset \"data/missing\"",
      // References resolve once the tree stands, so their faults come after the others.
      "stages/faults.yaml:12: there is no object \"/Nowhere\"",
      "stages/faults.yaml:18: \"A\" has no operation \"Fly\"",
      "stages/faults.yaml:16: TestNeedy of \"G\" needs \"target\" set (a required reference)",
  };
  // The count is asserted first, because the loop indexes errors by the expected size.
  ASSERT_EQ(errors.size(), expected.size()) << fmt::format("{}", fmt::join(errors, "\n"));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(errors[i].substr(0, expected[i].size()), expected[i]) << errors[i];
}

TEST_F(DataTest, TemplatesTakeOverridesAndKeepTheirReferences) {
  auto stage = Assets::Get().Load<Template>("stages/shore");
  ASSERT_TRUE(stage) << fmt::format("{}", fmt::join(errors, "\n"));
  Object* shore = stage->Root();
  EXPECT_EQ(shore->Name(), "Shore");
  // The loaded tree is a pattern and stays inactive; only the copy made by Instantiate below
  // becomes active.
  EXPECT_FALSE(shore->ActiveInHierarchy());
  Object* robin = shore->Find("Robin");
  ASSERT_TRUE(robin);
  EXPECT_EQ(robin->transform().localPosition(), glm::vec3(-6, -2, 0));
  auto* mover = robin->GetComponent<TestMover>();
  EXPECT_EQ(mover->speed, 5);                           // overridden
  EXPECT_EQ(mover->offset, glm::vec2(1, 2));            // kept from the template
  EXPECT_EQ(mover->target.get(), robin->Find("Body"));  // the template's own reference, in this tree
  Object* beak = robin->Find("Body/Beak");
  EXPECT_EQ(beak->transform().localPosition(), glm::vec3(0, 0.5f, 0));
  ASSERT_TRUE(beak->GetComponent<TestMover>());
  EXPECT_EQ(beak->GetComponent<TestMover>()->speed, 9);
  EXPECT_FALSE(beak->GetComponent<TestMover>()->enabled());
  ASSERT_EQ(robin->Children().size(), 2u);
  EXPECT_EQ(robin->Children()[1]->Name(), "Hat");  // appended after the template's children

  Object* farmer = shore->Find("Farmer");
  auto* fm = farmer->GetComponent<TestMover>();
  // This reference crosses from the stage's own object into the tree that came from the robin
  // template.
  EXPECT_EQ(fm->target.get(), robin->Find("Body"));
  EXPECT_EQ(farmer->transform().localScale(), glm::vec3(2));
  ASSERT_TRUE(fm->config);
  EXPECT_EQ(fm->config->lives, 5);
  EXPECT_EQ(fm->config->names, (std::vector<std::string>{"wren", "finch"}));
  // Compares pointers, not contents: loading the same key again must give the very same object.
  EXPECT_EQ(fm->config.get(), Assets::Get().Load<TestConfig>("data/config").get());  // shared by key
  EXPECT_EQ(fm->spawn.Key(), "templates/robin");
  EXPECT_EQ(fm->tint.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(fm->curve.Evaluate(0.25f), 0.5f);

  // A live copy: references, event targets and reference arguments point into the copy.
  Object* live = stage->Instantiate();
  ASSERT_TRUE(live);
  EXPECT_TRUE(live->ActiveInHierarchy());
  EXPECT_EQ(live->Name(), "Shore (copy)");
  Object* liveRobin = live->Find("Robin");
  auto* liveFarmer = live->Find("Farmer")->GetComponent<TestMover>();
  EXPECT_EQ(liveFarmer->target.get(), liveRobin->Find("Body"));
  EXPECT_EQ(liveRobin->GetComponent<TestMover>()->target.get(), liveRobin->Find("Body"));
  liveFarmer->onTap();
  EXPECT_TRUE(live->Find("Greeting")->ActiveSelf());
  EXPECT_FALSE(shore->Find("Greeting")->ActiveSelf());
  liveFarmer->onScore(3);  // the first call passes 3 on, the second has a fixed reference argument
  EXPECT_EQ(liveRobin->GetComponent<TestMover>()->scores, (std::vector<int>{7, 3}));
  // The template's own mover recorded nothing, so the call went to the copy alone.
  EXPECT_TRUE(mover->scores.empty());
  EXPECT_EQ(liveRobin->GetComponent<TestMover>()->linked.get(), live->Find("Farmer"));
  EXPECT_TRUE(errors.empty()) << fmt::format("{}", fmt::join(errors, "\n"));
}

TEST_F(DataTest, ATemplateThatUsesItselfIsRefused) {
  EXPECT_FALSE(Assets::Get().Load<Template>("templates/loop_a"));
  ASSERT_FALSE(errors.empty());
  // The fault is placed in loop_b, where the circle closes, and the chain names each step from
  // loop_a back to itself.
  EXPECT_EQ(errors[0],
            "templates/loop_b.yaml:3: templates/loop_a uses itself: templates/loop_a -> templates/loop_b -> "
            "templates/loop_a");
}

TEST_F(DataTest, AsyncLoadCompletesOnTheMainThreadInALaterFrame) {
  const auto mainThread = std::this_thread::get_id();
  std::shared_ptr<Template> got;
  std::thread::id calledOn;
  int calls = 0, ownerlessCalls = 0;
  auto loading = Assets::Get().LoadAsync<Template>("stages/shore", nullptr, [&](std::shared_ptr<Template> t) {
    got = t;
    calledOn = std::this_thread::get_id();
    ++calls;
  });
  Object* owner = Object::Create("Owner");
  Assets::Get().LoadAsync<Template>("templates/robin", owner,
                                    [&](std::shared_ptr<Template>) { ++ownerlessCalls; });
  // The owner goes before any frame has run, so its callback cannot have been called yet and must
  // be dropped.
  Object::DestroyImmediate(owner);
  EXPECT_EQ(calls, 0);
  // Frame's step is simulated time, so the sleep is what gives the loading real time to finish.
  // The bound of 500 rounds, about a second of sleeping, keeps a load that never completes from
  // hanging the test.
  for (int frame = 0; frame < 500 && calls == 0; ++frame) {
    app.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(calledOn, mainThread);
  ASSERT_TRUE(got);
  EXPECT_TRUE(loading.Done());
  // A few more frames give a late or repeated callback the chance to show itself.
  for (int frame = 0; frame < 5; ++frame) app.Frame(1.0 / 60);
  EXPECT_EQ(ownerlessCalls, 0);  // its owner was gone
  EXPECT_EQ(calls, 1);
}

TEST_F(DataTest, BlockingWaitThenUnloadingWhatNothingHolds) {
  int calls = 0;
  auto loading = Assets::Get().LoadAsync<Template>("stages/shore", nullptr, [&](auto) { ++calls; });
  // Wait returns the template at once but does not run the callback, so code after it cannot rely
  // on the callback's effects until a frame has passed.
  std::shared_ptr<Template> stage = loading.Wait();
  ASSERT_TRUE(stage);
  EXPECT_EQ(calls, 0);  // completions still wait for the frame
  app.Frame(1.0 / 60);
  EXPECT_EQ(calls, 1);

  // A Ref only observes: it does not keep the stage loaded, and it turns false once the object is
  // gone.
  Ref<Object> stored(stage->Root());
  // The handle would otherwise keep its own hold on the stage, and resetting the pointer below
  // would not release it.
  loading = {};
  size_t loaded = Assets::Get().Count();  // the stage, the template it uses, the data asset
  EXPECT_EQ(loaded, 3u);
  // The stage holds its data asset; the robin template is held by nobody.
  EXPECT_EQ(Assets::Get().UnloadUnused(), 1u);
  EXPECT_TRUE(stored);
  stage.reset();
  // The stage, and with it the last hold on its data asset.
  EXPECT_EQ(Assets::Get().UnloadUnused(), 2u);
  EXPECT_FALSE(stored);
  EXPECT_EQ(Assets::Get().Count(), 0u);
}

TEST_F(DataTest, ScenesOpenAdditivelyOrReplacing) {
  EXPECT_EQ(SceneList(), (std::vector<std::string>{"first", "second"}));
  Scene* main = app.ActiveScene();
  Scene* first = LoadScene("first");
  ASSERT_TRUE(first) << fmt::format("{}", fmt::join(errors, "\n"));
  // The build index is the scene's position in SceneList, so "first" has 0.
  EXPECT_EQ(first->BuildIndex(), 0);
  // Without a mode the scene is added beside the others and the active scene stays as it was.
  EXPECT_EQ(app.ActiveScene(), main);
  ASSERT_EQ(first->Roots().size(), 3u);
  Object* camera = first->Roots()[0];
  EXPECT_EQ(camera->Name(), "Camera");
  EXPECT_TRUE(camera->ActiveInHierarchy());
  EXPECT_FALSE(first->Roots()[2]->ActiveInHierarchy());
  // A reference from one root into another survives the copy into the scene.
  EXPECT_EQ(camera->GetComponent<TestMover>()->target.get(), first->Roots()[1]->Find("Robin"));

  Scene* second = LoadScene("second", SceneMode::Replace);
  ASSERT_TRUE(second);
  EXPECT_EQ(app.ActiveScene(), second);
  app.Frame(1.0 / 60);  // destroys the old objects
  app.Frame(1.0 / 60);  // closes their scenes
  // Looked up by name, because the pointers main and first no longer lead to open scenes.
  EXPECT_FALSE(app.FindScene("first"));
  EXPECT_TRUE(app.FindObject("Menu"));
  EXPECT_FALSE(app.FindObject("Camera"));
}

TEST(DataGradient, BlendsAndHolds) {
  // Colour keys and alpha keys are separate lists with times of their own. At 0.25 the colour is
  // half way from red to green, while the alpha has gone a quarter of the way from 1 to 0, giving
  // 0.75.
  Gradient g({{0, {1, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 1}}}, {{0, 1}, {1, 0}});
  EXPECT_EQ(g.Evaluate(0.25f), Color(0.5f, 0.5f, 0, 0.75f));
  EXPECT_EQ(g.Evaluate(-1), Color(1, 0, 0, 1));
  EXPECT_EQ(g.Evaluate(2), Color(0, 0, 1, 0));
  g.mode = Gradient::Mode::Fixed;
  // Fixed takes the next key instead of blending: at 0.25 that is green from 0.5 and alpha 0 from
  // the key at 1.
  EXPECT_EQ(g.Evaluate(0.25f), Color(0, 1, 0, 0));
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color(1));
}

TEST(DataCurve, HermiteBetweenKeysAndWrapsOutside) {
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // With flat tangents the cubic gives 3 * 0.01 - 2 * 0.001 = 0.028 here, well under the straight
  // line's 0.1.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // flat start
  EXPECT_FLOAT_EQ(ease.Evaluate(-3), 0);
  EXPECT_FLOAT_EQ(ease.Evaluate(7), 1);
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  line.post = AnimationCurve::Wrap::Loop;
  // The keys span 0 to 2, so 2.5 wraps to 0.5, where the line of slope 2 gives 1.
  EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 1);
  line.post = AnimationCurve::Wrap::PingPong;
  // On the way back 3.5 mirrors to 4 - 3.5 = 0.5, hence 1 again; Loop would have read 1.5 and
  // given 3.
  EXPECT_FLOAT_EQ(line.Evaluate(3.5f), 1);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.7f), 3);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
}

}  // namespace
}  // namespace kavel
