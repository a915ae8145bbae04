/*
 * Keeps the states of all persistent machines in one dictionary, loaded from the preference store
 * on first use and written back whole on each save. Enabling a machine that restores its state
 * leads through LoadState and GetState to EnsureLoaded; transitions, stored values, disabling and
 * destruction lead to SetState. The dictionary and the save switch are shared, so a change made
 * through one machine shows in the next save of any other.
 */
#include "core/progress/persistent_state_machine.h"

#include "engine/data/content.h"
#include "engine/data/json.h"
#include "engine/data/prefs.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
constexpr std::string_view kLastTriggerPref = "LastTrigger";
constexpr std::string_view kGameStateMachineName = "GameStateMachine";
}  // namespace

// The pointer holds only until the dictionary is next changed or reset.
const std::string* PersistentStateMachine::GameStatePsm::Find(std::string_view key) const {
  for (const auto& [k, v] : SavedState)
    if (k == key) return &v;
  return nullptr;
}

void PersistentStateMachine::GameStatePsm::Set(std::string_view key, std::string value) {
  for (auto& [k, v] : SavedState)
    if (k == key) {
      v = std::move(value);
      return;
    }
  SavedState.emplace_back(std::string(key), std::move(value));
}

std::string PersistentStateMachine::GameStatePsm::ToJson() const {
  json::Value saved = json::Value::Object();
  for (const auto& [k, v] : SavedState) saved.members.emplace_back(k, json::Value::String(v));
  json::Value root = json::Value::Object();
  root.members.emplace_back("SavedState", std::move(saved));
  return json::Write(root);
}

std::optional<PersistentStateMachine::GameStatePsm> PersistentStateMachine::GameStatePsm::FromJson(
    std::string_view text) {
  GameStatePsm record;
  // Parse refuses an empty text, so this case has to be settled before it.
  if (text.empty()) return record;
  auto v = json::Parse(text);
  if (!v || !v->Is(json::Value::Kind::Object)) return std::nullopt;
  const json::Value* saved = v->Find("SavedState");
  // A record without the member is an empty one; a member of another shape is not ours.
  if (!saved || saved->Is(json::Value::Kind::Null)) return record;
  if (!saved->Is(json::Value::Kind::Object)) return std::nullopt;
  for (const auto& [k, value] : saved->members) {
    if (!value.Is(json::Value::Kind::String)) return std::nullopt;
    // Set replaces an entry already there, so of repeated keys the last value counts, at the place
    // of the first.
    record.Set(k, value.text);
  }
  return record;
}

// Reads the preference only while nothing is in memory; later calls return the same record. The
// reference is void once the dictionary is reset.
PersistentStateMachine::GameStatePsm& PersistentStateMachine::EnsureLoaded() {
  std::optional<GameStatePsm>& d = *sGameStatePsm;
  if (d) return *d;
  data::Prefs& prefs = data::Prefs::Shared();
  if (!prefs.HasKey(KAVEL_DATA)) {
    d.emplace();
    return *d;
  }
  std::string text = prefs.GetString(KAVEL_DATA);
  if (auto record = GameStatePsm::FromJson(text)) {
    d = std::move(*record);
    return *d;
  }
  // Kept aside rather than dropped: the next save overwrites KAVEL_DATA, never the damaged copy.
  prefs.SetString(kDamagedKey, text);
  prefs.Save();
  log::Error("The saved progress under {} cannot be read; it is kept as {} and the story starts afresh",
             KAVEL_DATA, kDamagedKey);
  d.emplace();
  return *d;
}

const PersistentStateMachine::GameStatePsm& PersistentStateMachine::Dictionary() { return EnsureLoaded(); }

// Besides reading, the first successful look-up of each key notes the value and copies the
// last-trigger entry to its preference; later calls skip both. A key not in the dictionary gives
// defaultState and is not noted, so the copying waits until the key is found.
std::string PersistentStateMachine::GetState() {
  GameStatePsm& d = EnsureLoaded();
  const std::string* id = d.Find(savedStateKey);
  if (!id) return defaultState;
  std::map<std::string, std::string>& first = *firstLoadedStateValue;
  if (first.contains(savedStateKey)) return *id;
  log::Info("Saving out first state from {} ({}): {}", Name(), savedStateKey, *id);
  first[savedStateKey] = *id;
  if (const std::string* trigger = d.Find(kLastTriggerEntry))
    data::Prefs::Shared().SetString(kLastTriggerPref, *trigger);
  return *id;
}

void PersistentStateMachine::LoadState() {
  std::string id = GetState();
  log::Info("Current {}:{}", savedStateKey, id);
  if (id == kCompleted) {
    ForceEnterState(id);
    return;
  }
  // GetState falls back to the default only when the key is absent; a state saved as "" reaches
  // this line. With no default either, the machine is left as it is.
  if (id.empty()) id = defaultState;
  if (id.empty()) return;
  if (!CurrentState().empty()) {
    log::Info("Attempting state transition: {}", id);
    TriggerByState(id);
  } else {
    ForceEnterState(id);
  }
}

void PersistentStateMachine::SetState() {
  // While saving is off the dictionary in memory keeps its changes, and the next save that is let
  // through writes them all.
  if (!*EnableSaveState) return;
  GameStatePsm& d = EnsureLoaded();
  // A machine that has entered no state yet has nothing to say; writing "" would erase what it saved.
  if (onLoadAlwaysTransitionToLastState && !CurrentState().empty()) d.Set(savedStateKey, CurrentState());
  std::string text = d.ToJson();
  log::Info("{} is Writing Out StateMachines as {}", Name(), text);
  data::Prefs& prefs = data::Prefs::Shared();
  prefs.SetString(KAVEL_DATA, text);
  prefs.Save();
}

// If `key` is this machine's own savedStateKey, SetState replaces the value with the current state
// at once, provided saving is on and the machine keeps a state.
void PersistentStateMachine::PersistValueForKey(std::string key, std::string value) {
  EnsureLoaded().Set(key, std::move(value));
  SetState();
}

void PersistentStateMachine::RunFromDemoState(std::string stateFile) {
  log::Info("Attempting to Execute from  state {}", stateFile);
  auto text = content::Read(stateFile, ".json");
  if (!text) {
    log::Error("{}: no demo state \"{}\"", Path(), stateFile);
    return;
  }
  // Parsed before the dictionary is touched, so a missing or malformed demo text leaves the
  // progress as it was. The preference is not written here; the next save does that.
  auto record = GameStatePsm::FromJson(*text);
  if (!record) {
    log::Error("{}: the demo state \"{}\" is not a saved-progress text", Path(), stateFile);
    return;
  }
  *sGameStatePsm = std::move(*record);
  log::Info("{}", *text);
  LoadState();
}

void PersistentStateMachine::RunOnlyThisFromPrefsSavedState() {
  // Checked before the reset, so without saved progress the dictionary in memory survives. With
  // it, values not yet saved are lost.
  if (!data::Prefs::Shared().HasKey(KAVEL_DATA)) return;
  sGameStatePsm->reset();
  *directLoadRequested = true;
  std::string id = GetState();
  log::Info("State to Run for ${} is ${}", Name(), id);
  ForceEnterState(id);
}

void PersistentStateMachine::RunFromPrefsSavedState() {
  Object* o = App::Current().FindObject(kGameStateMachineName);
  PersistentStateMachine* m = o ? o->GetComponent<PersistentStateMachine>() : nullptr;
  if (!m) {
    log::Error("No PersistentStateMachine on an object named \"{}\" to resume", kGameStateMachineName);
    return;
  }
  m->RunOnlyThisFromPrefsSavedState();
}

// The copy under kDamagedKey is left in place.
void PersistentStateMachine::ClearPrefsGameSaveState() {
  data::Prefs& prefs = data::Prefs::Shared();
  prefs.DeleteKey(KAVEL_DATA);
  prefs.Save();
  // Forgotten in memory too, or the next save would write the erased progress straight back.
  sGameStatePsm->reset();
}

// The base class runs first, so that SetState stores the state the machine holds after the
// transition.
void PersistentStateMachine::Trigger(const MachineTransition& transition) {
  StateMachine::Trigger(transition);
  SetState();
  log::Info("Saving State JSON");
}

void PersistentStateMachine::OnEnable() {
  // Restoring comes before the switch is set: if saving was off, it is still off when the restore
  // begins.
  if (onLoadAlwaysTransitionToLastState) LoadState();
  *EnableSaveState = true;
}

void PersistentStateMachine::OnDisable() { SetState(); }
void PersistentStateMachine::OnDestroy() { SetState(); }

KAVEL_COMPONENT(PersistentStateMachine) {
  BASE(StateMachine);
  FIELD(savedStateKey);
  FIELD(defaultState);
  FIELD(onLoadAlwaysTransitionToLastState);
  OPERATION(LoadState);
  OPERATION(SetState);
  OPERATION(PersistValueForKey);
  OPERATION(RunFromDemoState);
  OPERATION(RunOnlyThisFromPrefsSavedState);
}

}  // namespace kavel
