#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/animator/animator_properties.h"
#include "behaviours/animator/sync_animators.h"
#include "behaviours/animator/wings.h"
#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

using Lines = std::vector<std::string>;

/// A field for clips to drive, so that a test can see the pose an animator wrote.
class BloomProbe : public Component {
 public:
  float level = 0;
};

KAVEL_COMPONENT(BloomProbe) { FIELD(level); }

AnimatorParameter Param(std::string name, ParameterType type, float value = 0) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  p.defaultValue = value;
  return p;
}

/// An active object with an animator holding the parameters Open (bool), Count (int) and Speed (float),
/// and one state, `state`, whose clip of `length` seconds drives the probe's level from 0 to `length`.
Animator* MakeAnimator(const std::string& name, const std::string& state = "Idle", float length = 1,
                       bool loop = true) {
  Object* o = Object::Create(name);
  o->SetActive(false);
  o->AddComponent<BloomProbe>();
  auto* a = o->AddComponent<Animator>();
  a->controller.parameters = {Param("Open", ParameterType::Bool), Param("Count", ParameterType::Int),
                              Param("Speed", ParameterType::Float)};
  AnimationClip clip;
  clip.name = state;
  clip.length = length;
  clip.loop = loop;
  ClipCurve curve;
  curve.component = "BloomProbe";
  curve.field = "level";
  curve.keys = {{0, 0}, {length, length}};
  clip.curves = {curve};
  a->controller.clips = {clip};
  AnimatorLayer& layer = a->controller.layers.emplace_back();
  AnimatorState s;
  s.name = state;
  s.clip = state;
  layer.states = {s};
  o->SetActive(true);
  return a;
}

class AnimatorParametersTest : public ::testing::Test {
 protected:
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) app.Frame(dt);
  }
  template <class T>
  T* Driver(Animator* a, const std::string& property) {
    Object* o = Object::Create("Driver");
    o->SetActive(false);
    T* h = o->AddComponent<T>();
    h->animator = a;
    h->property = property;
    return h;
  }
  App app;
  Lines lines;
  log::SinkToken sink = log::AddSink([this](log::Level, std::string_view l) { lines.emplace_back(l); }, true);
};

TEST_F(AnimatorParametersTest, BoolPropertySetsItsInitialValueOnEveryEnabling) {
  Animator* a = MakeAnimator("Lane");
  auto* flag = Driver<SetAnimatorBoolProperty>(a, "Open");
  flag->initialValue = true;
  flag->object().SetActive(true);
  EXPECT_TRUE(a->GetBool("Open"));
  flag->SetPropertyFalse();
  EXPECT_FALSE(a->GetBool("Open"));
  flag->SetEnabled(false);
  flag->SetEnabled(true);
  EXPECT_TRUE(a->GetBool("Open"));

  flag->TogglePropertyNoWait();
  EXPECT_FALSE(a->GetBool("Open"));
  flag->TogglePropertyNoWait();
  EXPECT_TRUE(a->GetBool("Open"));
  flag->SetPropertyFalseNoWait();
  flag->SetPropertyTrueNoWait();
  EXPECT_TRUE(a->GetBool("Open"));
  flag->SetPropertyFalse();
  // A new initial value waits for the next enabling.
  flag->SetInitialValue(true);
  EXPECT_FALSE(a->GetBool("Open"));
  flag->SetInitialValue(false);
  flag->SetEnabled(false);
  flag->SetEnabled(true);
  EXPECT_FALSE(a->GetBool("Open"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Setting initial animation state Open to True"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Setting initial animation state Open to False"), 1);

  // Without an animator: nothing at all, no log either.
  size_t logged = lines.size();
  auto* loose = Driver<SetAnimatorBoolProperty>(nullptr, "Open");
  loose->object().SetActive(true);
  loose->SetPropertyTrue();
  loose->TogglePropertyNoWait();
  EXPECT_EQ(lines.size(), logged);
}

TEST_F(AnimatorParametersTest, ToggleReadsTheDefaultOfAnAnimatorThatNeverRan) {
  // Event lists reach inactive objects: the animator has never been enabled, and its flag stands at its
  // default, true. Toggling it must clear it.
  Object* fresh = Object::Create("Prompt");
  fresh->SetActive(false);
  auto* unbuilt = fresh->AddComponent<Animator>();
  unbuilt->controller.parameters = {Param("Open", ParameterType::Bool, 1)};
  EXPECT_TRUE(unbuilt->GetBool("Open"));
  auto* flag = Driver<SetAnimatorBoolProperty>(unbuilt, "Open");
  flag->TogglePropertyNoWait();
  EXPECT_FALSE(unbuilt->GetBool("Open"));
}

TEST_F(AnimatorParametersTest, IntAndFloatPropertiesSetTheirValueOnTheFirstFrameOnly) {
  Animator* a = MakeAnimator("Sling");
  auto* count = Driver<SetAnimatorIntProperty>(a, "Count");
  count->initialValue = 3;
  auto* speed = Driver<SetAnimatorFloatProperty>(a, "Speed");
  speed->initialValue = 0.5f;
  count->object().SetActive(true);
  speed->object().SetActive(true);
  EXPECT_EQ(a->GetInteger("Count"), 0);  // not on enabling: at the first frame
  Frames(1);
  EXPECT_EQ(a->GetInteger("Count"), 3);
  EXPECT_EQ(a->GetFloat("Speed"), 0.5f);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Setting initial animation state Count to 3"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Setting initial animation state Speed to 0.5"), 1);

  count->SetPropertyValue(7);
  EXPECT_EQ(count->initialValue, 7);  // kept
  speed->SetPropertyValue(2);
  EXPECT_EQ(speed->initialValue, 0.5f);  // not kept
  count->SetEnabled(false);
  count->SetEnabled(true);
  a->SetInteger("Count", 1);
  Frames(2);
  EXPECT_EQ(a->GetInteger("Count"), 1);  // Start runs once
  EXPECT_EQ(a->GetFloat("Speed"), 2.f);
}

TEST_F(AnimatorParametersTest, IncrementAnimatorIntCallsBackFromItsCountOn) {
  struct Case {
    int callbackAfter;
    int increments;
    std::vector<int> countsSeenByCallback;  ///< the integer as the callback sees it, each time it runs
  };
  const Case cases[] = {
      {3, 4, {2, 3}},  // the third increment calls back before the integer becomes 3, the fourth again
      {1, 2, {0, 1}},
      {0, 5, {}},  // 0: never
      {-2, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callbackAfter);
    Animator* a = MakeAnimator("Tree");
    auto* inc = Driver<IncrementAnimatorInt>(a, "Count");
    inc->callbackAfter = c.callbackAfter;
    inc->object().SetActive(true);
    Frames(1);
    std::vector<int> seen;
    inc->callback.AddListener(inc, std::function<void()>([&] { seen.push_back(a->GetInteger("Count")); }));
    for (int i = 0; i < c.increments; ++i) inc->IncrementInteger();
    EXPECT_EQ(seen, c.countsSeenByCallback);
    EXPECT_EQ(a->GetInteger("Count"), c.increments);
    inc->ResetInteger();
    EXPECT_EQ(a->GetInteger("Count"), 0);
  }

  // It counts on from the animator's value, not its own.
  Animator* a = MakeAnimator("Tree");
  auto* inc = Driver<IncrementAnimatorInt>(a, "Count");
  inc->initialValue = 5;
  inc->object().SetActive(true);
  Frames(1);
  EXPECT_EQ(a->GetInteger("Count"), 5);
  a->SetInteger("Count", 9);
  inc->IncrementInteger();
  EXPECT_EQ(a->GetInteger("Count"), 10);
  inc->ResetInteger();
  EXPECT_EQ(a->GetInteger("Count"), 5);
}

/// The source animator, held still (speed 0) so that a test places its state, and the target.
class SyncTest : public AnimatorParametersTest {
 protected:
  void SetUp() override {
    source = MakeAnimator("Vine", "Grow", 1, false);
    target = MakeAnimator("Flower", "Bloom", 2, false);
    Object* o = &source->object();
    sync = o->AddComponent<SyncAnimators>();
    sync->SetEnabled(false);
    sync->targetAnimator = target;
    sync->animationName = "Bloom";
  }
  /// Puts the source at `t` and plays a frame; returns where the target stands.
  float At(float t) {
    source->Play("Grow", 0, t);
    Frames(1);
    return target->NormalizedTime(0);
  }
  Animator *source = nullptr, *target = nullptr;
  SyncAnimators* sync = nullptr;
};

TEST_F(SyncTest, TheTargetFollowsTheSourceAndWithAWatermarkNeverGoesBack) {
  source->speed = 0;
  target->speed = 0;  // so that only the sync moves it
  sync->SetEnabled(true);
  EXPECT_EQ(sync->sourceAnimator.get(), source);  // its own object's
  EXPECT_FLOAT_EQ(At(0.2f), 0.2f);
  EXPECT_FLOAT_EQ(At(0.6f), 0.6f);
  EXPECT_FLOAT_EQ(At(0.3f), 0.3f);
  EXPECT_FLOAT_EQ(sync->highWatermark, 0.6f);
  // The pose is the target's at that time (0.3 of 2 s), in the same frame.
  EXPECT_FLOAT_EQ(target->object().GetComponent<BloomProbe>()->level, 0.6f);

  sync->stayAtHighWatermark = true;
  sync->SetEnabled(false);
  sync->SetEnabled(true);  // the watermark starts again from 0
  EXPECT_EQ(sync->highWatermark, 0.f);
  std::vector<float> driven;
  for (float t : {0.2f, 0.6f, 0.3f}) driven.push_back(At(t));
  EXPECT_FLOAT_EQ(driven[0], 0.2f);
  EXPECT_FLOAT_EQ(driven[1], 0.6f);
  EXPECT_FLOAT_EQ(driven[2], 0.6f);
  EXPECT_FLOAT_EQ(target->object().GetComponent<BloomProbe>()->level, 1.2f);

  // Nothing without a target.
  sync->targetAnimator = nullptr;
  EXPECT_FLOAT_EQ(At(0.9f), 0.6f);
}

TEST_F(SyncTest, ARunningSourceIsMatchedEveryFrameAtAnyFrameRate) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    source->Play("Grow", 0, 0);
    sync->SetEnabled(false);
    sync->SetEnabled(true);
    for (int i = 0; i < fps / 2; ++i) {
      app.Frame(1.0 / fps);
      ASSERT_FLOAT_EQ(target->NormalizedTime(0), source->NormalizedTime(0)) << i;
    }
    EXPECT_NEAR(target->NormalizedTime(0), 0.5f, 1e-4);
  }
}

TEST_F(AnimatorParametersTest, WingsWakeTheFirstWindSourceTheyOverlap) {
  Animator* a = MakeAnimator("Hummingbird");
  Object* bird = &a->object();
  auto* wings = bird->AddComponent<WingsController>();
  wings->animator = a;
  wings->property = "Open";
  // Without a circle collider it only toggles.
  wings->ToggleWings();
  EXPECT_TRUE(a->GetBool("Open"));

  bird->AddComponent<CircleCollider2D>()->radius = 1;
  std::vector<std::string> woken;
  auto wind = [&](const std::string& name, float z, bool activator) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec3(0.5f, 0, z));
    o->AddComponent<BoxCollider2D>()->isTrigger = true;  // trigger areas count
    o->SetLayer(layer::kIgnoreRaycast);                  // and every layer does
    if (activator) {
      auto* w = o->AddComponent<WindActivator>();
      w->onActivate.AddListener(w, std::function<void()>([&woken, name] { woken.push_back(name); }));
    }
  };
  wind("Leaves", -1, false);  // found first (nearest in depth) but no wind
  wind("Fan", 0, true);
  wind("Gust", 1, true);
  wings->ToggleWings();
  EXPECT_FALSE(a->GetBool("Open"));
  EXPECT_EQ(woken, Lines{"Fan"});

  // The wind source grows and shrinks the player's circle.
  auto* fan = app.FindObject("Fan")->GetComponent<WindActivator>();
  auto* circle = bird->GetComponent<CircleCollider2D>();
  fan->IncreaseColliderSize(bird);
  EXPECT_EQ(circle->radius, WindActivator::kIncreasedRadius);
  fan->ResetColliderSize(bird);
  EXPECT_EQ(circle->radius, WindActivator::kNormalRadius);
  fan->IncreaseColliderSize(nullptr);
  fan->ResetColliderSize(app.FindObject("Gust"));  // no circle there: nothing
  EXPECT_EQ(circle->radius, WindActivator::kNormalRadius);
}

}  // namespace
}  // namespace kavel
