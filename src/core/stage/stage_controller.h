#pragma once
// The stage hub, on the root of every stage template. One frame after a stage copy first becomes active it
// preloads the stages behind its exits into the exit cache (inactive copies); when an exit is used it
// blinks the letterbox bars closed, sends the exit's label to its parent state machine and blinks them
// open; when the avatar's input controller is first enabled it places the avatar at the exit it came in
// by; and every frame it re-sorts the depth-sorted groups. The rest are small operations for stage data.
//
//   StageController:
//     ExitDestinationsRefs: [{TargetExitName: WestExit, ExitDestination: stages/sower/soils}]
#include <memory>
#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "core/actors/sorting_group_layer_by_position.h"
#include "core/actors/walk_spline.h"
#include "core/narration/music.h"
#include "core/progress/journal_files.h"
#include "core/progress/persistent_state_machine.h"
#include "engine/data/template.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class AvatarInputController;
class ExitPoint;
class PersistentStateMachine;
class SortingGroupLayerByPosition;

/// One preload: the stage behind an exit, cached under the name that exit records as the last trigger.
struct MyExitReference : Record {
  std::string TargetExitName;
  TemplateRef ExitDestination;
  bool DoNotPreload = false;
  bool PreloadOnEnabled = false;  ///< wait for a disabled exit to the same stage to be enabled
};

class StageController : public Component, public StageMusic {
 public:
  using MyExitReference = kavel::MyExitReference;

  /// The seconds the bars take to close, and to stay closed, around an exit label.
  static constexpr float kBlinkSeconds = 0.2f;
  /// The preference that keeps the last trigger across runs.
  static constexpr std::string_view kLastTriggerPref = "LastTrigger";
  /// The stored template of the hourglass.
  static constexpr std::string_view kHourglassKey = "templates/hourglass";

  bool spawnAtLastTriggerPosition = true;  ///< place the avatar at the entry exit
  bool UseBlinkToExit = true;              ///< blink the bars around an exit label
  std::vector<MyExitReference> ExitDestinationsRefs;

  // Set by the program.
  Ref<PersistentStateMachine> parentPsm;     ///< receives exit labels; set by the loader
  Ref<PersistentStateMachine> gameStatePsm;  ///< receives SendGameStateTransition labels
  Ref<StageController> EnteredFrom;          ///< destroyed by the loader when this stage becomes active
  /// The content key of the stage this is a copy of (set by the loader's copies; code only), so that a
  /// loader takes a copy made ahead only when it is of its own stage.
  std::string templateKey;
  std::vector<Ref<SortingGroupLayerByPosition>> autoSortingGroups;
  AnimalNamePairs _animalNames;

  PersistentStateMachine* musicPsm() const { return _musicPsm.get(); }
  /// Also takes the music manager on the machine's object (none for none).
  void SetMusicPsm(PersistentStateMachine* psm);
  MusicManager* musicManager() const { return music_.Manager(); }

  // Process-wide values.
  static const std::string& LastTrigger() { return *_lastTrigger; }
  /// Stores the value, logs it and saves it under "LastTrigger" at once.
  static void SetLastTriggerValue(std::string value);
  static const WalkDestination* SpawnPoint() { return SpawnPoint_->has_value() ? &**SpawnPoint_ : nullptr; }
  static const WalkDestination* SpawnPointTarget() {
    return SpawnPointTarget_->has_value() ? &**SpawnPointTarget_ : nullptr;
  }
  /// The next enabled loader takes its direct path (resume and the debug options set it).
  static bool& CheatModeLoader();
  static bool& SkippedTo() { return *skippedTo; }

  // Operations for stage data.
  void SetLastTrigger(std::string triggerName) { SetLastTriggerValue(std::move(triggerName)); }
  void PreloadExitDestinations();
  void LateLoadingPrefab(ExitPoint* epoint);
  void ResetExitDestinations();
  void SendPsmToParent(std::string label);
  void SendGameStateTransition(std::string label);
  void SendMusicTransitionToParent(std::string label);
  void ScanTriggers();
  void RefreshSortingGroups();
  static void ShowHourGlass();
  static void HideHourGlass();
  void ShowLbox();
  void HideLBox();
  void EnableSaveState();
  void DisableSaveState();
  void RunFromPrefsState();
  void ClearPrefsGameSaveState();
  void ReturnToMenu();
  void OpenOurUrl(std::string url);
  void AnalyticsEvent(std::string eventName);
  void AddNextTransition();
  void GotoNextTransition();
  void GotoPrevTransition();
  void GotoBranchedTransition(int idxToGoTo);
  void GotoBranchedTransitionTo(TemplateRef prefabToGoto);

  // The music operations.
  SoundEmitter* GetCurrentMusic() override { return music_.GetCurrentMusic(); }
  /// Sets "Intensity" of the current music; nothing without one.
  void SetCurrentMusicIntensity(float intensity) { music_.SetCurrentMusicIntensity(intensity); }
  /// Raises "Texture" of the current music to 100 for `duration` seconds.
  void SetCurrentMusicTexture(float duration) { music_.SetCurrentMusicTexture(*this, duration); }
  /// Deactivates every object tagged "Music".
  void StopMusic() { StageMusicControls::StopMusic(); }
  // The journal files.
  void LoadAnimalNames() { _animalNames = AnimalNamePairs::Load(); }
  void SaveAnimalNames() { _animalNames.Save(); }
  void UpdateName(std::string imageName, std::string animalName);
  void AddSection(std::string section) { SectionsToShow::AddSection(section); }

  /// Whether the bars stood at the letterbox height when the exit blink began.
  bool HoldInLetterbox() const { return _holdInLetterbox; }

 protected:
  void Start() override;
  void Update() override;

 private:
  Routine PreloadExitsSoon();
  void CacheLoaded(std::shared_ptr<Template> loaded, std::string cacheName, bool lateLoad);
  void OnEyesClosed(std::string label);
  AvatarInputController* FindAvatarInputController();

  Ref<PersistentStateMachine> _musicPsm;
  StageMusicControls music_;
  bool _holdInLetterbox = false;
  Ref<AvatarInputController> _myAvatarInputController;

  static inline AppStatic<std::string> _lastTrigger{std::string()};
  static inline AppStatic<std::optional<WalkDestination>> SpawnPoint_{std::optional<WalkDestination>()};
  static inline AppStatic<std::optional<WalkDestination>> SpawnPointTarget_{std::optional<WalkDestination>()};
  static inline AppStatic<bool> skippedTo{false};
  static inline AppStatic<Ref<Object>> _hourglass{Ref<Object>()};
  static inline AppStatic<bool> hourglassLoading{false};
};

/// Sends an analytics event with at most one string parameter to the analytics service, which records
/// it in the data folder.
void SendAnalyticsEvent(const std::string& name, const std::string& parameter = {},
                        const std::string& value = {});
using AnalyticsSink =
    std::function<void(const std::string& name, const std::string& parameter, const std::string& value)>;
/// Sees every analytics event from now on (a number parameter comes as its text); null stops it.
void SetAnalyticsSink(AnalyticsSink sink);

}  // namespace kavel
