#pragma once
// A state machine whose progress is saved. Every persistent machine shares one saved dictionary: a
// machine that returns to its last state on load keeps its current state there under its key, and any
// machine can store a named value in it. The whole dictionary is written to the preference store, as
// compact JSON under KAVEL_DATA, after every transition of any persistent machine, when one is disabled or
// destroyed, and after each stored value, so that a killed app loses at most the scene in hand.
//
//   PersistentStateMachine:
//     savedStateKey: Chapter1
//     defaultState: Shore
//     onLoadAlwaysTransitionToLastState: true
//     states: [...]
//     transitions: [...]
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/app_static.h"
#include "engine/states/state_machine.h"

namespace kavel {

class PersistentStateMachine : public StateMachine {
 public:
  /// The preference key of the saved progress.
  static constexpr std::string_view KAVEL_DATA = "KAVEL_DATA";
  /// Where a saved-progress text that cannot be read is kept, so that it is never overwritten.
  static constexpr std::string_view kDamagedKey = "KAVEL_DATA.damaged";
  /// The state id that a machine is forced into whatever state it is in.
  static constexpr std::string_view kCompleted = "Completed";
  /// A dictionary entry that, when present, is copied to the "LastTrigger" preference on first read.
  static constexpr std::string_view kLastTriggerEntry = "_LastTrigger";

  std::string savedStateKey;                       ///< this machine's key in the saved dictionary
  std::string defaultState;                        ///< restored when the dictionary holds nothing for the key
  bool onLoadAlwaysTransitionToLastState = false;  ///< restore on enabling; save the current state

  /// The saved record: one dictionary of strings, in the order its entries were first set.
  struct GameStatePsm {
    std::vector<std::pair<std::string, std::string>> SavedState;

    const std::string* Find(std::string_view key) const;
    void Set(std::string_view key, std::string value);
    /// {"SavedState":{"key":"value",...}}
    std::string ToJson() const;
    /// The record in `text`, or nothing when the text is not of that shape (empty text: an empty record).
    static std::optional<GameStatePsm> FromJson(std::string_view text);
  };

  /// Restores the machine from the dictionary.
  void LoadState();
  /// The saved state id for savedStateKey (defaultState when there is none), loading the dictionary first.
  std::string GetState();
  /// Saves the progress: the whole dictionary, with this machine's state when it keeps one.
  void SetState();
  /// Stores a value in the dictionary and saves.
  void PersistValueForKey(std::string key, std::string value);
  /// Replaces the dictionary by a saved-progress text from content (a debug aid) and restores this machine.
  void RunFromDemoState(std::string stateFile);
  /// Resumes this machine from the saved progress: forgets the dictionary, reads it afresh and forces the
  /// saved state. The next stage loader takes its direct path.
  void RunOnlyThisFromPrefsSavedState();
  /// RunOnlyThisFromPrefsSavedState on the machine of the object named "GameStateMachine".
  static void RunFromPrefsSavedState();
  /// Erases the saved progress, both the preference and the dictionary in memory.
  static void ClearPrefsGameSaveState();

  /// Progress is written only while this is set. Every enabling of a persistent machine sets it.
  static bool SaveStateEnabled() { return *EnableSaveState; }
  static void SetSaveStateEnabled(bool on) { *EnableSaveState = on; }
  /// The dictionary as it stands in memory (loaded if it was not).
  static const GameStatePsm& Dictionary();
  /// Asks the next enabled stage loader to take its direct path (the stage hub calls it CheatModeLoader).
  static bool& DirectLoadRequested() { return *directLoadRequested; }

 protected:
  void Trigger(const MachineTransition& transition) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// Loads the dictionary from the preference store if it is not in memory. A text that cannot be read
  /// is kept aside under kDamagedKey, reported, and the game goes on from an empty dictionary.
  static GameStatePsm& EnsureLoaded();

  static inline AppStatic<std::optional<GameStatePsm>> sGameStatePsm{std::optional<GameStatePsm>()};
  static inline AppStatic<bool> EnableSaveState{true};
  static inline AppStatic<bool> directLoadRequested{false};
  static inline AppStatic<std::map<std::string, std::string>> firstLoadedStateValue{
      std::map<std::string, std::string>()};
};

}  // namespace kavel
