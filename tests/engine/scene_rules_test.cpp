// The re-entrant rules of the scene: what a callback may do to the objects around it.
#include <gtest/gtest.h>

#include "engine/scene/app.h"
#include "engine/scene/checked.h"
#include "engine/scene/event_list.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

// Points at the running fixture's lines between SetUp and TearDown and is null the rest of the
// time, when Note drops what it is given.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

/// Does what its fields say when it is enabled, and records its hooks.
class RuleActor : public Component {
 public:
  // An empty Ref tests false, so an actor whose fields are left alone only records its hooks.
  Ref<Object> deactivateOnEnable;
  Ref<Object> destroyOnAwake;
  bool throwInUpdate = false;
  EventList<> onCall;
  EventList<int> onNumber;

  void Hit() { Note(Name() + ".Hit"); }
  void Number(int n) { Note(Name() + ".Number " + std::to_string(n)); }
  // Run from onCall itself, this grows the list that is being invoked at that moment.
  void AddAnother() {
    BoundCall c;
    c.target = Id();
    c.operation = Type().FindOperations("Hit")[0];
    onCall.AddCall(c);
  }

 private:
  void Awake() override {
    Note(Name() + ".Awake");
    // Immediate, because the test that uses this runs no frame, and Destroy only marks an object
    // until the end of one.
    if (destroyOnAwake) Object::DestroyImmediate(destroyOnAwake.get());
  }
  void OnEnable() override {
    Note(Name() + ".OnEnable");
    if (deactivateOnEnable) deactivateOnEnable->SetActive(false);
  }
  void OnDisable() override { Note(Name() + ".OnDisable"); }
  void Start() override { Note(Name() + ".Start"); }
  void Update() override {
    if (throwInUpdate) throw std::runtime_error("boom");
  }
};
// The tests look up these operations by name as strings, so renaming a method here means changing
// those strings too.
KAVEL_COMPONENT(RuleActor) {
  FIELD(deactivateOnEnable);
  FIELD(destroyOnAwake);
  OPERATION(Hit);
  OPERATION(Number);
  OPERATION(AddAnother);
}

// Takes the first operation of that name without checking that there is one, so op must be
// registered for the target's type. Arguments in fixed are stored with the call; passOn hands over
// the invoker's argument instead.
BoundCall CallOf(Component* target, const char* op, std::vector<std::any> fixed = {}, bool passOn = false) {
  BoundCall c;
  c.target = target->Id();
  c.operation = target->Type().FindOperations(op)[0];
  c.fixed = std::move(fixed);
  c.passOn = passOn;
  return c;
}

class SceneRules : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &lines; }
  void TearDown() override { g_log = nullptr; }
  // Declared before app and so destroyed after it. Hooks that run while app is torn down are not
  // recorded, as TearDown has already cleared g_log.
  std::vector<std::string> lines;
  App app;
};

TEST_F(SceneRules, ParentDeactivatingAChildDuringActivationKeepsItAsleep) {
  Object* p = Object::Create("P");
  // Made inactive before it has components, so that Awake waits for SetActive(true) and the
  // actor's fields can be set first.
  p->SetActive(false);
  Object* c = Object::Create("C", p);
  c->AddComponent<RuleActor>();
  auto* a = p->AddComponent<RuleActor>();
  a->deactivateOnEnable = c;
  p->SetActive(true);
  // P's OnEnable switches C off before activation gets to it, so C has not even had its Awake.
  EXPECT_EQ(lines, (std::vector<std::string>{"P.Awake", "P.OnEnable"}));
  EXPECT_FALSE(c->ActiveInHierarchy());
  c->SetActive(true);
  EXPECT_EQ(lines.back(), "C.OnEnable");
}

TEST_F(SceneRules, AwakeMayDestroyAnObjectStillWaitingToWake) {
  Object* p = Object::Create("P");
  p->SetActive(false);
  Object* c = Object::Create("C", p);
  c->AddComponent<RuleActor>();
  // C is inactive through its parent and has not woken; P's Awake removes it before its turn
  // comes, so no hook of C is recorded.
  p->AddComponent<RuleActor>()->destroyOnAwake = c;
  p->SetActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"P.Awake", "P.OnEnable"}));
  EXPECT_TRUE(p->Children().empty());
}

TEST_F(SceneRules, StartRunsOnceBeforeTheFirstUpdateAndWaitsWhileDisabled) {
  Object* o = Object::Create("O");
  auto* a = o->AddComponent<RuleActor>();
  a->SetEnabled(false);
  app.Frame(0.02);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "O.Start"), 0);
  a->SetEnabled(true);
  app.Frame(0.02);
  app.Frame(0.02);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "O.Start"), 1);
}

// Adding the actor enables it (1) and deactivating the object disables it (1). Disabling the
// component while the object is inactive, and then activating the object with the component
// disabled, call neither hook. SetEnabled(true) enables it (2), repeating it does nothing, and
// destruction disables it (2).
TEST_F(SceneRules, EnablePairsStayBalanced) {
  Object* o = Object::Create("O");
  auto* a = o->AddComponent<RuleActor>();
  o->SetActive(false);
  a->SetEnabled(false);
  o->SetActive(true);
  a->SetEnabled(true);
  a->SetEnabled(true);
  Object::DestroyImmediate(o);
  int enables = std::count(lines.begin(), lines.end(), "O.OnEnable");
  int disables = std::count(lines.begin(), lines.end(), "O.OnDisable");
  EXPECT_EQ(enables, 2);
  EXPECT_EQ(disables, 2);
}

TEST_F(SceneRules, EventListsReachInactiveAndDisabledButSkipDestroyed) {
  Object* caller = Object::Create("Caller");
  auto* list = caller->AddComponent<RuleActor>();
  Object* off = Object::Create("Off");
  auto* offActor = off->AddComponent<RuleActor>();
  off->SetActive(false);
  Object* disabled = Object::Create("Disabled");
  auto* disabledActor = disabled->AddComponent<RuleActor>();
  disabledActor->SetEnabled(false);
  Object* doomed = Object::Create("Doomed");
  auto* doomedActor = doomed->AddComponent<RuleActor>();
  for (Component* t : std::vector<Component*>{offActor, disabledActor, doomedActor})
    list->onCall.AddCall(CallOf(t, "Hit"));
  Object::Destroy(doomed);  // marked now, freed at the end of the frame
  // Drops the hooks recorded during setup, so that only the calls made by the list are compared.
  lines.clear();
  list->onCall();
  EXPECT_EQ(lines, (std::vector<std::string>{"Off.Hit", "Disabled.Hit"}));
}

TEST_F(SceneRules, AListMayChangeWhileItRuns) {
  Object* o = Object::Create("O");
  auto* a = o->AddComponent<RuleActor>();
  a->onCall.AddCall(CallOf(a, "AddAnother"));
  a->onCall.AddCall(CallOf(a, "Hit"));
  lines.clear();
  a->onCall();  // the added call waits for the next invocation
  EXPECT_EQ(lines, std::vector<std::string>{"O.Hit"});
  // AddAnother, Hit and the Hit that AddAnother appended.
  EXPECT_EQ(a->onCall.CallCount(), 3u);
}

TEST_F(SceneRules, FixedAndPassedOnArguments) {
  Object* o = Object::Create("O");
  auto* a = o->AddComponent<RuleActor>();
  a->onNumber.AddCall(CallOf(a, "Number", {std::any(5)}));
  a->onNumber.AddCall(CallOf(a, "Number", {}, true));
  lines.clear();
  // The first call ignores the 9 and uses its stored 5; the second has nothing stored and passes
  // the 9 on.
  a->onNumber(9);
  EXPECT_EQ(lines, (std::vector<std::string>{"O.Number 5", "O.Number 9"}));
}

TEST_F(SceneRules, ListenersEndWithTheirOwner) {
  Object* o = Object::Create("O");
  auto* a = o->AddComponent<RuleActor>();
  Object* listener = Object::Create("L");
  int heard = 0;
  // The listener belongs to the object L, not to O, which holds the list. Destroying L is enough
  // to end it, so the second invocation leaves heard at 1.
  a->onCall.AddListener(listener, [&] { ++heard; });
  a->onCall();
  Object::DestroyImmediate(listener);
  a->onCall();
  EXPECT_EQ(heard, 1);
}

TEST_F(SceneRules, AThrowingUpdateIsLoggedWithItsPathAndTheFrameGoesOn) {
  std::vector<std::string> errors;
  // The lambda writes to errors by reference, so errors is declared before the sink and outlives
  // it.
  auto sink = log::AddSink(
      [&](log::Level l, std::string_view s) {
        if (l == log::Level::Error) errors.emplace_back(s);
      },
      false);
  Object* p = Object::Create("Stage");
  Object* c = Object::Create("Robin", p);
  c->AddComponent<RuleActor>()->throwInUpdate = true;
  Object::Create("Other")->AddComponent<RuleActor>();
  app.Frame(0.02);
  ASSERT_EQ(errors.size(), 1u);
  // Object names from the root down, then the component's type, then the exception's text.
  EXPECT_EQ(errors[0], "Stage/Robin:RuleActor: boom");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Other.Start"), 1);
}

TEST_F(SceneRules, MessagesReachDisabledComponentsAndAncestors) {
  Object* p = Object::Create("P");
  p->AddComponent<RuleActor>()->SetEnabled(false);
  Object* c = Object::Create("C", p);
  c->AddComponent<RuleActor>();
  lines.clear();
  // Returns the number of components reached: C first, then its parent P, although P's actor is
  // disabled.
  EXPECT_EQ(c->SendMessageUpwards("Hit"), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"C.Hit", "P.Hit"}));
  // Goes down instead of up: P's own actor and C's make 2.
  EXPECT_EQ(p->BroadcastMessage("Number", 3), 2);
}

TEST_F(SceneRules, CopyKeepsOutsideReferencesAndCopiesDisabledState) {
  Object* outside = Object::Create("Outside");
  Object* t = Object::CreateDetached("Template");
  auto* a = t->AddComponent<RuleActor>();
  a->deactivateOnEnable = outside;
  a->SetEnabled(false);
  Object* copy = Object::Copy(*t);
  auto* ca = copy->GetComponent<RuleActor>();
  // Outside is not part of the copied object, so the copy's reference still leads to the same
  // object and not to a duplicate.
  EXPECT_EQ(ca->deactivateOnEnable.get(), outside);
  EXPECT_FALSE(ca->enabled());
  EXPECT_TRUE(copy->ActiveInHierarchy());
  EXPECT_FALSE(t->ActiveInHierarchy());  // templates never wake
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Template.Awake"), 0);
}

class SelfStopper : public Component {
 public:
  int after = 0;
  void Go() { StartRoutine(Run()); }
  // The first increment still runs because deactivation does not interrupt code between waits. The
  // routine is dropped at co_await, which leaves after at 1 and no routine counted.
  Routine Run() {
    object().SetActive(false);
    ++after;  // runs on to the next wait
    co_await NextFrame();
    ++after;  // never reached: the object was deactivated
  }
};

TEST_F(SceneRules, ARoutineThatDeactivatesItsObjectRunsOnToItsNextWait) {
  Object* o = Object::Create("O");
  auto* s = o->AddComponent<SelfStopper>();
  s->Go();
  app.Frame(0.02);
  app.Frame(0.02);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(app.RoutineCount(), 0u);
}

// Equal seeds give equal sequences only while both generators make the same draws in the same
// order. Integer ranges exclude the upper bound, so Range(0, 3) gives 0 to 2, while the float
// check allows 2.0 itself.
TEST(Random, RangesAndSeeds) {
  Random a, b;
  a.Seed(42);
  b.Seed(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.Range(0, 3);
    EXPECT_EQ(v, b.Range(0, 3));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    sawMin = sawMin || v == 0;
    float f = a.Range(1.f, 2.f);
    // The result is not needed; the draw keeps b in step with a for the next round.
    b.Range(1.f, 2.f);
    EXPECT_GE(f, 1.f);
    EXPECT_LE(f, 2.f);
  }
  EXPECT_TRUE(sawMin);
  // An empty integer range gives its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {
class Indexer : public Component {
 public:
  std::vector<int> items{1, 2};
  int index = 5;

 private:
  // With index 5 and two items the assignment does not take place; the failure is logged under the
  // component's path, as an exception from Update is.
  void Update() override { At(items, index) = 0; }
};

TEST(SceneIndex, AnIndexOutOfRangeIsLoggedAndTheGameGoesOn) {
  App app;
  std::string error;
  auto sink = log::AddSink(
      [&](log::Level l, std::string_view s) {
        // Each message replaces the one before, so the test checks the latest text and not how
        // often it was logged.
        if (l == log::Level::Error) error = s;
      },
      false);
  Object::Create("Board")->AddComponent<Indexer>();
  app.Frame(0.02);
  app.Frame(0.02);
  EXPECT_EQ(error, "Board:Indexer: index 5 is outside a list of 2");
}
}  // namespace
}  // namespace kavel
