#pragma once
// The base of every component. Components are made by Object::AddComponent or by stage data, and live
// until their object or they themselves are destroyed.
#include <string>

#include "engine/scene/routine.h"
#include "engine/scene/thing.h"
#include "engine/scene/type.h"

namespace kavel {

class Object;
class Transform;

class Component : public Thing {
 public:
  ~Component() override;

  Object& object() const { return *object_; }
  Transform& transform() const;  // inline, in object_impl.h
  /// The object's name.
  const std::string& Name() const;
  const TypeInfo& Type() const { return *type_; }
  std::string Path() const override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object that is active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  /// Whether Awake has run. A component that never woke hears nothing, not even its destruction.
  bool Awoken() const { return awoken_; }

  /// Runs the routine at once up to its first wait. It stops when the object is deactivated or destroyed
  /// (not when only this component is disabled), or through the handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void OnDestroy() {}
  // The frame loop stops calling these for a type that leaves them at their defaults.
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();

 private:
  friend class Object;
  friend class App;
  friend class Scheduler;
  template <class T, class E>
  friend struct FieldTraits;

  void DoEnable();
  void DoDisable();

  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;  ///< OnEnable was called and OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;   ///< marked for destruction
  bool destroying_ = false;  ///< being torn down now
  int updateSlot_ = -1, lateSlot_ = -1, fixedSlot_ = -1;
};

enum Hook : unsigned { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };

}  // namespace kavel
