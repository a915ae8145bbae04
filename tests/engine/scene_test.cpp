/*
 * Drives an App frame by frame and checks what components hear and in which order: waking,
 * destruction, copied references and coroutine waits. Probe sends each callback as "name.callback"
 * through Note to the Recorder that the SceneTest fixture publishes in g_rec, so a test compares
 * whole histories. Waiter keeps its own list of frame numbers instead, and the last test reads
 * formatted log text through a sink.
 */
#include <gtest/gtest.h>

#include "engine/scene/app.h"
#include "engine/scene/event_list.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

struct Recorder {
  std::vector<std::string> lines;
};
// Null outside a running SceneTest, when Note drops its line. TearDown clears it before the
// fixture's members are destroyed, so nothing is written to a dying Recorder.
Recorder* g_rec = nullptr;
void Note(std::string s) {
  if (g_rec) g_rec->lines.push_back(std::move(s));
}

class Probe : public Component {
 public:
  int value = 0;
  Ref<Object> other;
  EventList<> onPoke;

  void Poke() { Note(Name() + ".Poke"); }
  void Deactivate() { object().SetActive(false); }

 private:
  void Awake() override { Note(Name() + ".Awake"); }
  void OnEnable() override { Note(Name() + ".OnEnable"); }
  void OnDisable() override { Note(Name() + ".OnDisable"); }
  void Start() override { Note(Name() + ".Start"); }
  void Update() override { Note(Name() + ".Update"); }
  void OnDestroy() override { Note(Name() + ".OnDestroy"); }
};

KAVEL_COMPONENT(Probe) {
  FIELD(value);
  FIELD(other);
  FIELD(onPoke);
  OPERATION(Poke);
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_rec = &rec; }
  void TearDown() override { g_rec = nullptr; }
  Recorder rec;
  App app;
};

TEST_F(SceneTest, ActivationWakesAndEnablesParentsFirst) {
  Object* parent = Object::Create("P");
  parent->SetActive(false);
  Object* child = Object::Create("C", parent);
  parent->AddComponent<Probe>();
  child->AddComponent<Probe>();
  // The child is active itself, but its inactive parent holds back its Awake too.
  EXPECT_TRUE(rec.lines.empty());
  parent->SetActive(true);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
  rec.lines.clear();
  app.Frame(0.016);
  // Start waits for the first frame, and both Starts come before either Update.
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"P.Start", "C.Start", "P.Update", "C.Update"}));
}

TEST_F(SceneTest, ComponentThatNeverWokeHearsNothing) {
  Object* o = Object::Create("X");
  o->SetActive(false);
  o->AddComponent<Probe>();
  Object::DestroyImmediate(o);
  EXPECT_TRUE(rec.lines.empty());
}

TEST_F(SceneTest, RefsTestFalseAfterDestruction) {
  Object* o = Object::Create("X");
  Ref<Object> ref(o);
  Object::Destroy(o);
  EXPECT_TRUE(ref);  // deferred to the end of the frame
  app.Frame(0.016);
  EXPECT_FALSE(ref);
  EXPECT_THROW(ref->Name(), DeadReference);
}

TEST_F(SceneTest, CopyPointsReferencesIntoTheCopy) {
  Object* root = Object::Create("Root");
  Object* a = Object::Create("A", root);
  Object* b = Object::Create("B", root);
  auto* p = a->AddComponent<Probe>();
  b->AddComponent<Probe>();
  p->value = 7;
  p->other = b;
  BoundCall call;
  // The call holds its target by id, so the copy has to rewrite that id as well as the Ref in
  // other.
  call.target = b->GetComponent<Probe>()->Id();
  call.operation = TypeOf<Probe>().FindOperations("Poke")[0];
  p->onPoke.AddCall(call);
  Object* copy = Object::Copy(*root);
  EXPECT_EQ(copy->Name(), "Root (copy)");
  auto* cp = copy->Find("A")->GetComponent<Probe>();
  EXPECT_EQ(cp->value, 7);
  EXPECT_EQ(cp->other.get(), copy->Find("B"));
  rec.lines.clear();
  cp->onPoke();
  EXPECT_EQ(rec.lines, std::vector<std::string>{"B.Poke"});
  // Both objects are named "B", so the recorded line alone cannot tell the copy from the original;
  // the target's identity can.
  EXPECT_EQ(FindThing(cp->onPoke.Calls()[0].target), copy->Find("B")->GetComponent<Probe>());
}

class Waiter : public Component {
 public:
  std::vector<uint64_t> frames;
  void OnEnable() override { StartRoutine(Run()); }
  Routine Run() {
    frames.push_back(clock::FrameCount());
    co_await Seconds(0);
    frames.push_back(clock::FrameCount());
    co_await Inner();
    frames.push_back(clock::FrameCount());
  }
  Routine Inner() {
    co_await NextFrame();
    // The added 100 marks entries made by Inner, so 102 means Inner in frame 2.
    frames.push_back(100 + clock::FrameCount());
  }
};

TEST_F(SceneTest, RoutinesRunAtOnceAndEveryWaitLastsAFrame) {
  Object* o = Object::Create("W");
  auto* w = o->AddComponent<Waiter>();
  EXPECT_EQ(w->frames, std::vector<uint64_t>{0});
  app.Frame(0.016);
  app.Frame(0.016);
  app.Frame(0.016);
  // Run logs 0 inside AddComponent. Frame 1 ends Seconds(0), logs 1 and enters Inner, which waits.
  // Frame 2 logs 102 and, as Inner ends, resumes Run in the same frame to log 2.
  EXPECT_EQ(w->frames, (std::vector<uint64_t>{0, 1, 102, 2}));
  EXPECT_EQ(app.RoutineCount(), 0u);
}

TEST_F(SceneTest, RoutinesStopWithTheirObjectNotTheComponent) {
  Object* o = Object::Create("W");
  auto* w = o->AddComponent<Waiter>();
  w->SetEnabled(false);
  app.Frame(0.016);
  EXPECT_EQ(w->frames.size(), 2u);  // disabling the component does not stop it
  o->SetActive(false);
  app.Frame(0.016);
  app.Frame(0.016);
  EXPECT_EQ(w->frames.size(), 2u);
  EXPECT_EQ(app.RoutineCount(), 0u);
}

TEST(Log, BoolsAndFloats) {
  std::string got;
  auto token = log::AddSink([&](log::Level, std::string_view s) { got = s; }, true);
  // 0.1f must be formatted as a float; widened to double, its shortest form would have many more
  // digits.
  log::Info("{} {} {}", true, 0.1f, 2.5);
  EXPECT_EQ(got, "True 0.1 2.5");
}

}  // namespace
}  // namespace kavel
