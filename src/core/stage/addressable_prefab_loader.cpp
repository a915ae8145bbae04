/*
 * Enabling a loader shows its stage by one of three paths: a direct asynchronous load when a
 * run-wide request is set, a copy from the exit cache, or a load that finishes within the call.
 * Each path empties the cache, keeping its own copy alive, and hands the state machines to the
 * stage before switching it on, so that the stage wakes already wired. The cached and the waiting
 * path end in Activate, which also restores saved states and destroys the stage left behind.
 */
#include "core/stage/addressable_prefab_loader.h"

#include "core/progress/persistent_state_machine.h"
#include "core/stage/stage_controller.h"
#include "engine/data/assets.h"
#include "engine/data/inactive_copy.h"
#include "engine/data/scenes.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/ui/image.h"

namespace kavel {

namespace {
/// Machines at or above `o`, nearest first.
std::vector<PersistentStateMachine*> MachinesAbove(Object* o) {
  std::vector<PersistentStateMachine*> out;
  // The walk starts at the object itself, so a machine beside the loader counts as the nearest. A
  // null object gives an empty list.
  for (; o; o = o->Parent())
    for (auto* m : o->GetComponents<PersistentStateMachine>()) out.push_back(m);
  return out;
}
}  // namespace

void AddressablePrefabLoader::ResetCacheKeeping(Object* keep) {
  Cache& cache = *cachedExitDestinations;
  // Taken out first: destroying a copy must not find the map half emptied.
  Cache taken = std::move(cache);
  // A moved-from map is valid but not guaranteed to be empty, hence the explicit clear.
  cache.clear();
  for (auto& [key, ref] : taken) {
    Object* copy = ref.get();
    // Copies that are already gone are skipped. The kept copy loses its cache entry like the
    // others, so the caller must already hold it.
    if (!copy || copy == keep) continue;
    log::Info("Cache Cleanup destroying {}", copy->Name());
    Object::DestroyImmediate(copy);
  }
}

Object* AddressablePrefabLoader::InactiveCopy(const Template& stage) {
  Object* copy = InstantiateInactive(stage);
  if (!copy) return nullptr;
  // OnEnable compares this key with its own reference before it shows a cached copy.
  if (auto* controller = copy->GetComponent<StageController>()) controller->templateKey = stage.Key();
  // Its canvas names its sprites by key: they load now, in the background, not as the stage shows.
  ui::PrefetchSprites(*copy);
  return copy;
}

// The request lasts until the next loader is enabled, which clears it and loads directly.
void AddressablePrefabLoader::SetSkippedTo(bool value) { StageController::SkippedTo() = value; }

void AddressablePrefabLoader::OnEnable() {
  StageController::ShowHourGlass();
  if (!_lastActiveStageController)
    _lastActiveStageController = Ref<StageController>(App::Current().FindObjectOfType<StageController>());
  // Settled before any path runs, because Wire passes myPsm on to the stage.
  if (!myPsm) {
    auto above = MachinesAbove(&object());
    if (!above.empty()) myPsm = Ref<PersistentStateMachine>(above.front());
  }

  if (StageController::CheatModeLoader() || StageController::SkippedTo()) {
    StageController::ShowHourGlass();
    // Both requests are used up here, before the load ends. DebugOptions::RunFromSavedState reads
    // CheatModeLoader right after changing state, and a cleared flag tells it that a loader took
    // the request.
    StageController::CheatModeLoader() = false;
    StageController::SkippedTo() = false;
    log::Info("Debug mode active so doing special loading");
    prefabAssetReference.LoadAsync(this, [this](std::shared_ptr<Template> t) { DirectLoaded(std::move(t)); });
    return;
  }

  Cache& cache = *cachedExitDestinations;
  if (!cache.empty()) {
    StageController* current = _lastActiveStageController.get();
    const std::string& trigger = StageController::LastTrigger();
    Object* copy = nullptr;
    // With no active stage (after a return to the menu) there is no key to look under.
    if (current) {
      // A stage object named Meadow left by the trigger East looks under "Meadow_East". The
      // preloading side must build its keys the same way, or the copy is not found.
      std::string key = current->Name() + "_" + trigger;
      log::Info("Looking for a cached version of the next scene For exit: {}", key);
      if (auto it = cache.find(key); it != cache.end()) copy = it->second.get();
    }
    StageController* stage = copy ? copy->GetComponent<StageController>() : nullptr;
    // The exit's copy is of the stage that the exit names; the story may have led elsewhere (to a
    // chapter's intro before the stage behind the exit), and then it is not this loader's to show.
    if (stage && stage->templateKey != prefabAssetReference.Key()) {
      log::Info("The cached {} is not {}: loading that instead", stage->templateKey,
                prefabAssetReference.Key());
      stage = nullptr;
    }
    if (stage) {
      log::Info("Activating New Scene Prefab: {} for {}", copy->Name(), trigger);
      ResetCacheKeeping(copy);
      Wire(*stage);
      // Copied before Activate, since waking the stage may destroy it and its name with it.
      std::string name = copy->Name();
      Activate(*copy, *stage);
      SendAnalyticsEvent("scene_loaded", "scene", name);
    } else {
      log::Info("No Cached Scene Matching Target Of Trigger : {} Found", trigger);
      LoadStage(true);
    }
    log::Info("Unloading unused assets");
    Assets::Get().UnloadUnused();
  } else {
    log::Info("No cached exit destinations from {}", Name());
    LoadStage(false);
  }

  auto above = MachinesAbove(&object());
  if (!myPsm && !above.empty()) myPsm = Ref<PersistentStateMachine>(above.front());
  // The outermost machine is taken only when there are at least two above, so a lone machine never
  // fills both roles by default.
  if (!gameStatePsm && above.size() >= 2) gameStatePsm = Ref<PersistentStateMachine>(above.back());
}

void AddressablePrefabLoader::OnDisable() { log::Info(">>>>>Old scene disabled.{0}", ""); }

void AddressablePrefabLoader::DirectLoaded(std::shared_ptr<Template> t) {
  if (!t) {
    log::Error("{}: the stage \"{}\" could not be loaded", Path(), prefabAssetReference.Key());
    return;
  }
  Object* copy = InactiveCopy(*t);
  if (!copy) return;
  log::Info("Preloaded {}", copy->Name());
  ResetCacheKeeping(copy);
  if (auto* stage = copy->GetComponent<StageController>()) Wire(*stage);
  // This path does not set EnteredFrom, so the stage to remove is searched for instead, before the
  // new copy is switched on.
  if (StageController* active = App::Current().FindObjectOfType<StageController>())
    Object::Destroy(&active->object());
  copy->SetActive(true);
  StageController::HideHourGlass();
}

void AddressablePrefabLoader::LoadStage(bool force) {
  // A cache that held copies but no fitting one passes true, and the stage then loads even with
  // UsePreloader set. An empty cache passes false, and UsePreloader then ends the call with
  // nothing loaded.
  if (!force && UsePreloader) return;
  std::shared_ptr<Template> t = prefabAssetReference.LoadNow();
  if (!t || !t->Root()) {
    log::Error("{}: the stage \"{}\" could not be loaded", Path(), prefabAssetReference.Key());
    return;
  }
  Object* copy = InactiveCopy(*t);
  auto* stage = copy ? copy->GetComponent<StageController>() : nullptr;
  if (!stage) {
    log::Error("{}: \"{}\" has no StageController at its root", Path(), prefabAssetReference.Key());
    // The copy is in no cache and was never activated, so it must be destroyed here or it would be
    // left behind.
    if (copy) Object::DestroyImmediate(copy);
    return;
  }
  // Must be set before Activate, which destroys the stage named here. With no old scene the
  // reference is empty and nothing is destroyed.
  stage->EnteredFrom = Ref<StageController>(OldScene());
  log::Info("Activating Old School Scene Prefab: {} for {}", copy->Name(), StageController::LastTrigger());
  ResetCacheKeeping(copy);
  Wire(*stage);
  Activate(*copy, *stage);
  // The name comes from the template, which outlives the copy if waking destroys it.
  SendAnalyticsEvent("scene_loaded", "scene", t->Root()->Name());
}

void AddressablePrefabLoader::Wire(StageController& stage) {
  stage.parentPsm = myPsm;
  stage.SetMusicPsm(musicPsm.get());
  stage.gameStatePsm = gameStatePsm;
}

void AddressablePrefabLoader::Activate(Object& copy, StageController& stage) {
  // Watches the copy through its own waking: if that destroys it, the reference turns empty and
  // neither its machines nor the old stage are touched.
  Ref<Object> keep(&copy);
  copy.SetActive(true);
  if (!keep) return;
  for (auto* m : copy.GetComponentsInChildren<PersistentStateMachine>(false))
    if (m->object().ActiveInHierarchy()) m->LoadState();
  // The old stage goes last, after the new one is restored. The comparison keeps a stage entered
  // from itself from being destroyed.
  if (StageController* from = stage.EnteredFrom.get(); from && &from->object() != &copy)
    Object::Destroy(&from->object());
}

void Initial_Loader::Start() {
  // Opened in order, each activated as soon as it is there; nothing waits for them.
  log::Info("Initial_Loader opens {} scene(s)", InitialScenes.size());
  // No callback is passed, so this component does nothing further when a scene arrives.
  for (const std::string& scene : InitialScenes) LoadSceneAsync(scene, SceneMode::Additive, this, nullptr);
}

KAVEL_COMPONENT(AddressablePrefabLoader) {
  FIELD(prefabAssetReference);
  FIELD(UsePreloader);
  FIELD(myPsm);
  FIELD(musicPsm);
  FIELD(gameStatePsm);
  OPERATION(SetSkippedTo);
}

KAVEL_COMPONENT(Initial_Loader) { FIELD(InitialScenes); }

}  // namespace kavel
