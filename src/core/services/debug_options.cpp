#include "core/services/debug_options.h"

#include <fmt/ranges.h>

#include <algorithm>

#include "core/progress/persistent_state_machine.h"
#include "core/stage/stage_controller.h"
#include "engine/data/content.h"
#include "engine/data/prefs.h"
#include "engine/debug/debug_panel.h"
#include "engine/platform/services.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/type.h"

namespace kavel {

namespace {
constexpr std::string_view kUtilities = "Utilities";
constexpr std::string_view kCreativeTools = "Creative Tools";
constexpr std::string_view kRunFromState = "Run From State";
constexpr std::string_view kStateExtension = ".json";

debug::Option Button(std::string name, std::string_view category, int sort, std::function<void()> press) {
  debug::Option o;
  o.name = std::move(name);
  o.category = std::string(category);
  o.apart = category == kRunFromState;  // the saved states list beside the panel
  o.sort = sort;
  o.press = std::move(press);
  return o;
}
}  // namespace

void DebugOptions::Awake() {
  options_ = std::make_shared<debug::OptionContainer>();
  Ref<DebugOptions> self(this);
  // The options outlive no component: each call asks whether it is still there.
  auto call = [self](void (DebugOptions::*op)()) {
    return [self, op] {
      if (self) (self.get()->*op)();
    };
  };
  options_->Add(Button("ResetAndQuit", kUtilities, 0, call(&DebugOptions::ResetAndQuit)));
  debug::Option scale;
  scale.name = "Timescale";
  scale.category = std::string(kUtilities);
  scale.kind = debug::Option::Kind::Number;
  scale.min = 0;
  scale.max = kMaxTimeScale;
  scale.getNumber = [self] { return self ? self->Timescale() : 1.f; };
  scale.setNumber = [self](float v) {
    if (self) self->SetTimescale(v);
  };
  options_->Add(std::move(scale));
  options_->Add(Button("ResetTimescale", "", 0, call(&DebugOptions::ResetTimescale)));
  options_->Add(Button("ResetCreativeTools", kCreativeTools, 0, call(&DebugOptions::ResetCreativeTools)));
  for (std::string_view key : kToggleKeys) {
    debug::Option t;
    t.name = std::string(key);
    t.category = std::string(kCreativeTools);
    t.kind = debug::Option::Kind::Toggle;
    t.getToggle = [key] { return Toggle(key); };
    t.setToggle = [self, key](bool on) {
      if (self) self->SetToggle(std::string(key), on);
    };
    options_->Add(std::move(t));
  }
  options_->Add(Button("Refresh", kRunFromState, 100, call(&DebugOptions::Refresh)));
  debug::Option file;
  file.name = "SavedStateFile";
  file.category = std::string(kRunFromState);
  file.apart = true;
  file.sort = 201;
  file.kind = debug::Option::Kind::Text;
  file.getText = [self] { return self ? self->SavedStateFile() : std::string(); };
  options_->Add(std::move(file));
  options_->Add(Button("RunFromSavedState", kRunFromState, 202, call(&DebugOptions::RunFromSavedState)));
  debug::AddContainer(options_);
}

void DebugOptions::OnDestroy() {
  debug::RemoveContainer(options_.get());
  if (states_) debug::RemoveContainer(states_.get());
}

void DebugOptions::ResetAndQuit() {
  log::Info("Clearing every preference and quitting");
  // Nothing may write the progress back on the way out.
  PersistentStateMachine::SetSaveStateEnabled(false);
  PersistentStateMachine::ClearPrefsGameSaveState();
  data::Prefs& prefs = data::Prefs::Shared();
  prefs.DeleteAll();
  prefs.Save();
  platform::Quit();
}

float DebugOptions::Timescale() const { return App::Current().clock().timeScale; }

void DebugOptions::SetTimescale(float scale) {
  scale = std::clamp(scale, 0.f, kMaxTimeScale);
  App::Current().clock().timeScale = scale;
  data::Prefs& prefs = data::Prefs::Shared();
  prefs.SetFloat(kTimeScaleKey, scale);
  prefs.Save();
  log::Info("Time scale {}", scale);
}

void DebugOptions::ResetTimescale() { SetTimescale(1); }

void DebugOptions::ResetCreativeTools() {
  data::Prefs& prefs = data::Prefs::Shared();
  for (std::string_view key : kToggleKeys) prefs.DeleteKey(key);
  prefs.Save();
}

bool DebugOptions::Toggle(std::string_view key) { return data::Prefs::Shared().GetInt(key, 0) == 1; }

void DebugOptions::SetToggle(std::string key, bool on) {
  data::Prefs& prefs = data::Prefs::Shared();
  prefs.SetInt(key, on ? 1 : 0);
  prefs.Save();
}

std::vector<std::string> DebugOptions::PackedStates() {
  std::vector<std::string> names;
  for (const std::string& file : content::AllFiles()) {
    std::string_view f = file;
    if (!f.starts_with(kStatesFolder) || !f.ends_with(kStateExtension)) continue;
    std::string_view name =
        f.substr(kStatesFolder.size(), f.size() - kStatesFolder.size() - kStateExtension.size());
    if (name.empty() || name.find('/') != std::string_view::npos) continue;  // only the folder's own files
    names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void DebugOptions::Refresh() {
  if (!states_) {
    states_ = std::make_shared<debug::OptionContainer>();
    debug::AddContainer(states_);
  }
  states_->RemoveIf([](const debug::Option&) { return true; });
  listed_ = PackedStates();
  Ref<DebugOptions> self(this);
  for (size_t i = 0; i < listed_.size(); ++i) {
    std::string name = listed_[i];
    debug::Option state = Button(name, kRunFromState, kStateButtonSort + static_cast<int>(i), [self, name] {
      if (self) self->SelectState(name);
    });
    state.listed = true;
    states_->Add(std::move(state));
  }
}

std::string DebugOptions::SavedStateFile() const {
  return data::Prefs::Shared().GetString(kSelectedStateKey, "");
}

void DebugOptions::SelectState(std::string name) {
  data::Prefs& prefs = data::Prefs::Shared();
  prefs.SetString(kSelectedStateKey, name);
  prefs.Save();
}

void DebugOptions::RunFromSavedState() {
  std::string name = SavedStateFile();
  // Everything is checked before anything changes: a refused state leaves the game and its save alone.
  if (name.empty()) {
    log::Error("No saved state is selected to run from");
    return;
  }
  std::vector<std::string> packed = PackedStates();
  if (std::find(packed.begin(), packed.end(), name) == packed.end()) {
    log::Error("No saved state \"{}\" is packed with the game (there are: {})", name,
               std::string(fmt::format("{}", fmt::join(packed, ", "))));
    return;
  }
  std::string key = std::string(kStatesFolder) + name;
  std::optional<std::string> text = content::Read(key, kStateExtension);
  if (!text || !PersistentStateMachine::GameStatePsm::FromJson(*text)) {
    log::Error("The saved state \"{}\" cannot be read as saved progress", name);
    return;
  }
  Object* holder = App::Current().FindObject(kGameStateMachineName);
  PersistentStateMachine* machine = holder ? holder->GetComponent<PersistentStateMachine>() : nullptr;
  if (!machine) {
    log::Error("No PersistentStateMachine on an object named \"{}\" to run the state \"{}\"",
               kGameStateMachineName, name);
    return;
  }
  log::Info("Running from state {}", name);
  StageController::CheatModeLoader() = true;
  machine->RunFromDemoState(key);
  // A loader that the state switched on has taken the direct path and cleared the request. One still
  // standing means that the game already stood in the state's top state (the story, say), so nothing
  // below it was restored: the stage in hand goes, and that state is entered afresh, so that the
  // machines below restore themselves from the new record and its first loader loads directly.
  if (StageController::CheatModeLoader()) EnterAfresh(*machine);
  // Still standing, no stage started at all: left set, it would send some later stage change down the
  // direct path.
  if (StageController::CheatModeLoader()) {
    StageController::CheatModeLoader() = false;
    log::Warning("The state \"{}\" started no stage: \"{}\" of {} loads none", name, machine->CurrentState(),
                 kGameStateMachineName);
  }
}

void DebugOptions::EnterAfresh(PersistentStateMachine& machine) {
  const MachineState* state = machine.FindState(machine.CurrentState());
  Object* holds = state ? state->enables.get() : nullptr;
  if (!holds) return;
  // Machines save as they are switched off: the record that was just read must not be written over with
  // the states being left. Each machine that restores itself switches saving on again.
  PersistentStateMachine::SetSaveStateEnabled(false);
  // Switched off before it goes, so that nothing of it wakes again with the state's objects.
  if (StageController* shown = App::Current().FindObjectOfType<StageController>()) {
    shown->object().SetActive(false);
    Object::Destroy(&shown->object());
  }
  holds->SetActive(false);
  // As in a game just started: the machines below stand in no state, so that each enters the one the
  // record gives it even where no transition leads there.
  for (auto* below : holds->GetComponentsInChildren<PersistentStateMachine>(true))
    if (below->onLoadAlwaysTransitionToLastState) below->ForgetState();
  machine.ForceEnterState(state->id);
  PersistentStateMachine::SetSaveStateEnabled(true);
  // Entering by force saves nothing; the record on disk must be the one the game now plays.
  machine.SetState();
}

KAVEL_COMPONENT(DebugOptions) {
  OPERATION(ResetAndQuit);
  OPERATION(SetTimescale);
  OPERATION(ResetTimescale);
  OPERATION(ResetCreativeTools);
  OPERATION(Refresh);
  OPERATION(SelectState);
  OPERATION(RunFromSavedState);
}

}  // namespace kavel
