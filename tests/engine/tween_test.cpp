#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"

namespace kavel {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  /// Runs frames of `dt` seconds for about `seconds`.
  void RunFor(float seconds, float dt) {
    for (int n = static_cast<int>(std::lround(seconds / dt)); n > 0; --n) app.Frame(dt);
  }
  float X(Object* o) { return o->transform().position().x; }
  App app;
};

TEST_F(TweenTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-6) << e;
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-6) << e;
    EXPECT_TRUE(std::isfinite(EaseValue(static_cast<Ease>(e), 0.37f))) << e;
  }
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InOutCubic, 0.5f), 0.5f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.f);  // overshoots
}

// The start value is read when the delay ends, not when the tween is made; at two frame rates.
TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
  for (float dt : {1.f / 30, 1.f / 120}) {
    Object* o = Object::Create("O");
    Tween t = tween::Move(*o, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    RunFor(0.2f, dt);
    o->transform().SetPosition(glm::vec3(4, 0, 0));  // moved during the delay
    RunFor(0.8f, dt);                                // half-way through the tween
    EXPECT_NEAR(X(o), 7, 1e-3) << dt;
    RunFor(0.6f, dt);
    EXPECT_FLOAT_EQ(X(o), 10) << dt;
    EXPECT_FALSE(t.IsActive());
    Object::DestroyImmediate(o);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Object* o = Object::Create("O");
  tween::Move(*o, {1, 0, 0}, 1);
  RunFor(0.5f, 0.05f);
  EXPECT_NEAR(X(o), 0.75f, 1e-4);
}

TEST_F(TweenTest, EndsQuietlyWithItsTargetAndOutlivesDisabling) {
  struct Holder : Component {};
  Object* o = Object::Create("O");
  Object* owner = Object::Create("Owner");
  auto* holder = owner->AddComponent<Holder>();
  int completed = 0, killed = 0;
  Tween t = tween::Move(*o, {1, 0, 0}, 1).OnComplete(holder, [&] { ++completed; }).OnKill(holder, [&] {
    ++killed;
  });
  holder->SetEnabled(false);  // the tween does not care
  app.Frame(0.1);
  EXPECT_GT(X(o), 0);
  int errors = log::ErrorCount();
  Object::Destroy(o);
  RunFor(1.5f, 0.1f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(killed, 1);
  EXPECT_EQ(log::ErrorCount(), errors);

  // A callback whose owner has gone is skipped.
  Object* p = Object::Create("P");
  tween::Move(*p, {1, 0, 0}, 0.2f).OnComplete(holder, [&] { ++completed; });
  Object::DestroyImmediate(owner);
  RunFor(0.5f, 0.1f);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(X(p), 1);
}

// A paused or rewound tween ends with its target or owner too, as a prompt's endless loops are rewound
// when it is put away and never played again: they must not outlive it.
TEST_F(TweenTest, PausedTweenEndsWithItsTargetOrOwner) {
  struct Holder : Component {};
  const int before = tween::ActiveCount();
  Object* o = Object::Create("O");
  Object* owner = Object::Create("Owner");
  auto* holder = owner->AddComponent<Holder>();
  int killed = 0;
  Tween byTarget = tween::Move(*o, {1, 0, 0}, 1).SetLoops(-1).OnKill(nullptr, [&] { ++killed; });
  Tween byOwner = tween::Move(*owner, {1, 0, 0}, 1).SetLoops(-1).SetOwner(holder);
  Tween value = tween::To(
                    nullptr, [] { return 0.f; }, [](float) {}, 1.f, 1)
                    .SetLoops(-1);
  app.Frame(0.1);
  byTarget.Rewind();
  byOwner.Pause();
  value.Pause();
  Object::Destroy(o);
  Object::Destroy(holder);
  app.Frame(0.1);
  app.Frame(0.1);
  EXPECT_FALSE(byTarget.IsActive());
  EXPECT_FALSE(byOwner.IsActive());
  EXPECT_EQ(killed, 1);
  // Nothing it belongs to has gone: it waits to be played again.
  EXPECT_TRUE(value.IsActive());
  value.Kill();
  Object::DestroyImmediate(owner);
  app.Frame(0.1);
  EXPECT_EQ(tween::ActiveCount(), before);
}

// Two tweens on one object, one per axis, each with its own ease: neither undoes the other, a relative one
// counts from where its axis stood, and both stop with their object.
TEST_F(TweenTest, AxisMovesShareAnObject) {
  Object* parent = Object::Create("Stave");
  parent->transform().SetPosition(glm::vec3(10, 0, 0));
  Object* note = Object::Create("Note", parent);
  tween::MoveAxis(*note, 0, 14, 1).SetEase(Ease::OutBounce);
  tween::MoveLocalAxis(*note, 1, 2, 1).SetEase(Ease::InSine);
  tween::MoveAxis(*note, 2, -3, 1).SetRelative().SetEase(Ease::Linear);
  RunFor(0.5f, 1.f / 60);
  glm::vec3 p = note->transform().position();
  EXPECT_NEAR(p.x, 10 + 4 * EaseValue(Ease::OutBounce, 0.5f), 1e-3);
  EXPECT_NEAR(p.y, 2 * EaseValue(Ease::InSine, 0.5f), 1e-3);
  EXPECT_NEAR(p.z, -1.5f, 1e-3);
  RunFor(0.6f, 1.f / 60);
  EXPECT_EQ(note->transform().position(), glm::vec3(14, 2, -3));

  tween::MoveAxis(*note, 1, 9, 1);
  tween::MoveAxis(*note, 0, 0, 1);
  EXPECT_EQ(tween::CountOf(*note), 2);
  EXPECT_EQ(tween::Kill(*note), 2);
  int warnings = log::WarningCount();
  tween::MoveAxis(*note, 3, 1, 1);
  EXPECT_EQ(log::WarningCount(), warnings + 1);
  RunFor(0.2f, 1.f / 60);
  EXPECT_EQ(note->transform().position(), glm::vec3(14, 2, -3));
}

TEST_F(TweenTest, ZeroDurationCompletesAtOnce) {
  float v = 3;
  int completed = 0;
  Tween t = tween::To(
                nullptr, [&] { return v; }, [&](float x) { v = x; }, 8.f, 0.f)
                .SetLoops(3, LoopType::Yoyo)
                .OnComplete(nullptr, [&] { ++completed; });
  app.Frame(0.016);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(v, 8);  // three legs of a yoyo end at the far end
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  // Endless loops of nothing end too, rather than spin.
  tween::To(
      nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.f, 0.f)
      .SetLoops(-1);
  app.Frame(0.016);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, LoopsLandExactly) {
  struct Case {
    int loops;
    LoopType type;
    float end;
  };
  for (Case c : {Case{2, LoopType::Yoyo, 0}, Case{3, LoopType::Yoyo, 10}, Case{3, LoopType::Restart, 10},
                 Case{3, LoopType::Incremental, 30}}) {
    for (float dt : {1.f / 30, 1.f / 120, 0.07f}) {
      float v = 0;
      tween::To(
          nullptr, [&] { return v; }, [&](float x) { v = x; }, 10.f, 0.5f)
          .SetLoops(c.loops, c.type);
      RunFor(0.5f * c.loops + 0.3f, dt);
      EXPECT_FLOAT_EQ(v, c.end) << c.loops << " " << static_cast<int>(c.type) << " at " << dt;
    }
  }
  // Mid-way through the second leg of a yoyo the value is coming back.
  float v = 0;
  tween::To(
      nullptr, [&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
      .SetLoops(-1, LoopType::Yoyo)
      .SetEase(Ease::Linear);
  RunFor(1.25f, 0.05f);
  EXPECT_NEAR(v, 7.5f, 1e-3);
}

TEST_F(TweenTest, SequenceTiming) {
  Object* o = Object::Create("O");
  std::vector<std::string> log;
  Sequence s = tween::MakeSequence();
  s.Append(tween::MoveLocal(*o, {1, 0, 0}, 1).SetEase(Ease::Linear))
      .AppendCallback(nullptr, [&] { log.push_back("after move"); })
      .AppendInterval(0.5f)
      .Append(tween::MoveLocal(*o, {1, 2, 0}, 1).SetEase(Ease::Linear))
      .Join(tween::Scale(*o, 2.f, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.25f, nullptr, [&] { log.push_back("quarter"); })
      .OnComplete(nullptr, [&] { log.push_back("done"); });
  for (float dt : {1.f / 30}) {
    RunFor(0.5f, dt);
    EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 0.04f);
    EXPECT_EQ(log, std::vector<std::string>{"quarter"});
    RunFor(0.75f, dt);  // 1.25: in the interval
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 0);
    EXPECT_EQ(log.back(), "after move");
    RunFor(0.5f, dt);  // 1.75: the second move (start read at 1.5) a quarter done, the scale half done
    EXPECT_NEAR(o->transform().localPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(o->transform().localScale().x, 1.5f, 0.05f);
    RunFor(1, dt);
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(1, 2, 0));
    EXPECT_EQ(o->transform().localScale(), glm::vec3(2));
    EXPECT_EQ(log.back(), "done");
    EXPECT_EQ(log.size(), 3u);
  }
}

TEST_F(TweenTest, LoopedSequenceRestartsFromItsStartValuesAndFiresCallbacksEachLoop) {
  Object* o = Object::Create("O");
  int marks = 0;
  Sequence s = tween::MakeSequence();
  s.Append(tween::MoveLocal(*o, {1, 0, 0}, 0.5f))
      .Append(tween::MoveLocal(*o, {1, 1, 0}, 0.5f))
      .InsertCallback(0.2f, nullptr, [&] { ++marks; })
      .SetLoops(3);
  RunFor(2.25f, 1.f / 30);  // in the first move of the third loop
  EXPECT_EQ(marks, 3);
  EXPECT_LT(o->transform().localPosition().x, 0.9f);
  EXPECT_FLOAT_EQ(o->transform().localPosition().y, 0);
  RunFor(1, 1.f / 30);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(1, 1, 0));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, RewindAllAndRewindOneSet) {
  Object* a = Object::Create("A");
  Object* b = Object::Create("B");
  Object* c = Object::Create("C");
  c->transform().SetPosition(glm::vec3(5, 0, 0));
  tween::Move(*a, {1, 0, 0}, 1).SetId("set");
  tween::Move(*b, {1, 0, 0}, 1);
  Tween late = tween::Move(*c, {9, 0, 0}, 1).SetDelay(5);  // not started: nothing to put back
  RunFor(0.5f, 0.1f);
  EXPECT_EQ(tween::Rewind("set"), 1);
  EXPECT_FLOAT_EQ(X(a), 0);
  EXPECT_GT(X(b), 0);
  RunFor(0.2f, 0.1f);
  EXPECT_FLOAT_EQ(X(a), 0);  // paused at the start
  EXPECT_EQ(tween::RewindAll(), 3);
  EXPECT_FLOAT_EQ(X(b), 0);
  EXPECT_FLOAT_EQ(X(c), 5);
  tween::Play(*a);
  RunFor(1.1f, 0.1f);
  EXPECT_FLOAT_EQ(X(a), 1);
  EXPECT_FLOAT_EQ(X(b), 0);
  EXPECT_TRUE(late.IsActive());
}

TEST_F(TweenTest, FromRelativeSpeedAndChangedEnds) {
  Object* o = Object::Create("O");
  o->transform().SetPosition(glm::vec3(2, 0, 0));
  tween::Move(*o, {-3, 0, 0}, 1).From().SetEase(Ease::Linear);
  app.Frame(0.25);
  app.Frame(0.25);
  EXPECT_NEAR(X(o), -0.5f, 1e-4);
  RunFor(0.6f, 0.1f);
  EXPECT_FLOAT_EQ(X(o), 2);

  tween::Move(*o, {3, 0, 0}, 2).SetRelative().SetSpeedBased().SetEase(Ease::Linear);  // 2 units a second
  app.Frame(1.0 / 4);
  app.Frame(1.0 / 4);
  EXPECT_NEAR(X(o), 3, 1e-4);
  RunFor(1.1f, 0.1f);
  EXPECT_FLOAT_EQ(X(o), 5);

  Tween t = tween::Move(*o, {6, 0, 0}, 1).SetEase(Ease::Linear);
  app.Frame(0.25);
  t.ChangeEndValue(glm::vec3(9, 0, 0));
  app.Frame(0.25);
  EXPECT_NEAR(X(o), 7, 1e-4);  // half-way from 5 to 9
  t.ChangeEndValue(glm::vec3(0, 0, 0), true);
  app.Frame(0.25);
  app.Frame(0.25);
  EXPECT_NEAR(X(o), 3.5f, 1e-4);
}

TEST_F(TweenTest, UnscaledAndPausedByTarget) {
  app.clock().timeScale = 0;
  Object* o = Object::Create("O");
  Object* p = Object::Create("P");
  tween::Move(*o, {1, 0, 0}, 0.5f).SetUnscaled();
  tween::Move(*p, {1, 0, 0}, 0.5f);
  RunFor(0.6f, 0.1f);
  EXPECT_FLOAT_EQ(X(o), 1);
  EXPECT_FLOAT_EQ(X(p), 0);
  app.clock().timeScale = 1;
  EXPECT_EQ(tween::Pause(*p), 1);
  RunFor(0.6f, 0.1f);
  EXPECT_FLOAT_EQ(X(p), 0);
  EXPECT_EQ(tween::Kill(*p, true), 1);
  EXPECT_FLOAT_EQ(X(p), 1);
}

TEST_F(TweenTest, PunchAndShakeReturnHome) {
  Object* o = Object::Create("O");
  o->transform().SetLocalPosition(glm::vec3(1, 2, 0));
  tween::PunchPosition(*o, {0, 1, 0}, 0.5f, 6, 0.5f);
  RunFor(0.05f, 0.05f);
  EXPECT_GT(o->transform().localPosition().y, 2.1f);
  RunFor(0.5f, 0.05f);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(1, 2, 0));
  tween::ShakeRotation(*o, 0.5f, {0, 0, 20});
  RunFor(0.2f, 0.05f);
  EXPECT_GT(std::abs(o->transform().localEulerAngles().z - 180), 1.f);  // moved off 0 (read as 0..360)
  RunFor(0.4f, 0.05f);
  EXPECT_NEAR(o->transform().localRotation().w, 1, 1e-5);
  tween::Jump(*o, {3, 2, 0}, 1, 2, 1);
  RunFor(0.25f, 0.05f);
  EXPECT_GT(o->transform().position().y, 2.9f);  // at the top of the first hop
  RunFor(1, 0.05f);
  EXPECT_EQ(o->transform().position(), glm::vec3(3, 2, 0));
}

TEST_F(TweenTest, StaleHandlesDoNothing) {
  Object* o = Object::Create("O");
  Tween t = tween::Move(*o, {1, 0, 0}, 0.1f);
  RunFor(0.2f, 0.1f);
  EXPECT_FALSE(t.IsActive());
  Tween u = tween::Move(*o, {2, 0, 0}, 1);  // may reuse the slot
  t.Kill();
  t.SetDelay(9);
  EXPECT_TRUE(u.IsActive());
  RunFor(1.1f, 0.1f);
  EXPECT_FLOAT_EQ(X(o), 2);
}

class Glow : public Component {
 public:
  glm::vec4 color{1, 1, 1, 1};
  int completions = 0;
  void Done() { ++completions; }
};
KAVEL_COMPONENT(Glow) {
  FIELD(color);
  OPERATION(Done);
}

// An authored tween: a fade through a registered field's channel, its completion bound as stage data would.
TEST_F(TweenTest, AuthoredTweenPlaysOnEnableAndRestartsFromWhereItBegan) {
  Object* o = Object::Create("Lamp");
  o->SetActive(false);
  auto* glow = o->AddComponent<Glow>();
  auto* anim = o->AddComponent<TweenAnimation>();
  anim->kind = TweenAnimationKind::Field;
  anim->component = "Glow";
  anim->field = "color";
  anim->channel = 3;
  anim->value = glm::vec3(0);
  anim->duration = 0.5f;
  anim->ease = Ease::Linear;
  BoundCall call;
  call.target = glow->Id();
  call.operation = FindType("Glow")->FindOperations("Done")[0];
  anim->onComplete.AddCall(call);
  o->SetActive(true);
  RunFor(0.25f, 0.05f);
  EXPECT_NEAR(glow->color.w, 0.5f, 1e-4);
  anim->Restart();
  EXPECT_FLOAT_EQ(glow->color.w, 1);
  RunFor(0.6f, 0.05f);
  EXPECT_FLOAT_EQ(glow->color.w, 0);
  EXPECT_FLOAT_EQ(glow->color.x, 1);
  EXPECT_EQ(glow->completions, 1);
  // Destroying the component ends its tween.
  anim->Restart();
  Object::DestroyImmediate(anim);
  RunFor(0.6f, 0.05f);
  EXPECT_EQ(glow->completions, 1);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {
// A sequence that ends leaves each child exactly on its end value, whatever the frame rate: sums of frame
// steps can otherwise leave the last child a hair short.
TEST(TweenSequenceEnd, ChildrenLandExactlyOnTheirEnds) {
  for (float dt : {1.f / 30, 1.f / 60, 1.f / 120, 0.0173f}) {
    App app;
    Object* o = Object::Create("Bar");
    o->transform().SetLocalPosition(glm::vec3(0, 86.4f, 0));
    Sequence s = tween::MakeSequence();
    s.Append(tween::MoveLocal(*o, {0, 360, 0}, 0.2f)).Append(tween::MoveLocal(*o, {0, 86.4f, 0}, 0.2f));
    for (int i = 0; i < 60; ++i) app.Frame(dt);
    EXPECT_EQ(o->transform().localPosition().y, 86.4f) << "at a frame time of " << dt;
  }
}
}  // namespace
}  // namespace kavel
