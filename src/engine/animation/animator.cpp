/*
 * Plays a controller's layered state machines and writes the sampled clip values into objects and
 * components. A frame system calls Step on each enabled animator: it advances the time of a
 * layer's state, fires the clip events passed on the way, takes at most one transition per layer
 * and then writes the pose. Build must come before any of this, so the entry points that need
 * parameters or layers call it on first use. Curves are resolved to their targets once per clip,
 * on the first pose that needs them. A recording keeps state and time per frame, not values, so
 * playback moves the layers to a recorded moment and samples the clips again.
 */
#include "engine/animation/animator.h"

#include "engine/animation/skeleton.h"

#include <algorithm>
#include <map>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {

/// A huge step on a short looping clip would otherwise fire its events thousands of times.
constexpr int kMaxLoopsPerStep = 4;

// The map is a local static, so it exists by the time the first registration asks for it, even one
// made while other statics are still being initialised.
std::map<std::string, std::function<std::unique_ptr<StateBehaviour>()>, std::less<>>& Behaviours() {
  static std::map<std::string, std::function<std::unique_ptr<StateBehaviour>()>, std::less<>> b;
  return b;
}

/// Runs every enabled animator once a frame, after the tweens.
class AnimatorSystem final : public System {
 public:
  // By this phase the tweens have run, so where a tween and a clip drive the same value, the
  // clip's value stands.
  std::vector<Phase> Phases() const override { return {Phase::Animators}; }
  void Run(Phase) override {
    float dt = app().clock().deltaTime;
    std::vector<Ref<Animator>> now = animators_;  // an event may enable or disable animators
    for (const Ref<Animator>& a : now)
      if (Animator* an = a.get(); an && an->IsActiveAndEnabled()) an->Step(dt);
    // Animators leave the list here, not in OnDisable. One that is disabled and enabled again
    // before the next run is still listed, and Add then finds it and does not list it twice.
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a || !a->IsActiveAndEnabled(); });
  }
  void Add(Animator* a) {
    Ref<Animator> r(a);
    if (std::find(animators_.begin(), animators_.end(), r) == animators_.end()) animators_.push_back(r);
  }

 private:
  std::vector<Ref<Animator>> animators_;
};

KAVEL_SYSTEM(AnimatorSystem, 0);

}  // namespace

namespace detail {
// A second registration under the same name replaces the first. Build looks names up once, so a
// behaviour must be registered before the animators that name it are built.
bool RegisterStateBehaviour(const char* name, std::function<std::unique_ptr<StateBehaviour>()> make) {
  Behaviours()[name] = std::move(make);
  return true;
}
}  // namespace detail

// ---- run-time state ----

enum class Target : uint8_t { Field, Position, Rotation, Scale, Active };

// One curve resolved to the channel it drives. The target is held by id, not by pointer, so one
// destroyed later is found missing in WritePose and skipped.
struct Animator::Binding {
  ThingId thing;  ///< the component, or the object for transform and active channels
  Target target = Target::Field;
  // Null for every target but Field, as is declaring; the transform and active channels go through
  // the Object instead.
  const FieldInfo* field = nullptr;
  const TypeInfo* declaring = nullptr;  ///< the type that declares the field (a base, perhaps)
  int channel = 0;
  // Points into controller.clips, so it is good only while the controller's clips and their curves
  // stay in place.
  const ClipCurve* curve = nullptr;
  // Leaves the curve out, so that during a cross-fade the binding of one clip finds the binding of
  // another clip that drives the same channel.
  bool operator==(const Binding& o) const {
    return thing == o.thing && target == o.target && field == o.field && channel == o.channel;
  }
};

struct Animator::ClipBindings {
  std::vector<Binding> bindings;
};

// What one layer is doing now. Both state and fromState are indices into the layer's states, with
// -1 for none; a layer without states keeps state at -1 and is passed over everywhere.
struct Animator::LayerRun {
  int state = -1;
  float time = 0;      ///< seconds into the state, in clip time (speed applied)
  bool fresh = true;   ///< entered and not yet stepped: events at time 0 are still to fire
  int fromState = -1;  ///< cross-fading out of this state
  float fromTime = 0;
  // The share of the entered state is fade / fadeDuration, so 0.1 s into a fade of 0.4 s gives
  // 0.25.
  float fade = 0, fadeDuration = 0;                                      ///< seconds
  std::vector<std::vector<std::shared_ptr<StateBehaviour>>> behaviours;  ///< per state
};

namespace {
// For Field, t is the component, and toSelf turns it into the pointer that the declaring type's
// accessor expects. For every other target t must be an Object, which BindingsOf sees to by
// storing the object's id.
float ReadChannel(Thing* t, Target target, const FieldInfo* f, const TypeInfo* declaring, int channel) {
  switch (target) {
    case Target::Field:
      return f->getChannel(declaring->toSelf(t), channel);
    case Target::Position:
      return static_cast<Object*>(t)->transform().localPosition()[channel];
    case Target::Rotation:
      return static_cast<Object*>(t)->transform().localEulerAngles()[channel];
    case Target::Scale:
      return static_cast<Object*>(t)->transform().localScale()[channel];
    case Target::Active:
      return static_cast<Object*>(t)->ActiveSelf() ? 1.f : 0.f;
  }
  return 0;
}

void WriteChannel(Thing* t, Target target, const FieldInfo* f, const TypeInfo* declaring, int channel,
                  float v) {
  switch (target) {
    case Target::Field:
      f->setChannel(declaring->toSelf(t), channel, v);
      return;
    // A curve drives one number, so the vector is read, changed in one channel and set back; the
    // other two keep what they had. Rotation and scale work the same way.
    case Target::Position: {
      Transform& tr = static_cast<Object*>(t)->transform();
      glm::vec3 p = tr.localPosition();
      p[channel] = v;
      tr.SetLocalPosition(p);
      return;
    }
    case Target::Rotation: {
      Transform& tr = static_cast<Object*>(t)->transform();
      glm::vec3 e = tr.localEulerAngles();
      e[channel] = v;
      tr.SetLocalEulerAngles(e);
      return;
    }
    case Target::Scale: {
      Transform& tr = static_cast<Object*>(t)->transform();
      glm::vec3 s = tr.localScale();
      s[channel] = v;
      tr.SetLocalScale(s);
      return;
    }
    case Target::Active: {
      Object* o = static_cast<Object*>(t);
      // A curve has numbers and activity has two values, so the switch is at one half: 0.5 is off,
      // 0.51 is on. SetActive is called only on a change, not every frame.
      bool on = v > 0.5f;
      if (o->ActiveSelf() != on) o->SetActive(on);
      return;
    }
  }
}
}  // namespace

// ---- set-up ----

void Animator::OnEnable() {
  // Built on the first enable only. Parameters, states and times outlive a disable, and the
  // animator goes on from where it stopped.
  if (!built_) Build();
  if (auto* s = App::Current().Get<AnimatorSystem>()) s->Add(this);
}

void Animator::OnDisable() {}

// Gives the first clip of that name, or -1. Callers take -1 as "no clip": the state still runs and
// can be left, but writes no pose.
int Animator::ClipIndex(std::string_view name) const {
  for (size_t i = 0; i < controller.clips.size(); ++i)
    if (controller.clips[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::Build() {
  // Set first, because entering the default states below tells behaviours, and one that reads or
  // sets a parameter would otherwise start Build again.
  built_ = true;
  params_.clear();
  for (const AnimatorParameter& p : controller.parameters)
    params_.push_back({p.name, p.type, p.defaultValue});
  // One empty slot per clip, filled by BindingsOf when the clip is first posed.
  bindings_.assign(controller.clips.size(), nullptr);
  layers_.clear();
  for (size_t li = 0; li < controller.layers.size(); ++li) {
    const AnimatorLayer& l = controller.layers[li];
    auto run = std::make_shared<LayerRun>();
    run->behaviours.resize(l.states.size());
    for (size_t si = 0; si < l.states.size(); ++si) {
      const AnimatorState& s = l.states[si];
      if (!s.clip.empty() && ClipIndex(s.clip) < 0)
        log::Error("{}: state \"{}\" plays a clip \"{}\" that the controller does not have", Path(), s.name,
                   s.clip);
      for (const std::string& b : s.behaviours) {
        auto it = Behaviours().find(b);
        if (it == Behaviours().end()) {
          log::Error("{}: state \"{}\" names an unknown behaviour \"{}\"", Path(), s.name, b);
          continue;
        }
        // The factory is called for each mention, so two states or two animators that name the
        // same behaviour get an instance each and share no data through it.
        run->behaviours[si].push_back(it->second());
      }
    }
    layers_.push_back(run);
  }
  // A second pass, because a behaviour told of an entry may play a state on another layer, and by
  // then every layer must have its run.
  for (size_t li = 0; li < controller.layers.size(); ++li) {
    const AnimatorLayer& l = controller.layers[li];
    if (l.states.empty()) continue;
    // Without a named default state the first one is the entry; a name that is not found is logged
    // and also falls back to the first.
    int entry = 0;
    if (!l.defaultState.empty()) {
      entry = -1;
      for (size_t si = 0; si < l.states.size(); ++si)
        if (l.states[si].name == l.defaultState) entry = static_cast<int>(si);
      if (entry < 0) {
        log::Error("{}: layer {} has no default state \"{}\"", Path(), li, l.defaultState);
        entry = 0;
      }
    }
    EnterState(static_cast<int>(li), entry, 0, nullptr);
  }
}

// Resolves a clip's curves once and keeps the result. A curve that finds no target is logged and
// left out, so the error comes once and not each frame; an object or component added below later
// is not picked up.
Animator::ClipBindings& Animator::BindingsOf(int clip) {
  std::shared_ptr<ClipBindings>& b = bindings_[clip];
  if (b) return *b;
  b = std::make_shared<ClipBindings>();
  for (const ClipCurve& c : controller.clips[clip].curves) {
    Object* o = nullptr;
    if (!c.bone.empty()) {
      const Skeleton* skeleton = object().GetComponent<Skeleton>();
      o = skeleton ? skeleton->FindBone(c.bone) : nullptr;
      if (!o) {
        log::Error("{}: clip \"{}\" animates the bone \"{}\", {}", Path(), controller.clips[clip].name,
                   c.bone, skeleton ? "which its Skeleton does not have" : "but there is no Skeleton on it");
        continue;
      }
    } else {
      // An empty path means the animator's own object.
      o = c.path.empty() ? &object() : object().Find(c.path);
      if (!o) {
        log::Error("{}: clip \"{}\" animates \"{}\", which is not below it", Path(),
                   controller.clips[clip].name, c.path);
        continue;
      }
    }
    Binding bind;
    bind.curve = &c;
    bind.channel = c.channel;
    if (c.component == "Transform" || c.component == "Object") {
      bind.thing = o->Id();
      if (c.component == "Object" && c.field == "active") {
        bind.target = Target::Active;
        // Activity has a single channel, so whatever channel the data gives is replaced by 0 and
        // the range check below is passed over.
        bind.channel = 0;
      } else if (c.component == "Transform" && c.field == "position") {
        bind.target = Target::Position;
      } else if (c.component == "Transform" && c.field == "rotation") {
        bind.target = Target::Rotation;
      } else if (c.component == "Transform" && c.field == "scale") {
        bind.target = Target::Scale;
      } else {
        log::Error("{}: {} has no animatable \"{}\" (position, rotation, scale; active)", Path(), c.component,
                   c.field);
        continue;
      }
      if (bind.target != Target::Active && (c.channel < 0 || c.channel > 2)) {
        log::Error("{}: channel {} of {}.{} is out of range 0..2", Path(), c.channel, c.component, c.field);
        continue;
      }
    } else {
      const TypeInfo* type = FindType(c.component);
      // The first component whose type is, or derives from, the named one, so data may name a base
      // type.
      Component* found = nullptr;
      if (type)
        for (Component* comp : o->Components())
          if (comp->Type().IsA(*type)) {
            found = comp;
            break;
          }
      if (!found) {
        log::Error("{}: \"{}\" has no {} to animate", Path(), o->Name(), c.component);
        continue;
      }
      // Walks from the component's own type up through its bases, so the most derived field of
      // that name wins. The type it was found on is kept because the accessor needs a pointer to
      // that type.
      const FieldInfo* f = nullptr;
      for (const TypeInfo* t = &found->Type(); t && !f; t = t->Base())
        for (const FieldInfo& fi : t->fields)
          if (fi.name == c.field) {
            f = &fi;
            bind.declaring = t;
            break;
          }
      // A field with no channels is one that cannot be expressed as numbers to interpolate, so it
      // is refused like an unknown one.
      if (!f || f->channels == 0) {
        log::Error("{}: {} has no animatable field \"{}\"", Path(), c.component, c.field);
        continue;
      }
      if (c.channel < 0 || c.channel >= f->channels) {
        log::Error("{}: channel {} of {}.{} is out of range 0..{}", Path(), c.channel, c.component, c.field,
                   f->channels - 1);
        continue;
      }
      bind.thing = found->Id();
      bind.field = f;
    }
    b->bindings.push_back(bind);
  }
  return *b;
}

// ---- parameters ----

Animator::Param* Animator::FindParam(std::string_view name, ParameterType type, bool warn) {
  // For the setters: name and type must both match. Building first means that a value set before
  // the first enable is kept and not overwritten by the defaults later.
  if (!built_) Build();
  for (Param& p : params_)
    if (p.name == name) {
      if (p.type == type) return &p;
      static constexpr const char* kNames[] = {"Float", "Int", "Bool", "Trigger"};
      if (warn)
        log::Warning("{}: parameter \"{}\" is not a {}", Path(), name, kNames[static_cast<int>(type)]);
      return nullptr;
    }
  if (warn) log::Warning("{}: has no parameter \"{}\"", Path(), name);
  return nullptr;
}

// For reads: any type will do and a missing name is not logged. Building here also enters the
// default states, so a mere read may tell their behaviours.
const Animator::Param* Animator::FindParam(std::string_view name) const {
  // An animator that was never enabled still has its parameters at their defaults: a read must see them,
  // or a toggle of a flag that defaults to true would set it instead of clearing it.
  if (!built_) const_cast<Animator*>(this)->Build();
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::SetBool(std::string name, bool value) {
  if (Param* p = FindParam(name, ParameterType::Bool, true)) p->value = value ? 1.f : 0.f;
}
void Animator::SetInteger(std::string name, int value) {
  // All types share one float, which holds whole numbers exactly up to 16,777,216.
  if (Param* p = FindParam(name, ParameterType::Int, true)) p->value = static_cast<float>(value);
}
void Animator::SetFloat(std::string name, float value) {
  if (Param* p = FindParam(name, ParameterType::Float, true)) p->value = value;
}
void Animator::SetTrigger(std::string name) {
  // Stays set until a transition that tests it is taken or ResetTrigger clears it, so a trigger
  // set while no transition wants it is still waiting later.
  if (Param* p = FindParam(name, ParameterType::Trigger, true)) p->value = 1;
}
void Animator::ResetTrigger(std::string name) {
  if (Param* p = FindParam(name, ParameterType::Trigger, true)) p->value = 0;
}
bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  // Any value but 0 counts as true, whatever the parameter's type.
  return p && p->value != 0;
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name);
  // Rounds to the nearest, so a Float parameter of 2.6 reads as 3.
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}
float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? p->value : 0;
}
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

bool Animator::Holds(const AnimatorCondition& c) const {
  const Param* p = FindParam(c.parameter);
  // An unknown parameter fails every mode, IfNot too.
  if (!p) return false;
  switch (c.mode) {
    case ConditionMode::If:
      return p->value != 0;
    case ConditionMode::IfNot:
      return p->value == 0;
    case ConditionMode::Greater:
      return p->value > c.threshold;
    case ConditionMode::Less:
      return p->value < c.threshold;
    case ConditionMode::Equals:
      // An exact comparison, which suits Int parameters; a computed Float seldom lands on the
      // threshold.
      return p->value == c.threshold;
    case ConditionMode::NotEqual:
      return p->value != c.threshold;
  }
  return false;
}

// ---- states ----

const AnimationClip* Animator::ClipOf(const AnimatorLayer& l, int state) const {
  if (state < 0 || state >= static_cast<int>(l.states.size())) return nullptr;
  int c = ClipIndex(l.states[state].clip);
  return c < 0 ? nullptr : &controller.clips[c];
}

float Animator::StateLength(const AnimatorLayer& l, int state) const {
  const AnimationClip* c = ClipOf(l, state);
  // A state without a clip counts as one second long, so its exit times are seconds: 0.5 is half a
  // second after entry.
  return c ? c->Length() : 1.f;
}

bool Animator::StateLoops(const AnimatorLayer& l, int state) const {
  if (state < 0 || state >= static_cast<int>(l.states.size())) return false;
  // The state's own setting goes before the clip's. With FromClip and no clip the state does not
  // loop.
  switch (l.states[state].loop) {
    case StateLoop::Loop:
      return true;
    case StateLoop::Once:
      return false;
    case StateLoop::FromClip:
      break;
  }
  const AnimationClip* c = ClipOf(l, state);
  return c && c->loop;
}

AnimatorStateInfo Animator::Info(int layer) const {
  AnimatorStateInfo info;
  info.layer = layer;
  const AnimatorLayer& l = controller.layers[layer];
  const LayerRun& run = *layers_[layer];
  if (run.state < 0) return info;
  info.name = l.states[run.state].name;
  info.length = StateLength(l, run.state);
  info.loop = StateLoops(l, run.state);
  // Not wrapped at the loop: 2.5 is the middle of the third pass.
  info.normalizedTime = run.time / info.length;
  return info;
}

void Animator::EnterState(int layer, int state, float seconds, const AnimatorTransition* via) {
  LayerRun& run = *layers_[layer];
  int previous = run.state;
  if (previous >= 0 && !quiet_) {
    // Taken before anything in the run changes, so the behaviours hear of the state being left
    // with its final time.
    AnimatorStateInfo was = Info(layer);
    std::vector<std::shared_ptr<StateBehaviour>> bs = run.behaviours[previous];
    for (auto& b : bs) b->OnStateExit(*this, was);
  }
  // Only a transition with a duration cross-fades; Play passes no transition and cuts at once. A
  // fade already under way is dropped, and the state now left becomes the one faded out of.
  if (via && via->duration > 0 && previous >= 0) {
    run.fromState = previous;
    run.fromTime = run.time;
    run.fade = 0;
    run.fadeDuration = via->duration;
  } else {
    run.fromState = -1;
  }
  run.state = state;
  run.time = seconds;
  // Entering at a later time is a jump into the state, so the events at its start are not due.
  run.fresh = seconds == 0;
  log::Info("{}: layer {} enters \"{}\"", Path(), layer, controller.layers[layer].states[state].name);
  // Copied: a behaviour may play another state, which would change this list's owner.
  std::vector<std::shared_ptr<StateBehaviour>> bs;
  if (!quiet_) bs = run.behaviours[state];  // a recording made ahead tells nobody
  AnimatorStateInfo now = Info(layer);
  for (auto& b : bs) {
    try {
      b->OnStateEnter(*this, now);
    } catch (const std::exception& e) {
      log::Error("{}: state behaviour failed: {}", Path(), e.what());
    }
  }
}

// Takes the first transition in list order that holds and returns true. One whose target is not in
// this layer is passed over. prevNorm is the normalised time before this step, which tells whether
// an exit time was passed in it.
bool Animator::TryTransitions(int layer, const std::vector<AnimatorTransition>& list, bool anyState,
                              float prevNorm) {
  const AnimatorLayer& l = controller.layers[layer];
  LayerRun& run = *layers_[layer];
  float norm = run.time / StateLength(l, run.state);
  bool loops = StateLoops(l, run.state);
  for (const AnimatorTransition& t : list) {
    int target = -1;
    for (size_t si = 0; si < l.states.size(); ++si)
      if (l.states[si].name == t.to) target = static_cast<int>(si);
    if (target < 0) continue;
    if (anyState && target == run.state) continue;  // the any-state does not re-enter the current state
    if (t.hasExitTime) {
      // Looping with exitTime 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against
      // floor(0.95) = 0, so it is reached; 1.8 to 1.9 gives 1 against 1 and is not. The fresh test
      // serves an exit time of 0, which the first step starts on and so never passes. In the other
      // branch time runs on past the end, so once reached it stays reached.
      bool reached;
      if (loops && t.exitTime < 1) {
        // Once per loop, as the loop passes the fraction.
        reached = std::floor(norm - t.exitTime) > std::floor(prevNorm - t.exitTime) ||
                  (run.fresh && norm >= t.exitTime && prevNorm <= 0);
      } else {
        reached = norm >= t.exitTime;
      }
      if (!reached) continue;
    } else if (t.conditions.empty()) {
      continue;  // neither an exit time nor a condition: it could never settle
    }
    bool all = true;
    // With an exit time and no conditions this stays true, so the exit time alone decides.
    for (const AnimatorCondition& c : t.conditions) all = all && Holds(c);
    if (!all) continue;
    // Triggers are used up only now that the transition is certain. A transition that failed on
    // another condition leaves them set for a later one.
    for (const AnimatorCondition& c : t.conditions)
      for (Param& p : params_)
        if (p.name == c.parameter && p.type == ParameterType::Trigger) p.value = 0;
    // A copy, so that EnterState works on a transition that stays valid whatever the behaviours do
    // to the controller.
    AnimatorTransition copy = t;
    EnterState(layer, target, 0, &copy);
    return true;
  }
  return false;
}

// Calls the events of the layer's current state between two of its times. A state being faded out
// of fires none.
void Animator::FireEvents(int layer, float from, float to) {
  const AnimatorLayer& l = controller.layers[layer];
  const LayerRun& run = *layers_[layer];
  const AnimationClip* clip = ClipOf(l, run.state);
  if (!clip || clip->events.empty() || to < from) return;  // played backwards: no events
  if (quiet_) return;                                      // a recording made ahead calls nothing
  const bool fresh = run.fresh;  // a state just entered also fires those at its start
  const float length = clip->Length();
  // The start is left out and the end included, so an event right on a step boundary fires in one
  // step, not in both. In a fresh state the start counts too, or an event at time 0 would never
  // fire.
  auto due = [&](float at, float a, float b) { return (fresh ? at >= a : at > a) && at <= b; };
  std::vector<ClipEvent> calls;  // copied: an event may change this animator
  if (!StateLoops(l, run.state)) {
    // Once the time is past the end both bounds are the length, the span is empty and an event at
    // the very end is not repeated.
    float a = std::clamp(from, 0.f, length), b = std::clamp(to, 0.f, length);
    for (const ClipEvent& e : clip->events)
      if (due(e.time, a, b)) calls.push_back(e);
  } else {
    // Each loop's events once, on the span (from, to] of the state's time.
    int last = static_cast<int>(std::floor(to / length));
    // Loop numbers touched by the span. With a 0.5 s clip and a step from 0.9 to 1.1, first is 1
    // and last is 2: an event at 0.45 falls due at 0.95 and one at 0 falls due at 1.0. After a
    // huge step only the last loops are looked at and earlier events are dropped.
    int first = std::max(static_cast<int>(std::floor(from / length)), last - kMaxLoopsPerStep);
    for (int k = first; k <= last; ++k)
      for (const ClipEvent& e : clip->events)
        if (due(static_cast<float>(k) * length + e.time, from, to)) calls.push_back(e);
  }
  // Held by reference because an event may destroy the object; the remaining calls are then given
  // up.
  Ref<Object> self(&object());
  for (const ClipEvent& e : calls) {
    if (!self) return;
    int called = 0;
    switch (e.argument) {
      case EventArgument::None:
        called = self->SendMessage(e.operation);
        break;
      case EventArgument::String:
        called = self->SendMessage(e.operation, e.stringArgument);
        break;
      case EventArgument::Int:
        called = self->SendMessage(e.operation, e.intArgument);
        break;
      case EventArgument::Float:
        called = self->SendMessage(e.operation, e.floatArgument);
        break;
    }
    if (called == 0)
      log::Warning("{}: animation event \"{}\" has no receiver on {}", Path(), e.operation, self->Name());
  }
}

void Animator::Step(float dt) {
  if (!built_) Build();
  // In playback the time belongs to SetPlaybackTime, so nothing advances, fires or changes state
  // here.
  if (playingBack_) {
    Sample();
    return;
  }
  for (int li = 0; li < LayerCount(); ++li) {
    const AnimatorLayer& l = controller.layers[li];
    LayerRun& run = *layers_[li];
    if (run.state < 0) continue;
    const AnimatorState& s = l.states[run.state];
    // A speed parameter that does not exist reads as 0, which holds the state still.
    float multiplier = s.speedParameter.empty() ? 1.f : GetFloat(s.speedParameter);
    float before = run.time;
    run.time += dt * speed * s.speed * multiplier;
    // Played backwards, a state that plays once rests at its start: left to run below 0 it would take as
    // long to come forward again as it had been held there.
    if (run.time < 0 && before >= 0 && !StateLoops(l, run.state)) run.time = 0;
    if (run.fromState >= 0) {
      const AnimatorState& f = l.states[run.fromState];
      // The state being left keeps moving at its own speed while it fades.
      run.fromTime += dt * speed * f.speed * (f.speedParameter.empty() ? 1.f : GetFloat(f.speedParameter));
      // The fade counts plain seconds, without any speed, so it also ends when the animator's
      // speed is 0.
      run.fade += dt;
      if (run.fade >= run.fadeDuration) run.fromState = -1;
    }
    // Before the transitions, so events passed in this step fire even when the step also leaves
    // the state.
    FireEvents(li, before, run.time);
    float prevNorm = before / StateLength(l, layers_[li]->state);
    int stateBefore = layers_[li]->state;
    // The any-state transitions go first; the state's own are tried only when none of those was
    // taken.
    if (!TryTransitions(li, l.anyState, true, prevNorm) && layers_[li]->state == stateBefore)
      TryTransitions(li, l.states[stateBefore].transitions, false, prevNorm);
    if (layers_[li]->state == stateBefore) layers_[li]->fresh = false;
  }
  // Taken after the transitions, so the frame holds the state that the pose below shows.
  if (recording_) {
    recordClock_ += dt;
    Snapshot snap{recordClock_, {}};
    for (auto& run : layers_) snap.layers.push_back({run->state, run->time});
    recording_frames_.push_back(std::move(snap));
  }
  WritePose();
}

void Animator::Sample() {
  if (!built_) Build();
  if (playingBack_ && !recording_frames_.empty()) {
    // The recorded frames on either side of the playback time. Within one state the time between them
    // is blended, so a scrub is as smooth as the finger at any recording rate; across a change of state
    // the earlier frame holds.
    auto it = std::upper_bound(recording_frames_.begin(), recording_frames_.end(), playbackTime,
                               [](float t, const Snapshot& s) { return t < s.time; });
    const Snapshot& snap = it == recording_frames_.begin() ? *it : *(it - 1);
    // Before the first frame or after the last there is no neighbour, and that frame simply holds.
    const Snapshot* next = it == recording_frames_.begin() || it == recording_frames_.end() ? nullptr : &*it;
    float k = next && next->time > snap.time ? (playbackTime - snap.time) / (next->time - snap.time) : 0.f;
    k = std::clamp(k, 0.f, 1.f);
    for (size_t li = 0; li < layers_.size() && li < snap.layers.size(); ++li) {
      layers_[li]->state = snap.layers[li].first;
      float t = snap.layers[li].second;
      // With frames at 0.1 and 0.2 whose state times are 0.5 and 0.7, playback at 0.15 has k = 0.5
      // and gives 0.6. A smaller time in the later frame means that the state was restarted or ran
      // backwards, and the earlier frame holds.
      if (next && li < next->layers.size() && next->layers[li].first == snap.layers[li].first &&
          next->layers[li].second >= t)
        t += (next->layers[li].second - t) * k;
      // The layers themselves are moved, so after StopPlayback the animator runs on from the
      // moment last shown. Cross-fades are not recorded, so playback shows a state change as a
      // cut.
      layers_[li]->time = t;
      layers_[li]->fromState = -1;
    }
  }
  WritePose();
}

// Layers are written in order, so on a shared channel a later layer goes over what an earlier one
// just wrote.
void Animator::WritePose() {
  for (int li = 0; li < LayerCount(); ++li) {
    const AnimatorLayer& l = controller.layers[li];
    const LayerRun& run = *layers_[li];
    float weight = std::clamp(l.weight, 0.f, 1.f);
    if (run.state < 0 || weight <= 0) continue;
    auto clipTime = [&](int state, float t) {
      float length = StateLength(l, state);
      if (StateLoops(l, state)) {
        // fmod keeps the sign, so a loop played backwards needs the shift: -0.3 in a 1 s clip
        // becomes 0.7.
        float m = std::fmod(t, length);
        return m < 0 ? m + length : m;
      }
      return std::clamp(t, 0.f, length);
    };
    int clip = ClipIndex(l.states[run.state].clip);
    if (clip < 0) continue;
    float t = clipTime(run.state, run.time);
    const std::vector<Binding>& now = BindingsOf(clip).bindings;
    const std::vector<Binding>* from = nullptr;
    float ft = 0, blend = 1;
    if (run.fromState >= 0 && run.fadeDuration > 0) {
      int fc = ClipIndex(l.states[run.fromState].clip);
      // Two states on the same clip are not blended.
      if (fc >= 0 && fc != clip) {
        from = &BindingsOf(fc).bindings;
        ft = clipTime(run.fromState, run.fromTime);
        blend = std::clamp(run.fade / run.fadeDuration, 0.f, 1.f);
      }
    }
    for (const Binding& b : now) {
      Thing* thing = FindThing(b.thing);
      if (!thing) continue;
      float v = b.curve->Evaluate(t);
      if (from && b.target != Target::Active) {
        // Only channels of the entered clip are written. One that the old clip lacks takes its new
        // value at once, and one that only the old clip has keeps its last value. With 2 fading to
        // 6 at blend 0.25, the result is 3.
        auto it = std::find(from->begin(), from->end(), b);
        if (it != from->end()) v = it->curve->Evaluate(ft) + (v - it->curve->Evaluate(ft)) * blend;
      }
      if (weight < 1 && b.target != Target::Active) {
        // The base is the value there now: 0 there, 8 from the clip and a weight of 0.25 give 2.
        // Activity cannot be mixed and is written in full.
        float base = ReadChannel(thing, b.target, b.field, b.declaring, b.channel);
        v = base + (v - base) * weight;
      }
      WriteChannel(thing, b.target, b.field, b.declaring, b.channel, v);
    }
  }
}

// ---- playing ----

void Animator::Play(std::string state, int layer, float normalizedTime) {
  if (!built_) Build();
  bool found = false;
  for (int li = 0; li < LayerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    const AnimatorLayer& l = controller.layers[li];
    for (size_t si = 0; si < l.states.size(); ++si) {
      if (l.states[si].name != state) continue;
      found = true;
      int s = static_cast<int>(si);
      LayerRun& run = *layers_[li];
      // NaN stands for "no time given": a state already playing is left alone, so calling this
      // every frame does not restart it.
      if (std::isnan(normalizedTime)) {
        if (run.state != s) EnterState(li, s, 0, nullptr);
      } else {
        // Normalised time is scaled by the state's length, so 0.5 of a 2 s state is 1 s.
        float seconds = normalizedTime * StateLength(l, s);
        if (run.state != s) {
          EnterState(li, s, seconds, nullptr);
        } else {
          layers_[li]->time = seconds;  // a jump: the events it skips do not fire
          layers_[li]->fromState = -1;
        }
      }
      break;
    }
  }
  if (!found)
    log::Warning("{}: has no state \"{}\"{}", Path(), state,
                 layer >= 0 ? fmt::format(" on layer {}", layer) : "");
}

// States of one name may differ in length between layers, so the seconds are converted per layer:
// 0.5 s is 0.25 of a 2 s state but 0.5 of a 1 s state.
void Animator::PlayInFixedTime(std::string state, int layer, float seconds) {
  if (!built_) Build();
  for (int li = 0; li < LayerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    const AnimatorLayer& l = controller.layers[li];
    for (size_t si = 0; si < l.states.size(); ++si)
      if (l.states[si].name == state) Play(state, li, seconds / StateLength(l, static_cast<int>(si)));
  }
}

// Moves the time within the current state and ends any cross-fade. No behaviour is told, no event
// in between fires, and the pose follows at the next step.
void Animator::JumpToNormalizedTime(float normalizedTime, int layer) {
  if (!built_) Build();
  for (int li = 0; li < LayerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    LayerRun& run = *layers_[li];
    if (run.state < 0) continue;
    run.time = normalizedTime * StateLength(controller.layers[li], run.state);
    run.fromState = -1;
  }
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= LayerCount() || layers_[layer]->state < 0) return 0;
  return layers_[layer]->time / StateLength(controller.layers[layer], layers_[layer]->state);
}

std::string_view Animator::CurrentStateName(int layer) const {
  if (layer < 0 || layer >= LayerCount() || layers_[layer]->state < 0) return {};
  return controller.layers[layer].states[layers_[layer]->state].name;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[layer]->fromState >= 0;
}

// A behaviour added to the state now playing is not told of it; it first hears of the next exit or
// entry.
void Animator::AddBehaviour(int layer, std::string_view state, std::shared_ptr<StateBehaviour> behaviour) {
  if (!built_) Build();
  if (layer < 0 || layer >= LayerCount()) return;
  const AnimatorLayer& l = controller.layers[layer];
  for (size_t si = 0; si < l.states.size(); ++si)
    if (l.states[si].name == state) {
      layers_[layer]->behaviours[si].push_back(std::move(behaviour));
      return;
    }
  log::Warning("{}: has no state \"{}\" for a behaviour", Path(), state);
}

// ---- recording ----

void Animator::StartRecording() {
  recording_ = true;
  recordClock_ = 0;
  recording_frames_.clear();
  // The situation before any step is frame 0, so playback can go back to the very start.
  Snapshot snap{0, {}};
  for (auto& run : layers_) snap.layers.push_back({run->state, run->time});
  recording_frames_.push_back(std::move(snap));
}
// The frames are kept for playback; the next StartRecording clears them.
void Animator::StopRecording() { recording_ = false; }
void Animator::StartPlayback() {
  recording_ = false;
  playingBack_ = true;
}
void Animator::StopPlayback() { playingBack_ = false; }

// Runs the animator ahead by the given seconds within this call and ends in playback, showing the
// start. Parameters are the real ones: triggers used up on the way stay used up.
void Animator::Record(float seconds) {
  if (!built_) Build();
  // Needed first, as Step in playback would only sample and nothing would be recorded.
  playingBack_ = false;
  StartRecording();
  quiet_ = true;
  constexpr float kStep = 1.f / 60.f;
  // The last step is cut to fit: 0.04 s takes two steps of 1/60 s and one of about 0.0067 s. The
  // small margin avoids an extra, almost empty step from rounding.
  for (float t = 0; t < seconds - 1e-6f; t += kStep) Step(std::min(kStep, seconds - t));
  quiet_ = false;
  recording_ = false;
  playbackTime = RecorderStartTime();
  StartPlayback();
  Sample();
}

void Animator::SetPlaybackTime(float seconds) {
  playbackTime = seconds;
  // Outside playback the time is only stored, and the pose is left alone.
  if (playingBack_) Sample();
}

void Animator::SetPlaybackFraction(float fraction) {
  float start = RecorderStartTime(), stop = RecorderStopTime();
  if (stop < start) return;  // nothing recorded
  // On a 3 s recording 0.5 goes to 1.5 s; fractions beyond 0 and 1 stop at the ends.
  SetPlaybackTime(start + (stop - start) * std::clamp(fraction, 0.f, 1.f));
}
// A recording always begins at 0, the frame that StartRecording takes; -1 tells that there are no
// frames.
float Animator::RecorderStartTime() const { return recording_frames_.empty() ? -1 : 0; }
float Animator::RecorderStopTime() const {
  return recording_frames_.empty() ? -1 : recording_frames_.back().time;
}

// ---- registration ----

KAVEL_RECORD(AnimatorParameter) {
  FIELD(name);
  FIELD(type);
  FIELD(defaultValue);
}
KAVEL_RECORD(AnimatorCondition) {
  FIELD(parameter);
  FIELD(mode);
  FIELD(threshold);
}
KAVEL_RECORD(AnimatorTransition) {
  FIELD(to);
  FIELD(hasExitTime);
  FIELD(exitTime);
  FIELD(duration);
  FIELD(conditions);
}
KAVEL_RECORD(AnimatorState) {
  FIELD(name);
  FIELD(clip);
  FIELD(speed);
  FIELD(speedParameter);
  FIELD(loop);
  FIELD(behaviours);
  FIELD(transitions);
}
KAVEL_RECORD(AnimatorLayer) {
  FIELD(name);
  FIELD(weight);
  FIELD(defaultState);
  FIELD(states);
  FIELD(anyState);
}
// The records refer to each other by name: a state to a clip of the controller, a transition to a
// state of its own layer, a condition to a parameter. A renamed entry must be renamed wherever it
// is mentioned.
KAVEL_RECORD(AnimatorController) {
  FIELD(parameters);
  FIELD(clips);
  FIELD(layers);
}

KAVEL_COMPONENT(Animator) {
  FIELD(controller);
  FIELD(speed);
  OPERATION(SetBool);
  OPERATION(SetInteger);
  OPERATION(SetFloat);
  OPERATION(SetTrigger);
  OPERATION(ResetTrigger);
  OPERATION_AS(Play, void(std::string, int, float));
  OPERATION(JumpToNormalizedTime);
  OPERATION(StartRecording);
  OPERATION(StopRecording);
  OPERATION(Record);
  OPERATION(StartPlayback);
  OPERATION(StopPlayback);
  OPERATION(SetPlaybackTime);
  OPERATION(SetPlaybackFraction);
}

}  // namespace kavel
