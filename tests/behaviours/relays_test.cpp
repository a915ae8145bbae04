/*
 * Exercises small components that pass events on: after a delay, in a loop, on activation, on a
 * message or animation key, and on physics contact. The tests attach listeners that record what
 * ran and when, step the app by fixed frames, and compare the records and the exact log lines.
 * Timed tests run at 30 and 120 frames a second and allow a wait to end up to a frame late, but
 * never early. The last part loads stage files from a temporary content folder, so that the wiring
 * comes from data instead of code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "behaviours/relays/activation_relays.h"
#include "behaviours/relays/contact_relays.h"
#include "behaviours/relays/event_relays.h"
#include "behaviours/relays/execute_after_delay.h"
#include "behaviours/relays/timed_relays.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

using Lines = std::vector<std::string>;

/// Collects the log lines written while it lives, information lines included.
struct LogLines {
  Lines lines;
  // Declared after the list it writes to, so it is destroyed first. The true at the end lets
  // information lines through.
  log::SinkToken sink = log::AddSink([this](log::Level, std::string_view l) { lines.emplace_back(l); }, true);
  // Compares whole lines, so a changed word or number in a message makes the count 0.
  int Count(std::string_view line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

/// The timed relays at a frame rate: `Run` plays whole frames of 1/fps seconds.
class TimedRelaysTest : public ::testing::TestWithParam<int> {
 protected:
  double Dt() const { return 1.0 / GetParam(); }
  // Rounds to the nearest whole frame, halves upward: 0.25 s is 7.5 frames at 30 fps and becomes
  // 8, while at 120 fps it is exactly 30.
  void Run(double seconds) {
    for (long n = std::lround(seconds * GetParam()); n > 0; --n) app.Frame(Dt());
  }
  /// An inactive object holding a new component of type T: set it up, then activate the object.
  template <class T>
  T* Make(const std::string& name) {
    // These components start their work on being enabled, so the object must be inactive before
    // the component is added, or it would start with default fields.
    Object* o = Object::Create(name);
    o->SetActive(false);
    return o->AddComponent<T>();
  }
  /// Appends the game time to `times` whenever the list runs.
  void Record(EventList<>& list, Component* owner, std::vector<double>& times) {
    // The list keeps a reference to the caller's vector, so the vector must live as long as the
    // list can still run.
    list.AddListener(owner, std::function<void()>([&times] { times.push_back(clock::Time()); }));
  }
  App app;
  LogLines log;
};

INSTANTIATE_TEST_SUITE_P(Fps, TimedRelaysTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// Enables, cancels and enables again, to show that a wait is started over and not resumed: after
// 0.2 s of a 1 s wait were used up, the second enabling still waits the full second.
TEST_P(TimedRelaysTest, ExecuteAfterDelayRestartsItsWholeWaitOnEveryEnabling) {
  auto* e = Make<ExecuteAfterDelay>("Holder");
  e->delay = 1;
  std::vector<double> times;
  Record(e->callback, e, times);
  e->object().SetActive(true);
  EXPECT_TRUE(e->delayer);
  Run(0.2);
  e->SetEnabled(false);  // cancels: the callback does not run for this wait
  EXPECT_FALSE(e->delayer);
  // Well past the moment the cancelled wait would have ended, so an uncancelled one would show in
  // the list.
  Run(1.5);
  EXPECT_TRUE(times.empty());
  e->SetEnabled(true);
  double enabledAt = clock::Time();
  Run(3);
  ASSERT_EQ(times.size(), 1u);
  // Never early; the small margin only covers rounding in the summed frame times. The next check
  // allows one frame of lateness, because the wait can end only on a frame.
  EXPECT_GE(times[0] - enabledAt, 1 - 1e-6);
  EXPECT_LE(times[0] - enabledAt, 1 + Dt() + 1e-6);
  // Two waits were started but only one ran out, so the two log lines have different counts.
  EXPECT_EQ(log.Count("Delaying for 1s on Holder"), 2);
  EXPECT_EQ(log.Count("Invoking ExecuteAfterDelay on Holder"), 1);

  // Nothing to call: no wait and no log line.
  auto* empty = Make<ExecuteAfterDelay>("Empty");
  empty->object().SetActive(true);
  // An empty callback list means that no wait is started at all, so the handle stays empty even
  // though the object is active.
  EXPECT_FALSE(empty->delayer);
  EXPECT_EQ(log.Count("Delaying for 0s on Empty"), 0);
}

TEST_P(TimedRelaysTest, DelayedCallsOutliveTheirCallerAndCleanUpAfterThemselves) {
  // Searches the whole app by name, because the static call hands back no object. Objects already
  // destroyed but still listed are skipped.
  auto executors = [&] {
    std::vector<Object*> found;
    app.ForEachObject([&](Object& o) {
      if (o.Name() == "DelayedExecutor" && !o.IsDestroyed()) found.push_back(&o);
    });
    return found;
  };
  Object* stage = Object::Create("Stage");
  std::vector<std::string> ran;
  ExecuteAfterDelay::ExecuteCallbackAfterDelay([&ran] { ran.push_back("first"); }, 0.5f);
  ExecuteAfterDelay::ExecuteCallbackAfterDelay([&ran] { ran.push_back("second"); }, 0.5f);
  ASSERT_EQ(executors().size(), 2u);
  // Having no parent is what lets the helpers survive the destruction of the stage below.
  for (Object* o : executors()) EXPECT_EQ(o->Parent(), nullptr);
  EXPECT_EQ(log.Count("Delaying for 0.5s on DelayedExecutor"), 2);
  Object::Destroy(stage);  // the caller goes; the calls still come
  // At most 8 frames at 30 fps, about 0.27 s, so the half second is not over yet. The next run
  // brings the total past it.
  Run(0.25);
  EXPECT_TRUE(ran.empty());
  Run(0.5);
  // Equal delays run in the order in which the calls were made.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(executors().empty());
  // One more second shows that the calls happen once and do not repeat.
  Run(1);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_P(TimedRelaysTest, ExecuteOnLoopCallsAtOnceThenEveryDelayWhileEnabled) {
  auto* loop = Make<ExecuteOnLoop>("Loop");
  loop->delay = 2;
  std::vector<double> times;
  Record(loop->callback, loop, times);
  loop->object().SetActive(true);
  // Read right after activation, because the first call happens during the activation itself, at
  // offset 0.
  double start = clock::Time();
  // With a 2 s delay the calls fall at 0, 2 and 4 s; the next would come at 6, so there are
  // exactly three.
  Run(5);
  ASSERT_EQ(times.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i] - start, 2.0 * i, Dt() + 1e-6) << i;
  // The delay is logged once per enabling, not once per round.
  EXPECT_EQ(log.Count("Delaying for 2s on Loop"), 1);
  loop->SetEnabled(false);
  Run(5);
  EXPECT_EQ(times.size(), 3u);
  // Enabling again starts over with a call at once.
  loop->SetEnabled(true);
  EXPECT_EQ(times.size(), 4u);
}

TEST_P(TimedRelaysTest, LoopObjectsInSequenceShowsEachInTurnThenCompletes) {
  // The six turns of one second are three objects times two passes. The component switches an
  // object on for its turn and off again at the end, so no object may be active beforehand.
  auto* seq = Make<LoopObjectsInSequence>("Sequence");
  std::vector<Object*> shown;
  for (const char* name : {"A", "B", "C"}) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    shown.push_back(o);
    seq->objects.push_back(o);
  }
  seq->delay = 1;
  seq->loopCount = 2;
  std::vector<double> done;
  Record(seq->onComplete, seq, done);
  // Joins the names of the active objects, so two shown at once would give something like "AB" and
  // none gives an empty string.
  auto which = [&] {
    std::string s;
    for (Object* o : shown)
      if (o->ActiveSelf()) s += o->Name();
    return s;
  };
  seq->object().SetActive(true);
  double start = clock::Time();
  // Sampled in the middle of each second: one object at a time, in order, twice over.
  std::string seen;
  // The first step is half a second and the others whole ones, so the samples fall at 0.5, 1.5 and
  // so on to 5.5 s, far from the moments of change.
  for (int i = 0; i < 6; ++i) {
    Run(i == 0 ? 0.5 : 1);
    seen += which();
  }
  EXPECT_EQ(seen, "ABCABC");
  Run(1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NEAR(done[0] - start, 6, 6 * Dt() + 1e-6);  // each wait may run over by less than a frame
  EXPECT_EQ(which(), "");

  // Disabled halfway: the object shown then stays on, and nothing completes.
  seq->SetEnabled(false);
  seq->SetEnabled(true);
  // Enabling started again with A, so 1.5 s later B is half way through its turn.
  Run(1.5);
  EXPECT_EQ(which(), "B");
  seq->SetEnabled(false);
  // Far longer than a full run, so a sequence that kept going after the disabling would have
  // changed B or completed.
  Run(10);
  EXPECT_EQ(which(), "B");
  EXPECT_EQ(done.size(), 1u);

  // No passes: onComplete at once. A hole in the list is stepped over (and named), not fatal.
  shown[1]->SetActive(false);
  seq->loopCount = 0;
  seq->SetEnabled(true);
  // With zero passes the completion comes inside SetEnabled, with no frame played.
  EXPECT_EQ(done.size(), 2u);
  seq->SetEnabled(false);
  seq->loopCount = 1;
  seq->objects[1] = nullptr;
  seq->SetEnabled(true);
  // A and C take a second each. Completing within 2.5 s shows that the hole uses up no turn of its
  // own, since three turns would need 3 s.
  Run(2.5);
  EXPECT_EQ(done.size(), 3u);
  EXPECT_EQ(log.Count("LoopObjectsInSequence on Sequence: object 1 of the list is not set"), 1);
}

TEST_P(TimedRelaysTest, RandomCallbackNeverRepeatsAndKeepsItsDelays) {
  // A fixed seed makes the drawn values and delays the same in every run.
  app.random().Seed(11);
  auto* rc = Make<RandomCallback>("Random");
  rc->minDelay = 0.2f;
  rc->maxDelay = 0.6f;
  rc->minValue = 0;
  rc->maxValue = 3;
  // Gives the first value during activation instead of after a first delay.
  rc->performAtStart = true;
  std::vector<int> values;
  std::vector<double> times;
  rc->intCallback.AddListener(rc, std::function<void(int)>([&](int v) {
                                values.push_back(v);
                                times.push_back(clock::Time());
                              }));
  rc->object().SetActive(true);
  ASSERT_EQ(values.size(), 1u);  // at once
  Run(60);
  // Holds whatever delays are drawn: the longest is 0.6 s plus a frame, at most about 0.634 s,
  // which still fits at least 94 times into 60 s.
  ASSERT_GT(values.size(), 90u);
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_GE(values[i], 0);
    EXPECT_LT(values[i], 3);  // the upper bound is left out
    if (i > 0) {
      EXPECT_NE(values[i], values[i - 1]) << i;
      EXPECT_GE(times[i] - times[i - 1], 0.2 - 1e-6);
      // The drawn delay is at most 0.6 s, and the wake-up may come up to one frame later.
      EXPECT_LE(times[i] - times[i - 1], 0.6 + Dt() + 1e-6);
    }
  }
  // The last value is remembered in the component; that is what a new draw is compared with to
  // avoid a repeat.
  EXPECT_EQ(rc->lastValue, values.back());

  // Disabling ends the loop at its next wake-up; no value comes after.
  rc->SetEnabled(false);
  // Counted after the disabling, so a value coming from a leftover wake-up would raise the number.
  size_t before = values.size();
  Run(5);
  EXPECT_EQ(values.size(), before);

  // Equal bounds always give that value, though it repeats the last one (ten draws, then it gives in).
  rc->minValue = rc->maxValue = 5;
  rc->SetEnabled(true);
  Run(5);
  ASSERT_GT(values.size(), before + 5);
  for (size_t i = before; i < values.size(); ++i) EXPECT_EQ(values[i], 5);
}

TEST_P(TimedRelaysTest, RandomCallbackEnabledAgainBetweenWakeUpsKeepsOneLoop) {
  // A disabled loop ends only when it next wakes up. Enabled again before that, the old loop could
  // take itself for the current one and go on beside the new one.
  auto* rc = Make<RandomCallback>("Random");
  rc->minDelay = rc->maxDelay = 1;
  rc->minValue = 0;
  rc->maxValue = 10;
  std::vector<double> times;
  rc->intCallback.AddListener(rc, std::function<void(int)>([&](int) { times.push_back(clock::Time()); }));
  rc->object().SetActive(true);
  Run(0.5);
  rc->SetEnabled(false);
  // The first loop would wake at 1 s. The second enabling comes at 0.6 s, while that wake-up is
  // still pending.
  Run(0.1);
  rc->SetEnabled(true);  // before the first loop's wake-up
  Run(10);
  // One loop, from the second enabling: values a second apart, not two interleaved streams.
  ASSERT_GE(times.size(), 9u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1 - 1e-6) << i;
  // The new loop counts from its own start: 0.6 s plus a delay of 1 s. A value from the old loop
  // would come at about 1 s.
  EXPECT_GE(times[0], 1.6 - 1e-6);
}

// ---- Activation ----

class ActivationRelaysTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / 60);
  }
  App app;
  LogLines log;
};

// Looks at each object's own active flag, so an inactive parent does not hold the counter back. It
// fires once, then stays quiet until it is disabled and enabled again.
TEST_F(ActivationRelaysTest, ActiveObjectCounterFiresOncePerEnablingWhenAllAreActiveThemselves) {
  Object* parent = Object::Create("Parent");
  parent->SetActive(false);
  Object* a = Object::Create("A", parent);  // active itself, though its parent is not
  Object* b = Object::Create("B");
  b->SetActive(false);
  auto* counter = Object::Create("Counter")->AddComponent<ActiveObjectCounter>();
  // The counter's object is already active, so the list has to be filled before the first frame;
  // an empty list would complete at once.
  counter->objects = {a, b};
  int fired = 0;
  counter->onComplete.AddListener(counter, std::function<void()>([&] { ++fired; }));
  Frames(3);
  EXPECT_EQ(fired, 0);
  b->SetActive(true);
  Frames(1);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(counter->hasCompleted);
  // Going off and on within one frame, or even for longer, does not count as a new completion.
  b->SetActive(false);
  b->SetActive(true);
  Frames(3);
  EXPECT_EQ(fired, 1);
  // Passing through disabled clears the completed state, and since both objects are still active
  // the next frame fires again.
  counter->SetEnabled(false);
  counter->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(fired, 2);
  // A destroyed object is not active: the counter waits.
  counter->objects.push_back(Object::Create("Gone"));
  // Leaves an entry in the list whose object is gone. It counts as not active, and so the list
  // cannot complete.
  Object::DestroyImmediate(counter->objects.back().get());
  counter->SetEnabled(false);
  counter->SetEnabled(true);
  Frames(3);
  EXPECT_EQ(fired, 2);
  counter->objects.clear();  // an empty list completes in the first frame
  Frames(1);
  EXPECT_EQ(fired, 3);
}

// The relays react inside the SetActive or SetEnabled call itself, which is why no frame is played
// in this test.
TEST_F(ActivationRelaysTest, MirrorEnablerDisabledCallbackAndExecuteOnStartFollowActivation) {
  Object* holder = Object::Create("Holder");
  holder->SetActive(false);
  auto* mirror = holder->AddComponent<MirrorActivatedState>();
  auto* onStart = holder->AddComponent<ExecuteOnStart>();
  auto* disabled = holder->AddComponent<DisabledCallback>();
  Object* lamp = Object::Create("Lamp");
  lamp->SetActive(false);
  // Set while the holder is inactive, so the first activation already has its target.
  mirror->target = lamp;
  int starts = 0, stops = 0;
  onStart->callback.AddListener(onStart, std::function<void()>([&] { ++starts; }));
  disabled->onDisabled.AddListener(disabled, std::function<void()>([&] { ++stops; }));

  holder->SetActive(true);
  EXPECT_TRUE(lamp->ActiveSelf());
  EXPECT_EQ(starts, 1);
  holder->SetActive(false);
  EXPECT_FALSE(lamp->ActiveSelf());
  EXPECT_EQ(stops, 1);
  holder->SetActive(true);
  EXPECT_EQ(starts, 2);  // every enabling, not only the first
  // Disabling just the component counts as well, not only switching off its object.
  disabled->SetEnabled(false);
  EXPECT_EQ(stops, 2);
  // The holder went on, off and on again, which makes two activations and one deactivation.
  EXPECT_EQ(log.Count("Mirror activate Lamp"), 2);
  EXPECT_EQ(log.Count("Mirror deactivate Lamp"), 1);
  EXPECT_EQ(log.Count("Invoking ExecuteOnStart on Holder"), 2);
  EXPECT_EQ(log.Count("Triggered onDisabled for Holder"), 2);

  // Without a target the mirror does nothing; the enabler says it has none.
  mirror->target = nullptr;
  holder->SetActive(false);
  auto* enabler = holder->AddComponent<ObjectEnabler>();
  // A direct call works although the holder is inactive at this point; only the missing target
  // stops it.
  enabler->EnableObject();
  EXPECT_EQ(log.Count("ObjectEnabler on Holder has no target to enable"), 1);
  enabler->target = lamp;
  enabler->EnableObject();
  EXPECT_TRUE(lamp->ActiveSelf());
}

// Recording happens on enabling, so the values set beforehand are the ones to come back. Restoring
// is split into three calls, and each must leave the other two parts alone.
TEST_F(ActivationRelaysTest, TransformTrackerRecordsOnEnablingAndRestoresEachPart) {
  Object* o = Object::Create("Leaf");
  o->SetActive(false);
  auto* tracker = o->AddComponent<TransformTracker>();
  o->transform().SetLocalPosition(glm::vec3(1, 2, 3));
  o->transform().SetLocalEulerAngles({0, 0, 30});
  o->transform().SetLocalScale(glm::vec3(2));
  o->SetActive(true);
  // Kept as a quaternion, since turning Euler angles into a rotation and back need not give the
  // same numbers, and the check below is for equality.
  glm::quat turned = o->transform().localRotation();
  o->transform().SetLocalPosition(glm::vec3(9));
  o->transform().SetLocalEulerAngles({0, 0, 90});
  o->transform().SetLocalScale(glm::vec3(5));
  tracker->RestorePosition();
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(o->transform().localScale(), glm::vec3(5));  // each part alone
  tracker->RestoreRotation();
  tracker->RestoreScale();
  EXPECT_EQ(o->transform().localRotation(), turned);
  EXPECT_EQ(o->transform().localScale(), glm::vec3(2));
  // Enabling again records afresh.
  o->transform().SetLocalPosition(glm::vec3(4, 0, 0));
  // Toggling the component records again, at (4, 0, 0), and replaces the first record.
  tracker->SetEnabled(false);
  tracker->SetEnabled(true);
  o->transform().SetLocalPosition(glm::vec3(0));
  tracker->RestorePosition();
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(4, 0, 0));
}

TEST_F(ActivationRelaysTest, DoNotDestroyOutlivesItsScene) {
  Scene* stageScene = app.CreateScene("Stage");
  // New objects go into the active scene, so the stage has to be created after this line to be
  // closed along with it.
  app.SetActiveScene(stageScene);
  Object* stage = Object::Create("Stage");
  Object* keeper = Object::Create("Keeper", stage);
  keeper->SetActive(false);
  keeper->AddComponent<DoNotDestroy>();
  Object* child = Object::Create("Child", keeper);
  // Activation is the moment of the move: the keeper leaves its parent and goes to the persistent
  // scene. Still under the stage, it would be destroyed together with it.
  keeper->SetActive(true);
  EXPECT_EQ(keeper->Parent(), nullptr);
  EXPECT_EQ(keeper->GetScene(), app.PersistentScene());
  Ref<Object> kept(keeper), gone(stage);
  app.CloseScene(stageScene);
  EXPECT_FALSE(gone);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(keeper->ActiveInHierarchy());
  // Children move along and stay attached.
  EXPECT_EQ(child->Parent(), keeper);
}

// ---- Messages and animation events ----

TEST_F(ActivationRelaysTest, MessagesAndAnimationKeysRunTheirLists) {
  Object* o = Object::Create("Bird");
  auto* receiver = o->AddComponent<MessageReceiver>();
  auto* handler = o->AddComponent<AnimationCallbackHandler>();
  Lines heard;
  receiver->onRecieved.AddListener(receiver, std::function<void()>([&] { heard.push_back("message"); }));
  // Indexing creates the entry. Only "Landed" is given a list, so "Flap" below is an unknown key.
  handler->callbacks["Landed"].AddListener(handler,
                                           std::function<void()>([&] { heard.push_back("landed"); }));
  receiver->SetEnabled(false);  // messages reach disabled components
  // The message starts at a child and travels up to the bird. The result is the number of
  // components that answered it.
  EXPECT_EQ(Object::Create("Child", o)->SendMessageUpwards("OnMessage"), 1);
  EXPECT_EQ(o->SendMessage("HandleAnimation", std::string("Landed")), 1);
  handler->HandleAnimation("Flap");
  EXPECT_EQ(heard, (Lines{"message", "landed"}));
  EXPECT_EQ(log.Count("Calling animation callback Landed"), 1);
  // The call is logged before the key is looked up, so an unknown key gives this line and the one
  // below it.
  EXPECT_EQ(log.Count("Calling animation callback Flap"), 1);
  EXPECT_EQ(log.Count("No animation callback found for Flap"), 1);
}

// ---- Contacts ----

class ContactRelaysTest : public ::testing::Test {
 protected:
  // Returns the collider so that a test can set its size, layer or trigger flag before the first
  // frame.
  template <class C = BoxCollider2D>
  C* Collider(const std::string& name, glm::vec2 at) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    return o->AddComponent<C>();
  }
  /// A box that falls onto a ground at y 0 from a little above it.
  Object* Faller(const std::string& name, float x) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec2(x, 1.5f));
    // The body is what makes the box fall; the ground gets none and stays where it is.
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>();
    return o;
  }
  void Run(double seconds) {
    for (int i = static_cast<int>(seconds * 60 + 0.5); i > 0; --i) app.Frame(1.0 / 60);
  }
  App app;
  LogLines log;
};

TEST_F(ContactRelaysTest, ColliderTriggerFiresOncePerColliderPerEnabling) {
  auto* sensor = Collider("Sensor", {0, 0});
  // The sensor is an ordinary collider, not marked as a trigger, and no rigid body is added here.
  // The leaf and the stone are simply moved into and out of it by their transforms.
  auto* trigger = sensor->object().AddComponent<ColliderTrigger>();
  trigger->myCollider = sensor;
  auto* leaf = Collider("Leaf", {5, 0});
  auto* stone = Collider("Stone", {5, 3});
  stone->object().SetLayer(layer::kWater);
  int fired = 0;
  trigger->onCollision.AddListener(trigger, std::function<void()>([&] { ++fired; }));
  Run(0.1);
  EXPECT_EQ(fired, 0);
  leaf->transform().SetPosition(glm::vec3(0.5f, 0, 0));
  Run(0.1);
  EXPECT_EQ(fired, 1);
  leaf->transform().SetPosition(glm::vec3(5, 0, 0));  // leaves and comes back: still once
  Run(0.1);
  leaf->transform().SetPosition(glm::vec3(0, 0.5f, 0));
  Run(0.1);
  EXPECT_EQ(fired, 1);
  // Only one line too: a collider that comes back is neither counted nor named again.
  EXPECT_EQ(log.Count("ColliderTrigger: Leaf"), 1);
  // Enabling again forgets who has been counted. The leaf still overlaps the sensor, so it counts
  // anew without having to move.
  trigger->SetEnabled(false);
  trigger->SetEnabled(true);
  Run(0.1);
  EXPECT_EQ(fired, 2);
  // The filter decides who counts.
  trigger->filter.useLayerMask = true;
  trigger->filter.layerMask = LayerMask::Of(layer::kDefault);
  // The stone is on the water layer and the mask holds the default layer only, so its overlap is
  // passed over.
  stone->transform().SetPosition(glm::vec3(-0.5f, 0, 0));
  Run(0.1);
  EXPECT_EQ(fired, 2);
  // The stone does not move here. Widening the mask is enough, so overlaps are looked at
  // continuously and not just on entry, and a collider turned down by the filter is not marked as
  // counted. The leaf already has been, so the total rises by one only.
  trigger->filter.layerMask = LayerMask::Everything();
  Run(0.1);
  EXPECT_EQ(fired, 3);
}

TEST_F(ContactRelaysTest, SpriteTriggersAnswerOneColliderInButAnyColliderOut) {
  auto* area = Collider("Bush", {0, 0});
  area->isTrigger = true;
  area->size = {2, 2};
  auto* triggers = area->object().AddComponent<SpriteTriggers>();
  auto make = [&](const std::string& name) {
    // Starts at x 6, outside the 2 by 2 bush around the origin.
    auto* c = Collider(name, {6, 0});
    // Without gravity the body stays where the test puts it.
    c->object().AddComponent<Rigidbody2D>()->gravityScale = 0;
    return c;
  };
  auto* robin = make("Robin");
  auto* beetle = make("Beetle");
  // Only this collider is answered on entering. Leaving is not filtered, so the beetle gives "out"
  // without ever having given "in".
  triggers->OtherCollider2D = robin;
  Lines heard;
  triggers->OnTrigger.AddListener(triggers, std::function<void()>([&] { heard.push_back("in"); }));
  triggers->OnExitTrigger.AddListener(triggers, std::function<void()>([&] { heard.push_back("out"); }));
  Run(0.1);
  beetle->transform().SetPosition(glm::vec3(0, 0, 0));
  Run(0.1);
  EXPECT_TRUE(heard.empty());
  beetle->transform().SetPosition(glm::vec3(6, 5, 0));
  Run(0.1);
  EXPECT_EQ(heard, Lines{"out"});
  triggers->SetEnabled(false);  // contacts reach it all the same
  robin->transform().SetPosition(glm::vec3(0, 0, 0));
  Run(0.1);
  EXPECT_EQ(heard, (Lines{"out", "in"}));
  // Runs the exit list directly, with no contact and no "Exit Overlapped" line, which is why the
  // log below counts one exit although "out" was heard twice.
  triggers->ForceLoLight();
  EXPECT_EQ(heard, (Lines{"out", "in", "out"}));
  EXPECT_EQ(log.Count("Overlapped"), 1);
  EXPECT_EQ(log.Count("Exit Overlapped"), 1);  // none for the forced one
}

TEST_F(ContactRelaysTest, CollissionHandlerPassesCollisionsWithItsLayersOnly) {
  auto* ground = Collider("Ground", {0, 0});
  ground->size = {20, 1};
  ground->object().SetLayer(layer::kWater);
  // The two boxes fall six units apart, so each meets the ground and not the other.
  Object* matching = Faller("Matching", -3);
  Object* other = Faller("Other", 3);
  auto* yes = matching->AddComponent<CollissionHandler>();
  yes->layerMask = LayerMask::Of(layer::kWater);
  auto* no = other->AddComponent<CollissionHandler>();
  no->layerMask = LayerMask::Of(layer::kUI);
  Lines heard;
  // The collision that is passed on names the other side, so the handler on the falling box
  // receives the ground.
  yes->onCollide.AddListener(yes, std::function<void(Collision2D)>([&](Collision2D c) {
                               heard.push_back("collide " + c.object->Name());
                             }));
  yes->onCollideVoid.AddListener(yes, std::function<void()>([&] { heard.push_back("void"); }));
  no->onCollideVoid.AddListener(no, std::function<void()>([&] { heard.push_back("wrong"); }));
  Run(2);
  // The list with the collision argument runs before the one without, and each runs once for the
  // landing.
  EXPECT_EQ(heard, (Lines{"collide Ground", "void"}));
  EXPECT_EQ(log.Count("Matching Ground matched layers"), 1);
  // The mask is printed as bits and the layer as an index: 32 has only bit 5 set, so layer 4 is
  // not in it.
  EXPECT_EQ(log.Count("Other Ground did not match layers: mask 32 layer 4"), 1);
}

TEST_F(ContactRelaysTest, GobblerSwallowsWhatHitsItWhileEnabled) {
  auto* ground = Collider("Ground", {0, 0});
  ground->size = {20, 1};
  auto* gobbler = ground->object().AddComponent<Gobbler>();
  // Two seconds of falling bring the box onto the ground, where the contact destroys it. The
  // reference shows this by turning empty.
  Ref<Object> first(Faller("First", 0));
  Run(2);
  EXPECT_FALSE(first);
  // The second box lands in the same place but must survive, so a disabled gobbler ignores the
  // contact.
  gobbler->SetEnabled(false);
  Ref<Object> second(Faller("Second", 0));
  Run(2);
  EXPECT_TRUE(second);
}

// ---- Stage data ----

/// Adds up what it is given.
class IncrementProbe : public Component {
 public:
  // A running sum, so each check below can tell which relay added what by its size: 4, then 10,
  // then 100.
  int total = 0;
  void Add(int n) { total += n; }
};

// Registers the probe and its Add operation, so that stage files can name them.
KAVEL_COMPONENT(IncrementProbe) { OPERATION(Add); }

/// A content folder of the test's own, holding one stage file.
class RelaysStageDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    dir = std::filesystem::temp_directory_path() / ("kavel-relays-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "stages");
    // Root and error sink are shared by the whole process, so the old root is kept here for
    // TearDown to put back.
    previous = content::Root();
    content::SetRoot(dir.string());
    Assets::Get().SetErrorSink([this](const std::string& line) { errors.push_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must be taken out before the fixture is gone.
    Assets::Get().SetErrorSink({});
    content::SetRoot(previous);
    std::filesystem::remove_all(dir);
  }
  Object* Load(const std::string& name, const std::string& yaml) {
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the load on the next line reads it.
    std::ofstream(dir / "stages" / (name + ".yaml")) << yaml;
    auto t = Assets::Get().Load<Template>("stages/" + name);
    return t ? t->Instantiate() : nullptr;
  }
  App app;
  std::filesystem::path dir;
  std::string previous;
  Lines errors;
};

TEST_F(RelaysStageDataTest, RelaysAreWiredFromStageData) {
  // An entry names an object by relative path, then a component after the colon, then an
  // operation. "Add" without a number receives the drawn value, while "Add 10" passes a fixed one.
  // The bounds 4 and 5 always draw 4, as the upper one is left out, and the 10 s delay keeps a
  // second value out of this short test.
  Object* root = Load("relays", R"(name: Orchard
children:
  - name: Counter
    IncrementProbe: {}
  - name: Dice
    RandomCallback:
      minValue: 4
      maxValue: 5
      minDelay: 10
      maxDelay: 10
      performAtStart: true
      intCallback: ["../Counter:IncrementProbe Add"]
  - name: Bird
    Animator:
      controller:
        clips:
          - name: Land
            length: 0.5
            events: [{time: 0.1, operation: HandleAnimation, argument: String, stringArgument: Landed}]
        layers: [{states: [{name: Land, clip: Land}]}]
    AnimationCallbackHandler:
      callbacks:
        Landed: ["../Counter:IncrementProbe Add 10"]
    MessageReceiver: {onRecieved: ["../Counter:IncrementProbe Add 100"]}
  - name: Later
    active: false
    ExecuteAfterDelay: {delay: 0.5, callback: ["../Bird SetActive false"]}
  - name: Enabler
    ObjectEnabler: {target: ../Later}
)");
  // Stops here with the collected loader messages, because everything below uses the root.
  ASSERT_TRUE(root) << fmt::format("{}", fmt::join(errors, "\n"));
  EXPECT_TRUE(errors.empty()) << fmt::format("{}", fmt::join(errors, "\n"));
  auto* counter = root->Find("Counter")->GetComponent<IncrementProbe>();
  Object* bird = root->Find("Bird");
  EXPECT_EQ(counter->total, 4);                      // the drawn value is passed on
  for (int i = 0; i < 12; ++i) app.Frame(1.0 / 60);  // the clip's event passes its key
  // Twelve frames are 0.2 s, past the event at 0.1 s, which adds 10 to the 4.
  EXPECT_EQ(counter->total, 14);
  bird->SendMessage("OnMessage");
  EXPECT_EQ(counter->total, 114);
  root->Find("Enabler")->GetComponent<ObjectEnabler>()->EnableObject();
  // The enabler has switched on Later, whose 0.5 s wait starts only then. Forty frames are about
  // 0.67 s, enough for it to run out and switch the bird off.
  for (int i = 0; i < 40; ++i) app.Frame(1.0 / 60);
  EXPECT_FALSE(bird->ActiveSelf());

  // An enabler must name what it enables.
  errors.clear();
  // A required field left out makes the whole load fail: no object comes back, and exactly one
  // error names the field.
  EXPECT_FALSE(Load("faulty", "name: Faulty\nObjectEnabler: {}\n"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("target"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace kavel
