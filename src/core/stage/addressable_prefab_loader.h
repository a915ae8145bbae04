#pragma once
// The stage loader, on the object of the state that shows its stage. Enabling it makes that stage the
// active one: a copy that the previous stage preloaded into the exit cache, or else a copy that it loads
// and waits for. It then wires the stage to its state machines, restores the saved state of the machines
// inside it, destroys the stage the player came from and reports "scene_loaded".
//
// The exit cache lives here: inactive stage copies keyed by the preloading stage's object name, "_" and the
// name of the exit to enter by. The loader owns them: it activates one and destroys the others.
#include <map>
#include <memory>
#include <string>

#include "core/progress/persistent_state_machine.h"
#include "core/stage/stage_controller.h"
#include "engine/data/template.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class PersistentStateMachine;
class StageController;

class AddressablePrefabLoader : public Component {
 public:
  TemplateRef prefabAssetReference;   ///< the stage this loader shows
  bool UsePreloader = false;          ///< the stage comes only from the exit cache
  Ref<PersistentStateMachine> myPsm;  ///< the machine whose state holds the loader; nearest above if empty
  Ref<PersistentStateMachine> musicPsm;
  Ref<PersistentStateMachine> gameStatePsm;  ///< the outermost machine above when empty (after enabling)
  Ref<StageController> _lastActiveStageController;

  using Cache = std::map<std::string, Ref<Object>>;
  static Cache& CachedExitDestinations() { return *cachedExitDestinations; }
  static StageController* OldScene() { return oldScene->get(); }
  static void SetOldScene(StageController* stage) { *oldScene = Ref<StageController>(stage); }
  /// Destroys every cached copy but `keep` at once, then empties the cache.
  static void ResetCacheKeeping(Object* keep);
  /// A copy of the template, made while the template is inactive so that nothing in it wakes.
  static Object* InactiveCopy(const Template& stage);

  void SetSkippedTo(bool value);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DirectLoaded(std::shared_ptr<Template> stage);
  void LoadStage(bool force);
  void Wire(StageController& stage);
  /// Activates the copy, restores its machines and destroys the stage it was entered from.
  void Activate(Object& copy, StageController& stage);

  static inline AppStatic<Cache> cachedExitDestinations{Cache()};
  static inline AppStatic<Ref<StageController>> oldScene{Ref<StageController>()};
};

/// Opens the configured start scenes, additively, when it starts.
class Initial_Loader : public Component {
 public:
  std::vector<std::string> InitialScenes;  ///< scene names, in the order they are opened

 protected:
  void Start() override;
};

}  // namespace kavel
