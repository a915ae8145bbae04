#pragma once
// The game's options in the debug panel (F1, or three taps in a corner): the time scale, a button that
// clears every preference and quits, four creative-tool switches kept in preferences, and the saved
// states packed with the game (content/states/NAME.json, each a saved-progress text) to start from.
//
//   - name: Debug Options
//     DebugOptions: {}
//
// Pressing a state's button stores its name under "SELECTEDSTATE"; RunFromSavedState starts the game
// from the state of that name. The stored text only picks among the packed states: it is never used as
// a path, and a name that is not packed, or a state that cannot be read, is refused with an error and
// changes neither the game nor its save.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace kavel {

namespace debug {
class OptionContainer;
}

class PersistentStateMachine;

class DebugOptions : public Component {
 public:
  static constexpr std::string_view kTimeScaleKey = "EditorTimeScale";
  static constexpr std::string_view kSelectedStateKey = "SELECTEDSTATE";
  static constexpr std::string_view kToggleKeys[] = {"DisableTapBlackSpot", "DisableRobinsFootprints",
                                                     "SkipNarrationDialogs", "MuteMusic"};
  static constexpr float kMaxTimeScale = 25;
  /// The content folder of the packed states.
  static constexpr std::string_view kStatesFolder = "states/";
  static constexpr std::string_view kGameStateMachineName = "GameStateMachine";
  static constexpr int kStateButtonSort = 105;  ///< the first state's button; the next ones follow

  // The options.
  void ResetAndQuit();
  float Timescale() const;
  /// Sets the engine's time scale (clamped to 0..25) and stores it under "EditorTimeScale".
  void SetTimescale(float scale);
  void ResetTimescale();
  void ResetCreativeTools();
  /// A creative-tool switch: on when its key holds 1.
  static bool Toggle(std::string_view key);
  void SetToggle(std::string key, bool on);
  /// Lists the packed states, one button each, replacing the previous list.
  void Refresh();
  /// The selected state's name ("" when none).
  std::string SavedStateFile() const;
  /// What a state's button does: stores the name and saves.
  void SelectState(std::string name);
  /// Starts the game from the selected state, from the title or from within the story.
  void RunFromSavedState();

  /// The names of the packed states, sorted.
  static std::vector<std::string> PackedStates();
  /// The states the last Refresh listed.
  const std::vector<std::string>& listedStates() const { return listed_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  /// Enters the machine's current state again: the stage shown goes, the state's object is switched off
  /// and on, and what it holds restores itself.
  void EnterAfresh(PersistentStateMachine& machine);

  std::shared_ptr<debug::OptionContainer> options_;
  std::shared_ptr<debug::OptionContainer> states_;  ///< made by the first Refresh
  std::vector<std::string> listed_;
};

}  // namespace kavel
