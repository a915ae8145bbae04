/*
 * Owns the scenes, systems and update lists of the one running App and advances them a frame at a
 * time. Systems come from factories registered beforehand and are built in the constructor.
 * Components enter the update lists through Register and leave through Unregister, which only
 * blanks their slot so that a pass in progress keeps its indices; RunList compacts afterwards.
 * Frame sets the clock, runs the fixed steps, then updates, late updates, drawing and end-of-frame
 * work in a set order. Queued destruction comes last, so queued objects stay in place through the
 * phases before it.
 */
#include "engine/scene/app.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app_static.h"
#include "engine/scene/log.h"
#include "engine/scene/routine_scheduler.h"

namespace kavel {

namespace {

struct SystemFactory {
  std::type_index type;
  int order;
  std::function<std::unique_ptr<System>()> make;
};
std::vector<SystemFactory>& Factories() {
  // A function-local static is built on first use, so factories can be registered during static
  // initialisation whatever the order of the source files.
  static std::vector<SystemFactory> f;
  return f;
}
constexpr int kMaxFixedSteps = 17;  // a third of a second of physics per frame at most
// Bounds a chain in which each destruction queues another; what is left after eight passes stays
// queued for the next flush.
constexpr int kMaxDestroyPasses = 8;
}  // namespace

namespace detail {
bool AddSystemFactory(std::type_index type, int order, std::function<std::unique_ptr<System>()> make) {
  Factories().push_back({type, order, std::move(make)});
  return true;
}
}  // namespace detail

// ---- random ----

namespace {
// Advances x through the reference, so repeated calls with the same variable give successive
// values.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must lie within 1 to 63: at 0 the right shift would be by 64, which is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  // The generator would stay at zero forever from an all-zero state. Successive SplitMix results
  // differ from one another, so at most one of these words can be zero, even for seed 0.
  for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::Next() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

// max is excluded: Range(0, 3) gives 0, 1 or 2. An empty or reversed range gives min without
// drawing a number, so the sequence does not advance.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits first, as the distance between two ints can exceed what an int holds.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Range(float min, float max) {
  constexpr float kTop = 16777215.f;  // 2^24 - 1, so that both ends can be drawn
  // The top 24 bits are kept because a float holds every integer of that size exactly.
  float u = static_cast<float>(Next() >> 40) / kTop;
  return min + (max - min) * u;
}

glm::vec2 Random::InsideUnitCircle() {
  float angle = Range(0.f, 6.2831853f);
  // The square root spreads points evenly over the area: a value of 0.25 gives radius 0.5, and the
  // disc of that radius holds a quarter of the circle's area. Without it they would crowd the
  // centre.
  float r = std::sqrt(Value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

// ---- app ----

App::App() {
  if (current_) {
    std::fprintf(stderr, "error: a second App was made while one exists\n");
    std::abort();
  }
  ResetAppStatics();
  current_ = this;
  scheduler_ = std::make_unique<Scheduler>();
  random_.Seed(1);
  scenes_.push_back(std::make_unique<Scene>("(templates)", -1));
  templates_ = scenes_.back().get();
  // Marked as not loaded so that searches and ForEachObject pass over the templates, and
  // SetActiveScene refuses this scene.
  templates_->loaded_ = false;
  activeScene_ = CreateScene("Main", 0);

  auto factories = Factories();
  // Sorts a copy, leaving the registry as it was for a later App. Systems of equal order keep
  // their registration order, and this order also holds within each phase.
  std::stable_sort(factories.begin(), factories.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& f : factories) {
    auto system = f.make();
    system->app_ = this;
    for (Phase p : system->Phases()) byPhase_[static_cast<int>(p)].push_back(system.get());
    systemsByType_[f.type] = system.get();
    systems_.push_back(std::move(system));
  }
  // Waits until every system exists and is listed by type, so that one can look up another here
  // whatever their order.
  for (auto& s : systems_) s->Started();
}

App::~App() {
  // Objects first, so that their components can still reach the systems while they are torn down.
  for (auto& scene : scenes_) {
    // Hides the scene from searches while its objects are being torn down.
    scene->loaded_ = false;
    while (!scene->roots_.empty()) Object::DestroyImmediate(scene->roots_.back());
  }
  scheduler_->Clear();
  // These two tables hold plain pointers into systems_, so they are emptied before the systems go.
  // The systems are then destroyed last made first.
  for (auto& list : byPhase_) list.clear();
  systemsByType_.clear();
  while (!systems_.empty()) systems_.pop_back();
  scenes_.clear();
  // Cleared only after the scenes and systems are gone, so their destructors still find a current
  // App.
  current_ = nullptr;
  ResetAppStatics();
}

void App::NoApp() {
  std::fprintf(stderr, "error: no App is running\n");
  std::abort();
}

size_t App::RoutineCount() const { return scheduler_->Count(); }

Scene* App::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  return scenes_.back().get();
}

void App::SetActiveScene(Scene* scene) {
  if (scene && scene->loaded_) activeScene_ = scene;
}

Scene* App::PersistentScene() {
  if (!persistentScene_) persistentScene_ = CreateScene("(persistent)", -1);
  return persistentScene_;
}

void App::MoveToPersistent(Object* root) {
  if (!root) return;
  // Only a root can move between scenes. This comes before the scene test, so a child already in
  // the persistent scene still becomes a root.
  if (root->Parent()) root->SetParent(nullptr, true);
  Scene* target = PersistentScene();
  if (root->GetScene() == target) return;
  root->DetachFromParent();
  root->AttachTo(nullptr, target);
}

void App::CloseScene(Scene* scene) {
  if (!scene || scene == templates_ || scene == persistentScene_) return;
  HierarchyChanged();
  while (!scene->roots_.empty()) Object::DestroyImmediate(scene->roots_.back());
  scene->loaded_ = false;
  // The active pointer must leave this scene before it is erased below. The first other loaded
  // scene takes over, leaving out the persistent one and the templates.
  if (activeScene_ == scene) {
    activeScene_ = nullptr;
    for (auto& s : scenes_)
      if (s->loaded_ && s.get() != persistentScene_ && s.get() != templates_ && s.get() != scene) {
        activeScene_ = s.get();
        break;
      }
  }
  std::erase_if(scenes_, [scene](auto& s) { return s.get() == scene; });
  // Closing the last ordinary scene makes an empty one, so there is still an active scene
  // afterwards.
  if (!activeScene_) activeScene_ = CreateScene("Main", -1);
}

Scene* App::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->loaded_ && s->Name() == name) return s.get();
  return nullptr;
}

void App::ForEachObject(const std::function<void(Object&)>& fn, bool includeInactive) const {
  // Visits a parent before its children. The lambda takes itself as a parameter because it cannot
  // name itself, and an inactive object ends its whole branch when inactive ones are left out.
  auto walk = [&](auto& self, Object& o) -> void {
    if (o.destroyedNow_) return;
    if (!includeInactive && !o.activeInHierarchy_) return;
    fn(o);
    // Indexed, with the size read again each turn, so fn may add children without invalidating the
    // loop.
    for (size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  for (auto& s : scenes_) {
    if (!s->loaded_) continue;
    for (size_t i = 0; i < s->roots_.size(); ++i) walk(walk, *s->roots_[i]);
  }
}

size_t App::ObjectCount() const {
  size_t n = 0;
  ForEachObject([&](Object&) { ++n; });
  return n;
}

Object* App::FindObject(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  Object* found = nullptr;
  // "Ship/Gun/Barrel" looks for active roots named "Ship" and asks each for "Gun/Barrel". A root
  // without an active match does not end the search, as another may share its name.
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (auto& s : scenes_) {
      if (!s->loaded_ || found) continue;
      for (Object* r : s->roots_) {
        if (r->Name() != rootName || !r->activeInHierarchy_) continue;
        Object* o = r->Find(nameOrPath.substr(slash + 1));
        if (o && o->activeInHierarchy_) {
          found = o;
          break;
        }
      }
    }
    return found;
  }
  ForEachObject(
      [&](Object& o) {
        // The walk cannot be stopped early, so the test on found keeps the first match while the
        // rest are passed over.
        if (!found && o.Name() == nameOrPath) found = &o;
      },
      false);
  return found;
}

Object* App::FindWithTag(std::string_view tag) const {
  Object* found = nullptr;
  ForEachObject(
      [&](Object& o) {
        if (!found && o.CompareTag(tag)) found = &o;
      },
      false);
  return found;
}

std::vector<Object*> App::FindObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  ForEachObject(
      [&](Object& o) {
        if (o.CompareTag(tag)) out.push_back(&o);
      },
      false);
  return out;
}

// ---- update lists ----

void App::Register(Component* c) {
  // A set bit marks a hook the type leaves at its default, which needs no calls. A slot of -1
  // means not listed, so registering twice adds nothing.
  unsigned defaults = c->type_->defaultHooks;
  auto add = [c](UpdateList& list, int Component::*slot) {
    c->*slot = static_cast<int>(list.items.size());
    list.items.push_back(c);
  };
  if (!(defaults & kHookUpdate) && c->updateSlot_ < 0) add(update_, &Component::updateSlot_);
  if (!(defaults & kHookLateUpdate) && c->lateSlot_ < 0) add(late_, &Component::lateSlot_);
  if (!(defaults & kHookFixedUpdate) && c->fixedSlot_ < 0) add(fixed_, &Component::fixedSlot_);
}

void App::Unregister(Component* c) {
  auto drop = [c](UpdateList& list, int Component::*slot) {
    if (c->*slot < 0) return;
    // Erasing here would shift later components away from their stored slots and upset a pass that
    // is running. The blank is skipped until Compact removes it.
    list.items[c->*slot] = nullptr;
    list.dirty = true;
    c->*slot = -1;
  };
  drop(update_, &Component::updateSlot_);
  drop(late_, &Component::lateSlot_);
  drop(fixed_, &Component::fixedSlot_);
}

void App::QueueStart(Component* c) {
  c->startQueued_ = true;
  pendingStart_.emplace_back(c);
}

void App::RunPendingStarts() {
  // Starts may enable more components; those start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    // The entry's pointer is taken out before Start, which may grow the vector and move its
    // entries.
    Component* c = pendingStart_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->IsActiveAndEnabled()) continue;  // queued again when next enabled
    // Set before the call, so a Start that throws is logged and not tried again.
    c->started_ = true;
    try {
      c->Start();
    } catch (const std::exception& e) {
      log::Error("{}: Start failed: {}", c->Path(), e.what());
    }
  }
  pendingStart_.clear();
}

void App::RunList(UpdateList& list, unsigned hook, int Component::*slot) {
  void (Component::*call)() = hook == kHookUpdate       ? &Component::Update
                              : hook == kHookLateUpdate ? &Component::LateUpdate
                                                        : &Component::FixedUpdate;
  // Components enabled during the pass wait for the next one.
  size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    try {
      (c->*call)();
    } catch (const std::exception& e) {
      // A component that left the list during its own call may no longer exist, so its path is
      // read only while its slot still holds it.
      if (list.items[i] == c) log::Error("{}: {}", c->Path(), e.what());
    }
    // Still there (not disabled or destroyed by its own call) but a default hook: stop calling it.
    if (list.items[i] == c && (c->type_->defaultHooks & hook)) {
      list.items[i] = nullptr;
      c->*slot = -1;
      list.dirty = true;
    }
  }
  if (list.dirty) Compact(list, slot);
}

// Closes the gaps and keeps the order: A, blank, B becomes A, B, and B's slot goes from 2 to 1.
// The write position never passes the read position, so no unread entry is lost.
void App::Compact(UpdateList& list, int Component::*slot) {
  size_t w = 0;
  for (size_t r = 0; r < list.items.size(); ++r) {
    Component* c = list.items[r];
    if (!c) continue;
    c->*slot = static_cast<int>(w);
    list.items[w++] = c;
  }
  list.items.resize(w);
  list.dirty = false;
}

void App::RunSystems(Phase phase) {
  for (System* s : byPhase_[static_cast<int>(phase)]) {
    // Caught per system, so a failure in one does not keep the others from running in this phase.
    try {
      s->Run(phase);
    } catch (const std::exception& e) {
      log::Error("{}", e.what());
    }
  }
}

void App::QueueDestroy(Object* o) { destroyObjects_.emplace_back(o); }
void App::QueueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

void App::FlushDestroys() {
  for (int pass = 0; pass < kMaxDestroyPasses && (!destroyObjects_.empty() || !destroyComponents_.empty());
       ++pass) {
    // Taken into locals because destroying may queue more; those additions land in the emptied
    // members and are handled by the next pass.
    auto components = std::move(destroyComponents_);
    auto objects = std::move(destroyObjects_);
    destroyComponents_.clear();
    destroyObjects_.clear();
    for (auto& c : components) Object::DestroyImmediate(c.get());
    for (auto& o : objects) Object::DestroyImmediate(o.get());
  }
}

// ---- the frame ----

void App::Frame(double realDelta) {
  using detail::WaitKind;
  Clock& c = clock_;
  // A long stall counts as maximumDeltaTime at most and a negative delta as 0. Unscaled time
  // advances by this clamped value too, so it can fall behind the real clock.
  float dt = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(c.maximumDeltaTime)));
  c.unscaledDeltaTime = dt;
  c.deltaTime = dt * c.timeScale;
  c.unscaledTime += dt;
  c.time += c.deltaTime;
  ++c.frameCount;

  RunSystems(Phase::Loads);
  RunSystems(Phase::Input);

  fixedAccumulator_ += c.deltaTime;
  int steps = 0;
  const float frameDelta = c.deltaTime;
  // With steps of 0.02, a delta of 0.05 runs two and carries 0.01 into the next frame. The small
  // tolerance keeps rounding from putting off a step that is due.
  while (fixedAccumulator_ >= c.fixedDeltaTime - 1e-7 && steps < kMaxFixedSteps) {
    fixedAccumulator_ -= c.fixedDeltaTime;
    c.fixedTime += c.fixedDeltaTime;
    // Code run inside a step reads the step length as deltaTime; the frame's own value is put back
    // after the loop.
    c.deltaTime = c.fixedDeltaTime;
    c.inFixedStep = true;
    RunPendingStarts();
    RunList(fixed_, kHookFixedUpdate, &Component::fixedSlot_);
    RunSystems(Phase::FixedStep);
    scheduler_->Resume(Scheduler::Bit(WaitKind::FixedStep));
    c.inFixedStep = false;
    ++steps;
  }
  // At the cap, the backlog is cut to one step at most. Otherwise slow frames would pile up debt
  // and every later frame would run the full number of steps.
  if (steps == kMaxFixedSteps) fixedAccumulator_ = std::min<double>(fixedAccumulator_, c.fixedDeltaTime);
  c.deltaTime = frameDelta;

  RunPendingStarts();
  RunList(update_, kHookUpdate, &Component::updateSlot_);
  RunSystems(Phase::Update);
  // Routines waiting on a frame or a time resume after Update and before the late updates, so what
  // they move is in place for LateUpdate and the cameras.
  scheduler_->Resume(Scheduler::Bit(WaitKind::Frame) | Scheduler::Bit(WaitKind::GameTime) |
                     Scheduler::Bit(WaitKind::RealTime));
  RunSystems(Phase::Tweens);
  RunSystems(Phase::Animators);
  RunList(late_, kHookLateUpdate, &Component::lateSlot_);
  RunSystems(Phase::LateUpdate);
  RunSystems(Phase::Cameras);
  RunSystems(Phase::Layout);
  RunSystems(Phase::Draw);
  scheduler_->Resume(Scheduler::Bit(WaitKind::EndOfFrame));
  RunSystems(Phase::EndOfFrame);
  FlushDestroys();
}

}  // namespace kavel
