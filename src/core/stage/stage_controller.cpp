/*
 * Runs a stage from one exit to the next: it places the avatar on arrival, preloads the stages
 * behind its exits, and passes labels to the state machine above when it is left.
 * SetLastTriggerValue writes the exit name in one stage and ScanTriggers reads it in the next;
 * CacheLoaded puts inactive copies in the loader's cache under stage and exit names. Leaving with
 * a blink runs in two halves, SendPsmToParent before the bars close and OnEyesClosed after, joined
 * by _holdInLetterbox and the input counter. Many other methods are thin forwards for stage data.
 */
#include "core/stage/stage_controller.h"

#include <algorithm>

#include "core/actors/avatar_input_controller.h"
#include "core/actors/sorting_group_layer_by_position.h"
#include "core/narration/letterboxing.h"
#include "core/progress/persistent_state_machine.h"
#include "core/stage/addressable_prefab_loader.h"
#include "core/stage/exit_point.h"
#include "core/stage/game_manager.h"
#include "engine/data/prefs.h"
#include "engine/data/scenes.h"
#include "engine/debug/analytics.h"
#include "engine/platform/services.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline.h"

namespace kavel {

namespace {

std::string Point(glm::vec3 p) { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }

/// Escapes what may not stand in an address as it is: blanks, controls, quotes, angle brackets and the
/// like, and every byte outside ASCII. The reserved characters of an address stay as they are.
std::string EscapeUrl(std::string_view url) {
  // The percent sign is not listed, so an address that is already escaped is not escaped twice:
  // "a%20b" stays, and "a b" becomes "a%20b".
  static constexpr std::string_view kIllegal = " \"<>\\^`{|}";
  std::string out;
  for (char ch : url) {
    // As a plain char, a byte above 0x7F may be negative and would print as the wrong hex;
    // unsigned, the two UTF-8 bytes of é give %C3%A9.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x21 || c >= 0x7F || kIllegal.find(ch) != std::string_view::npos)
      out += fmt::format("%{:02X}", c);
    else
      out += ch;
  }
  return out;
}

}  // namespace

void SendAnalyticsEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  if (parameter.empty())
    analytics::LogEvent(name);
  else
    analytics::LogEvent(name, {{parameter, value}});
}

void SetAnalyticsSink(AnalyticsSink sink) {
  if (!sink) {
    analytics::SetObserver(nullptr);
    return;
  }
  analytics::SetObserver([sink = std::move(sink)](const analytics::Event& e) {
    if (e.parameters.empty()) {
      sink(e.name, {}, {});
      return;
    }
    // A sink takes one pair, so an event with more parameters passes on its first alone; whatever
    // its type, the value arrives as text.
    const analytics::Parameter& p = e.parameters.front();
    sink(e.name, p.name, std::visit([](const auto& v) { return fmt::format("{}", v); }, p.value));
  });
}

bool& StageController::CheatModeLoader() { return PersistentStateMachine::DirectLoadRequested(); }

void StageController::SetMusicPsm(PersistentStateMachine* psm) {
  _musicPsm = Ref<PersistentStateMachine>(psm);
  music_.UseMusicManagerOf(psm ? &psm->object() : nullptr);
}

void StageController::SetLastTriggerValue(std::string value) {
  *_lastTrigger = std::move(value);
  log::Info(">>>> Last trigger was set to {}", *_lastTrigger);
  data::Prefs& prefs = data::Prefs::Shared();
  // Saved at once, so the entry exit is still known if the game is started again before another
  // save; ScanTriggers reads it back.
  prefs.SetString(kLastTriggerPref, *_lastTrigger);
  prefs.Save();
}

void StageController::Start() {
  SpawnPoint_->reset();
  StartRoutine(PreloadExitsSoon());
  HideHourGlass();
}

Routine StageController::PreloadExitsSoon() {
  // Waiting a frame lets exits that are switched on just after Start count as enabled when the
  // list is gone through.
  co_await NextFrame();
  PreloadExitDestinations();
}

void StageController::Update() { SortingGroupLayerByPosition::SortAll(autoSortingGroups); }

void StageController::PreloadExitDestinations() {
  AddressablePrefabLoader::SetOldScene(this);
  // The loader has already destroyed every copy but the one it activated (this stage).
  AddressablePrefabLoader::CachedExitDestinations().clear();
  std::vector<ExitPoint*> exits = object().GetComponentsInChildren<ExitPoint>(true);
  for (const MyExitReference& entry : ExitDestinationsRefs) {
    const std::string& cacheName = entry.TargetExitName;
    if (!entry.ExitDestination || entry.DoNotPreload) {
      log::Warning("Not preloaded exit {0} - skipping", entry.ExitDestination.Key());
      continue;
    }
    if (entry.PreloadOnEnabled) {
      bool deferred = false;
      // One disabled match is enough to put the load off until that exit is enabled. An entry with
      // no match, or with enabled matches alone, falls through and loads now.
      for (ExitPoint* exit : exits) {
        if (exit->targetExitName != cacheName || exit->prefabAssetReference != entry.ExitDestination)
          continue;
        if (exit->IsActiveAndEnabled()) {
          log::Info("Exit Point {} is will preload {}  as normal - it is enabled", exit->Name(), cacheName);
          continue;
        }
        Ref<StageController> self(this);
        exit->OnEnabled = [self](ExitPoint* e) {
          if (StageController* s = self.get()) s->LateLoadingPrefab(e);
        };
        log::Info("Exit Point {} is set to preload {} when enabled", exit->Name(), cacheName);
        deferred = true;
      }
      if (deferred) continue;
    }
    // cacheName is captured as a copy of the string, so the completion does not depend on
    // ExitDestinationsRefs, which ResetExitDestinations may clear while the load runs.
    entry.ExitDestination.LoadAsync(this, [this, cacheName](std::shared_ptr<Template> t) {
      CacheLoaded(std::move(t), cacheName, false);
    });
  }
}

void StageController::LateLoadingPrefab(ExitPoint* epoint) {
  if (!epoint) return;
  std::string cacheName = epoint->CacheName();
  epoint->prefabAssetReference.LoadAsync(
      this, [this, cacheName](std::shared_ptr<Template> t) { CacheLoaded(std::move(t), cacheName, true); });
}

void StageController::CacheLoaded(std::shared_ptr<Template> loaded, std::string cacheName, bool lateLoad) {
  // The completion is dropped when this stage is gone; one that arrives while it is being destroyed
  // caches nothing either.
  if (!loaded || IsDestroyed() || object().IsDestroyed()) return;
  // Both names are needed, as the cache is shared and different stages can have exits of the same
  // name: stage Farm and exit EastExit give "Farm_EastExit".
  std::string key = Name() + "_" + cacheName;
  auto& cache = AddressablePrefabLoader::CachedExitDestinations();
  // A live copy under the key is kept and a second load is dropped, as when an exit is enabled
  // twice; an entry whose object is gone is filled again.
  if (auto it = cache.find(key); it != cache.end() && it->second) return;
  Object* copy = AddressablePrefabLoader::InactiveCopy(*loaded);
  if (!copy) return;
  if (auto* stage = copy->GetComponent<StageController>()) stage->EnteredFrom = Ref<StageController>(this);
  cache[key] = Ref<Object>(copy);
  if (lateLoad)
    log::Info("Preloaded on enabled ({})", key);
  else
    log::Info("Preloaded ({})", key);
  log::Info("CachedExitDestinations has this many entries: {0}", cache.size());
}

// Rebuilds the list from the exits found, dropping hand-set entries and their flags; an exit
// without targetExitName is listed under its own name.
void StageController::ResetExitDestinations() {
  ExitDestinationsRefs.clear();
  for (ExitPoint* exit : object().GetComponentsInChildren<ExitPoint>(true)) {
    log::Info("Creating Exit Destination for {}", exit->Name());
    MyExitReference entry;
    entry.TargetExitName = exit->CacheName();
    entry.ExitDestination = exit->prefabAssetReference;
    ExitDestinationsRefs.push_back(std::move(entry));
  }
}

void StageController::SendPsmToParent(std::string label) {
  Letterboxing* bars = Letterboxing::Instance();
  if (!UseBlinkToExit) {
    if (!parentPsm) {
      log::Info("No parent PSM set for {}", Name());
      return;
    }
    parentPsm->TriggerByLabel(label);
    if (bars) bars->BlinkOut(nullptr, kBlinkSeconds, kBlinkSeconds);
    return;
  }
  // Holds the avatar's input while the bars close. Each path from here must reach
  // ResetPreventCounter, or the input would stay held: OnEyesClosed does it, and the callback does
  // when the stage is gone.
  AvatarInputController::IncrementPreventCounter();
  // Noted before BlinkIn shuts the bars, since OnEyesClosed must know whether to open to the
  // letterbox or fully.
  _holdInLetterbox = bars && bars->AmILetterboxed();
  if (!bars) {
    // Without bars there is nothing to hide the change behind: it happens at once.
    log::Warning("{}: no letterbox bars to blink for \"{}\"", Path(), label);
    OnEyesClosed(std::move(label));
    return;
  }
  // The stage may be destroyed before the bars have closed, so the callback looks it up again
  // instead of keeping a bare pointer.
  Ref<StageController> self(this);
  bars->BlinkIn(
      [self, label] {
        if (StageController* s = self.get())
          s->OnEyesClosed(label);
        else
          AvatarInputController::ResetPreventCounter();
      },
      kBlinkSeconds, kBlinkSeconds);
}

void StageController::OnEyesClosed(std::string label) {
  AvatarInputController::ResetPreventCounter();
  bool hold = _holdInLetterbox;
  if (parentPsm) {
    parentPsm->TriggerByLabel(label);
    // This stage is marked for destruction by now, and goes at the end of the frame.
  } else {
    // Nothing takes the label, so the stage stays: the bars must open again on it, or the screen would
    // stay black with no way on.
    log::Warning("No parent PSM set for {}", Name());
  }
  Letterboxing* bars = Letterboxing::Instance();
  if (!bars) return;
  if (hold)
    bars->BlinkOutToLetterbox([] {}, kBlinkSeconds, kBlinkSeconds);
  else
    bars->BlinkOut([] {}, kBlinkSeconds, kBlinkSeconds);
}

void StageController::SendGameStateTransition(std::string label) {
  if (gameStatePsm) gameStatePsm->TriggerByLabel(label);
}

void StageController::SendMusicTransitionToParent(std::string label) {
  if (_musicPsm) _musicPsm->TriggerByLabel(label);
}

AvatarInputController* StageController::FindAvatarInputController() {
  if (!_myAvatarInputController)
    _myAvatarInputController =
        Ref<AvatarInputController>(object().GetComponentInChildren<AvatarInputController>(true));
  return _myAvatarInputController.get();
}

// Places the avatar at the exit it came in by. Leaving through an exit with targetExitName
// EastExit stores that name, and here the exit whose object is called EastExit matches, so the
// comparison uses Name() and not CacheName().
void StageController::ScanTriggers() {
  if (!spawnAtLastTriggerPosition) return;
  AvatarInputController* input = FindAvatarInputController();
  if (!input) {
    log::Info(">>>>>UNABLE TO FIND MY AVATAR INPUT CONTROLLER");
    return;
  }
  SpawnPoint_->reset();
  data::Prefs& prefs = data::Prefs::Shared();
  // The name in memory wins; the saved one is read only when that is empty.
  if (_lastTrigger->empty() && prefs.HasKey(kLastTriggerPref))
    *_lastTrigger = prefs.GetString(kLastTriggerPref);
  log::Info(">>StageController.ScanTriggers LastTrigger={}", *_lastTrigger);
  bool placed = false;
  for (ExitPoint* exit : object().GetComponentsInChildren<ExitPoint>(true)) {
    if (exit->Name() != *_lastTrigger) continue;
    // Fired before the spline is looked at, so it also runs for an exit without a connection,
    // where the avatar is not placed.
    exit->triggerWhenEntryViaThis();
    auto connection = exit->splineConnection();
    Spline* spline = connection ? connection->spline.get() : nullptr;
    if (spline) {
      // Start and target share the spline and percent and differ in the point alone. For a
      // junction and exit both at (10, 0, 0) with enterPosition (1.5, 0, 0), the walk goes from
      // there to (11.5, 0, 0).
      float percent = static_cast<float>(spline->PointPercent(connection->point));
      WalkDestination from{Ref<Spline>(spline), percent, spline->PointPosition(connection->point)};
      WalkDestination to{Ref<Spline>(spline), percent, exit->positionToWalkTo()};
      *SpawnPoint_ = from;
      *SpawnPointTarget_ = to;
      log::Info(">>Matched ExitPoint, Walking from {} to {}", Point(from.destinationPoint),
                Point(to.destinationPoint));
      input->SetAvatarPosV2(from, &to, exit->EntranceCamera.get());
      input->EnterStage(from, &to);
      // The controller has taken the entry walk over.
      SpawnPoint_->reset();
      SpawnPointTarget_->reset();
      placed = true;
    }
    // The first exit with the name ends the search, even if no walk could be set up.
    break;
  }
  log::Info(">>Has Matched SpawnPoint={0}", placed);
}

// The list is a snapshot that Update sorts each frame; groups created later are not sorted until
// this is called again.
void StageController::RefreshSortingGroups() {
  autoSortingGroups.clear();
  for (auto* g : App::Current().FindObjectsOfType<SortingGroupLayerByPosition>(false))
    autoSortingGroups.emplace_back(g);
}

void StageController::ShowHourGlass() {
  if (Object* h = _hourglass->get()) {
    h->SetActive(true);
    return;
  }
  // The flag keeps requests made during the load from starting another; it is cleared before the
  // result is tested, so that a later request can try again after a failure.
  if (*hourglassLoading) return;
  *hourglassLoading = true;
  // Made once per scene that holds it; a request made while it loads shows nothing.
  Assets::Get().LoadAsync<Template>(kHourglassKey, nullptr, [](std::shared_ptr<Template> t) {
    *hourglassLoading = false;
    if (!t || *_hourglass) return;
    if (Object* copy = AddressablePrefabLoader::InactiveCopy(*t)) *_hourglass = Ref<Object>(copy);
  });
}

void StageController::HideHourGlass() {
  if (Object* h = _hourglass->get()) h->SetActive(false);
}

void StageController::ShowLbox() {
  if (Letterboxing* bars = Letterboxing::Instance()) bars->TriggerNow();
}

void StageController::HideLBox() {
  if (Letterboxing* bars = Letterboxing::Instance()) bars->ManualAnimateOut();
}

void StageController::EnableSaveState() { PersistentStateMachine::SetSaveStateEnabled(true); }
void StageController::DisableSaveState() { PersistentStateMachine::SetSaveStateEnabled(false); }
void StageController::RunFromPrefsState() { PersistentStateMachine::RunFromPrefsSavedState(); }
void StageController::ClearPrefsGameSaveState() { PersistentStateMachine::ClearPrefsGameSaveState(); }

void StageController::ReturnToMenu() {
  std::vector<std::string> scenes = SceneList();
  if (scenes.empty()) {
    log::Error("{}: no scenes listed to return to", Path());
    return;
  }
  LoadScene(scenes.front(), SceneMode::Replace);
}

void StageController::OpenOurUrl(std::string url) {
  log::Info("opening {}", url);
  // The platform opens only web and mail addresses, and never through a shell.
  platform::OpenUrl(EscapeUrl(url));
}

void StageController::AnalyticsEvent(std::string eventName) { SendAnalyticsEvent(eventName); }

void StageController::UpdateName(std::string imageName, std::string animalName) {
  UpdateAnimalName(_animalNames, imageName, animalName);
}

void StageController::AddNextTransition() {
  if (GameManager* m = GameManager::Instance(); m && m->currentConfiguration) {
    // Unlike GotoNextTransition, this leaves the last copy in place, so the next one is added
    // beside it unless the step itself clears it.
    ++m->idx;
    m->LoadStage();
  }
}
void StageController::GotoNextTransition() {
  if (GameManager* m = GameManager::Instance(); m && m->currentConfiguration) m->LoadNext(true);
}
void StageController::GotoPrevTransition() {
  if (GameManager* m = GameManager::Instance(); m && m->currentConfiguration) m->LoadPrev(true);
}
void StageController::GotoBranchedTransition(int idxToGoTo) {
  if (GameManager* m = GameManager::Instance(); m && m->currentConfiguration) m->GotoIndex(idxToGoTo);
}
void StageController::GotoBranchedTransitionTo(TemplateRef prefabToGoto) {
  GameManager* m = GameManager::Instance();
  if (!m || !m->currentConfiguration) return;
  // An unknown template gives -1, for which LoadStage loads nothing, yet idx is now -1, so a
  // following next step loads entry 0.
  m->GotoIndex(m->IndexOf(prefabToGoto));
}

KAVEL_RECORD(MyExitReference) {
  FIELD(TargetExitName);
  FIELD(ExitDestination);
  FIELD(DoNotPreload);
  FIELD(PreloadOnEnabled);
}

KAVEL_COMPONENT(StageController) {
  FIELD(spawnAtLastTriggerPosition);
  FIELD(UseBlinkToExit);
  FIELD(ExitDestinationsRefs);
  OPERATION(SetLastTrigger);
  OPERATION(PreloadExitDestinations);
  OPERATION(ResetExitDestinations);
  OPERATION(SendPsmToParent);
  OPERATION(SendGameStateTransition);
  OPERATION(SendMusicTransitionToParent);
  OPERATION(ScanTriggers);
  OPERATION(RefreshSortingGroups);
  OPERATION(ShowLbox);
  OPERATION(HideLBox);
  OPERATION(EnableSaveState);
  OPERATION(DisableSaveState);
  OPERATION(RunFromPrefsState);
  OPERATION(ClearPrefsGameSaveState);
  OPERATION(ReturnToMenu);
  OPERATION(OpenOurUrl);
  OPERATION(AnalyticsEvent);
  OPERATION(AddNextTransition);
  OPERATION(GotoNextTransition);
  OPERATION(GotoPrevTransition);
  OPERATION(GotoBranchedTransition);
  // Shares its name with the index version, so stage data can give either a position or a
  // template; OPERATION would register it under the method's own name.
  type.Operation("GotoBranchedTransition", &StageController::GotoBranchedTransitionTo);
  OPERATION(SetCurrentMusicIntensity);
  OPERATION(SetCurrentMusicTexture);
  OPERATION(StopMusic);
  OPERATION(LoadAnimalNames);
  OPERATION(SaveAnimalNames);
  OPERATION(UpdateName);
  OPERATION(AddSection);
}

}  // namespace kavel
