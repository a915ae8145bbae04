#include <gtest/gtest.h>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"

namespace kavel {
namespace {

/// Counts the transition steps, as a saving machine would hook them.
class CountingMachine : public StateMachine {
 public:
  int steps = 0;

 protected:
  void Trigger(const MachineTransition& t) override {
    ++steps;
    StateMachine::Trigger(t);
  }
};

class StateMachineTest : public ::testing::Test {
 protected:
  /// A machine whose states A, B and C each enable an object of the same name.
  CountingMachine* Make(Object* parent, std::string name) {
    Object* o = Object::Create(name, parent);
    o->SetActive(false);
    auto* m = o->AddComponent<CountingMachine>();
    for (const char* id : {"A", "B", "C"}) {
      Object* shown = Object::Create(name + id, o);
      m->states.push_back(MachineState{});
      m->states.back().id = id;
      m->states.back().enables = shown;
    }
    auto add = [&](std::string label, std::string from, std::string to) {
      MachineTransition t;
      t.label = label, t.from = from, t.to = to;
      m->transitions.push_back(t);
    };
    add("Next", "A", "B");
    add("Next", "B", "C");
    add("Reset", "", "A");
    add("Next", "", "A");  // from any state: only when the current state has no "Next" of its own
    return m;
  }
  bool Shown(Object* machine, const char* id) { return machine->Find(machine->Name() + id)->ActiveSelf(); }
  App app;
};

TEST_F(StateMachineTest, FiresByLabelAndEnablesOnlyTheCurrentStatesObject) {
  CountingMachine* m = Make(nullptr, "M");
  std::vector<std::string> entered;
  m->onStateChanged.AddListener(nullptr, [&](std::string id) { entered.push_back(id); });
  int slot = 0;
  m->OnEnterState = [&](const MachineState&) { ++slot; };
  EXPECT_EQ(m->CurrentState(), "");
  m->object().SetActive(true);
  app.Frame(0.016);  // starts: enters the entry state
  EXPECT_EQ(m->CurrentState(), "A");
  EXPECT_TRUE(Shown(&m->object(), "A"));
  EXPECT_FALSE(Shown(&m->object(), "B"));
  EXPECT_FALSE(Shown(&m->object(), "C"));

  m->TriggerByLabel("Next");
  m->TriggerByLabel("Next");
  EXPECT_EQ(m->CurrentState(), "C");
  EXPECT_FALSE(Shown(&m->object(), "A"));
  EXPECT_FALSE(Shown(&m->object(), "B"));
  EXPECT_TRUE(Shown(&m->object(), "C"));
  m->TriggerByLabel("Next");  // C has none of its own: the any-state one
  EXPECT_EQ(m->CurrentState(), "A");
  EXPECT_EQ(entered, (std::vector<std::string>{"A", "B", "C", "A"}));
  EXPECT_EQ(slot, 4);
  EXPECT_EQ(m->steps, 3);  // the entry state is entered without a transition
}

TEST_F(StateMachineTest, UnknownLabelsAndStatesChangeNothingQuietly) {
  CountingMachine* m = Make(nullptr, "M");
  m->object().SetActive(true);
  app.Frame(0.016);
  int warnings = log::WarningCount(), errors = log::ErrorCount();
  m->TriggerByLabel("NoSuchLabel");
  EXPECT_FALSE(m->TryTriggerByLabel("NoSuchLabel"));
  m->TriggerByState("C");  // no transition from A to C
  EXPECT_EQ(m->CurrentState(), "A");
  EXPECT_EQ(log::WarningCount(), warnings);
  EXPECT_EQ(log::ErrorCount(), errors);
  EXPECT_EQ(m->steps, 0);
  m->TriggerByState("B");
  EXPECT_EQ(m->CurrentState(), "B");
  EXPECT_EQ(m->steps, 1);
  m->ForceEnterState("Nowhere");
  EXPECT_EQ(m->CurrentState(), "B");
  m->ForceEnterState("C");
  EXPECT_EQ(m->CurrentState(), "C");
  EXPECT_EQ(m->steps, 1);  // forced entry takes no transition step
}

TEST_F(StateMachineTest, MachineRestoredBeforeItStartsStaysAndChildMachinesKeepTheirState) {
  CountingMachine* parent = Make(nullptr, "P");
  // The parent's state B holds a child machine.
  Object* holder = parent->object().Find("PB");
  CountingMachine* child = Make(holder, "Q");
  child->object().SetActive(true);  // shown with its holder
  parent->ForceEnterState("B");     // restored on enabling, before its first frame
  parent->object().SetActive(true);
  app.Frame(0.016);
  EXPECT_EQ(parent->CurrentState(), "B");
  EXPECT_EQ(child->CurrentState(), "A");  // started inside the shown state
  EXPECT_TRUE(child->object().ActiveInHierarchy());
  child->TriggerByLabel("Next");
  parent->TriggerByLabel("Next");  // leaves B: the child's holder goes off
  EXPECT_FALSE(child->object().ActiveInHierarchy());
  parent->TriggerByLabel("Reset");
  parent->TriggerByLabel("Next");  // back in B
  app.Frame(0.016);
  EXPECT_TRUE(child->object().ActiveInHierarchy());
  EXPECT_EQ(child->CurrentState(), "B");
  EXPECT_TRUE(Shown(&child->object(), "B"));
}

// Event lists bound in stage data call the machine by name.
TEST_F(StateMachineTest, OperationsAreRegisteredForEventLists) {
  const TypeInfo* t = FindType("StateMachine");
  ASSERT_NE(t, nullptr);
  for (const char* op : {"TriggerByLabel", "TryTriggerByLabel", "TriggerByState", "ForceEnterState"})
    EXPECT_FALSE(t->FindOperations(op).empty()) << op;
  CountingMachine* m = Make(nullptr, "M");
  m->object().SetActive(true);
  app.Frame(0.016);
  std::vector<std::any> args{std::string("Next")};
  t->FindOperations("TriggerByLabel")[0]->invoke(*m, args);
  EXPECT_EQ(m->CurrentState(), "B");
}

}  // namespace
}  // namespace kavel
