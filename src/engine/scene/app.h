#pragma once
// The App runs frames. A frame: load completions and sound markers, input, physics steps (50 a second,
// catch-up capped) with their contacts, updates, routines, tweens, animators, late updates, cameras,
// layout, drawing, end-of-frame routines, deferred destruction.
//
// Engine folders plug into the frame as Systems. Every App makes a fresh set of them, so that a test can
// start the game anew in one process.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace kavel {

enum class Phase {
  Loads,      ///< load completions and sound markers
  Input,      ///< fingers and keys
  FixedStep,  ///< runs once per physics step, after the components' FixedUpdate
  Update,     ///< after the components' Update
  Tweens,
  Animators,
  LateUpdate,  ///< after the components' LateUpdate
  Cameras,
  Layout,
  Draw,
  EndOfFrame,  ///< after end-of-frame routines, before deferred destruction
  Count
};

class App;
class Scheduler;

/// A part of the engine that runs in some phases of every frame.
class System {
 public:
  virtual ~System() = default;
  virtual void Run(Phase phase) {}
  /// Called once every System of the App exists (they may look each other up here).
  virtual void Started() {}
  /// The phases this system runs in.
  virtual std::vector<Phase> Phases() const { return {}; }
  App& app() const { return *app_; }

 private:
  friend class App;
  App* app_ = nullptr;
};

/// Registers a System type that every App makes. Order within a phase follows `order`.
#define KAVEL_SYSTEM(T, ORDER)                                                                               \
  [[maybe_unused]] static const bool KAVEL_DETAIL_CAT(kavel_system_, T) = ::kavel::detail::AddSystemFactory( \
      typeid(T), ORDER, [] { return std::unique_ptr<::kavel::System>(new T()); })

namespace detail {
bool AddSystemFactory(std::type_index type, int order, std::function<std::unique_ptr<System>()> make);
}

/// The frame clock. Game time is scaled; real time is not.
struct Clock {
  double time = 0;          ///< seconds of scaled game time since the App started
  double unscaledTime = 0;  ///< seconds of real time since the App started
  float deltaTime = 0;      ///< scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  ///< one physics step: 50 a second
  double fixedTime = 0;
  float maximumDeltaTime = 1.f / 3.f;  ///< longer frames count as this long (physics catch-up cap)
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

/// One seeded random source for the whole game.
class Random {
 public:
  void Seed(uint64_t seed);
  /// An integer in [min, max): the upper end is left out (min when max <= min).
  int Range(int min, int max);
  /// A float in [min, max]: both ends included.
  float Range(float min, float max);
  float Value() { return Range(0.f, 1.f); }
  glm::vec2 InsideUnitCircle();
  uint64_t Next();

 private:
  uint64_t s_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
};

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// The App that is running (there is one at a time).
  static App& Current() {
    if (!current_) NoApp();
    return *current_;
  }
  static bool Exists() { return current_ != nullptr; }

  /// Runs one frame of `realDelta` seconds.
  void Frame(double realDelta);

  Clock& clock() { return clock_; }
  Random& random() { return random_; }

  // Scenes.
  Scene* CreateScene(std::string name, int buildIndex = -1);
  Scene* ActiveScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene);
  /// The scene of objects that survive scene changes.
  Scene* PersistentScene();
  void MoveToPersistent(Object* root);
  /// Destroys the scene's objects and closes it.
  void CloseScene(Scene* scene);
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  Scene* FindScene(std::string_view name) const;

  // Searches over every open scene.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  /// The first active object of that name, or at that path ("Parent/Child").
  Object* FindObject(std::string_view nameOrPath) const;
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;
  void ForEachObject(const std::function<void(Object&)>& fn, bool includeInactive = true) const;
  size_t ObjectCount() const;

  // Systems.
  template <class T>
  T* Get() const {
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Runs the queued Starts (the frame does this before fixed steps and before updates).
  void RunPendingStarts();
  /// Asks the frame loop to end (Quit); the platform layer reads it.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  Scheduler& scheduler() { return *scheduler_; }
  /// Changes whenever objects are added, removed, moved, activated or deactivated, or components added,
  /// removed, enabled or disabled. Systems that walk the scene (drawing) keep what they found until it
  /// changes.
  uint64_t HierarchyVersion() const { return hierarchyVersion_; }
  static void HierarchyChanged() {
    if (current_) ++current_->hierarchyVersion_;
  }
  /// How many routines are running (for leak checks).
  size_t RoutineCount() const;

 private:
  friend class Object;
  friend class Component;
  struct UpdateList {
    std::vector<Component*> items;
    bool dirty = false;
  };
  void Register(Component* c);
  void Unregister(Component* c);
  void QueueStart(Component* c);
  void QueueDestroy(Object* o);
  void QueueDestroy(Component* c);
  void RunList(UpdateList& list, unsigned hook, int Component::*slot);
  void Compact(UpdateList& list, int Component::*slot);
  void RunSystems(Phase phase);
  void FlushDestroys();

  [[noreturn]] static void NoApp();
  static inline App* current_ = nullptr;

  Clock clock_;
  Random random_;
  uint64_t hierarchyVersion_ = 1;
  std::unique_ptr<Scheduler> scheduler_;
  Scene* templates_ = nullptr;  ///< holds stored templates; never loaded, so nothing in it is active
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  UpdateList update_, late_, fixed_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<System*> byPhase_[static_cast<int>(Phase::Count)];
  std::unordered_map<std::type_index, System*> systemsByType_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
};

/// The running App's clock, for brevity in components.
namespace clock {
inline float DeltaTime() { return App::Current().clock().deltaTime; }
inline float UnscaledDeltaTime() { return App::Current().clock().unscaledDeltaTime; }
inline double Time() { return App::Current().clock().time; }
inline double UnscaledTime() { return App::Current().clock().unscaledTime; }
inline uint64_t FrameCount() { return App::Current().clock().frameCount; }
}  // namespace clock

inline Random& random() { return App::Current().random(); }

template <class T>
std::vector<T*> App::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  ForEachObject(
      [&](Object& o) {
        for (T* t : o.GetComponents<T>()) {
          if (!includeInactive) {
            auto* c = dynamic_cast<Component*>(t);
            if (c && !c->IsActiveAndEnabled()) continue;
          }
          out.push_back(t);
        }
      },
      includeInactive);
  return out;
}

template <class T>
T* App::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject(
      [&](Object& o) {
        if (found) return;
        for (T* t : o.GetComponents<T>()) {
          auto* c = dynamic_cast<Component*>(t);
          if (!includeInactive && c && !c->IsActiveAndEnabled()) continue;
          found = t;
          return;
        }
      },
      includeInactive);
  return found;
}

}  // namespace kavel
