/*
 * Turns the lane game's hooks into a battle. Words set off come back through AfterWordSpawned,
 * whose count decides when a truth follows, and words that reach the hero come back through
 * HandleCatch, where the colour decides between power and a fall. Waits for lies, shouts and the
 * picture are routines that look at the state again when they wake, since the battle may have
 * moved on. Winning takes two steps: IncreasePower fires onComplete, and hasCompleted, which stops
 * words, movement and shouts, is set by MoveToWinPosition.
 */
#include "minigames/battle/david_vs_goliath_battle.h"

#include <algorithm>

#include "engine/data/inactive_copy.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
constexpr const char* kBehindHeroLayer = "Near Background";
constexpr const char* kBeforeHeroLayer = "UI";
constexpr const char* kPowerLabel = "IncreasePower";
constexpr const char* kSpeedX = "SpeedX";
constexpr const char* kSpeedY = "SpeedY";
/// Seconds after a lane change before the hero's speeds go back to rest.
constexpr double kSpeedResetSeconds = 0.1;
/// Caps of the easing: lies between truths never drop below this, the lane's rest never grows past that.
constexpr int kFewestLiesBetweenTruths = 1;
constexpr float kLongestLaneRest = 3;
constexpr float kLaneRestStep = 0.5f;
constexpr float kSlowerFlightStep = 0.25f;

bool Whole(const Object* o) { return o && !o->IsDestroyed(); }
}  // namespace

// Starts the counts afresh but keeps wordPuzzleIndex, hasCompleted and the places in both word
// lists, so enabling again resumes the battle rather than restarting it.
void DavidVsGoliathBattle::OnEnable() {
  LyreHero::OnEnable();
  liesSinceLastTruth = 0;
  // No lane has index -1, so the first lie may aim straight at the hero.
  lastLaneUsed = -1;
  fallCount = 0;
  // Stopped first so that enabling again leaves one shouting loop, not two.
  shouts_.Stop();
  shouts_ = StartRoutine(Shout());
}

// Without a state machine the hero is never down, so falls then block neither movement nor words.
bool DavidVsGoliathBattle::IsDown() const {
  const StateMachine* machine = stateMachine.get();
  return machine && machine->CurrentState() == fallenStateName;
}

// ---- the lane game's operations ----

void DavidVsGoliathBattle::AfterWalk() {
  if (avatarAnimator) StartRoutine(ResetSpeeds());
}

Routine DavidVsGoliathBattle::ResetSpeeds() {
  co_await Seconds(kSpeedResetSeconds);
  // Fetched again after the wait, as the animator may have gone meanwhile.
  if (Animator* animator = avatarAnimator.get()) {
    animator->SetFloat(kSpeedX, 0);
    animator->SetFloat(kSpeedY, 0);
  }
}

bool DavidVsGoliathBattle::PermitMovement() { return !IsDown() && !hasCompleted; }

text::TextMesh* DavidVsGoliathBattle::GetWordPrefab(Color wordColour, float) {
  return wordColour == LieColour() ? wordPrefabLeft.get() : wordPrefabRight.get();
}

// Judged by where the hero stands at the call: with the hero in lane 1, lane 0 is drawn behind and
// lanes 1 and 2 in front.
std::string DavidVsGoliathBattle::SortingLayerForLane(int lane) {
  return lane < currentFret ? kBehindHeroLayer : kBeforeHeroLayer;
}

void DavidVsGoliathBattle::AfterWordSpawned() {
  ++liesSinceLastTruth;
  // A truth that sets off at once (no stave to wait for) comes back here before SpawnTruth returns: it
  // counts as the first word of the next run, and must not set off a truth of its own, or a run of one
  // word would never end.
  if (settingOffTruth_ || liesSinceLastTruth < liesBetweenTruths) return;
  // Cleared before SpawnTruth so that a truth coming back at once is counted as 1 and not wiped.
  // With liesBetweenTruths at 7, the first truth follows seven lies and later ones six. If
  // SpawnTruth refuses, a whole new run is still needed.
  liesSinceLastTruth = 0;
  settingOffTruth_ = true;
  SpawnTruth();
  settingOffTruth_ = false;
}

void DavidVsGoliathBattle::HandleCatch(Ref<text::TextMesh> word) {
  if (hasCompleted || IsDown()) return;
  const text::TextMesh* w = word.get();
  if (w && w->color != LieColour()) {
    onRightNote();
    IncreasePower();
    return;
  }
  // The words go before onFallDown, because the hero counts as down only when the state machine
  // has changed state, which is left to that event's bindings.
  DissolveAllWordsAndNotes();
  if (Animator* hero = avatarAnimator.get()) hero->SetInteger(spinIntensityProperty, 0);
  wordPuzzleIndex = 0;
  onFallDown();
  if (++fallCount >= kFallsToEase) MakeEasier();
}

void DavidVsGoliathBattle::HandleMiss(Ref<text::TextMesh> word) {
  const text::TextMesh* w = word.get();
  Object* original = collectionPrefab.get();
  if (!w || !original) return;
  // Copied inactive and placed before it is switched on, so it never shows at the template's own
  // position.
  Object* mark = CopyInactive(*original, &object());
  mark->transform().SetPosition(w->transform().position());
  // The identity rotation: the mark stands upright however the word was turned.
  mark->transform().SetRotation(glm::quat(1, 0, 0, 0));
  mark->SetActive(true);
}

// ---- lies ----

int DavidVsGoliathBattle::SelectLane() {
  const int lanes = static_cast<int>(frets.size());
  const float now = static_cast<float>(clock::Time());
  int lane = currentFret;
  // The offset runs from 1 to lanes - 1, so it cannot lead back to the same lane: from lane 2 of 3
  // it gives 0 or 1. Only the latest aim is remembered, so after a lie is sent aside the next may
  // aim at the hero again.
  if (lanes > 1 && lane == lastLaneUsed && now - lastLaneUsedAt < reuseLaneAfter)
    lane = (lane + random().Range(1, lanes)) % lanes;
  lastLaneUsed = lane;
  lastLaneUsedAt = now;
  return lane;
}

void DavidVsGoliathBattle::SpawnLie() {
  if (!IsActiveAndEnabled() || !PermitMovement() || hasCompleted) return;
  const std::vector<LyreHeroMarkerWords::Entry>& lies = markerWords.Entries();
  const int count = static_cast<int>(lies.size());
  // An index that stage data or a shorter table left past the end starts the table again.
  if (lieIndex < 0 || lieIndex >= count) lieIndex = 0;
  const double now = clock::Time();
  const bool immediate = now >= nextLieAfterTime;
  const std::string key = count > 0 ? lies[static_cast<size_t>(lieIndex)].first : "";
  log::Info("Spawning next lie: {} ({} out of {}). Immediate? {} time {} vs {}", key, lieIndex, count,
            immediate, now, nextLieAfterTime);
  if (count == 0) return;
  // Moves on when the lie is booked, not when it leaves, so two lies waiting together carry
  // different keys.
  lieIndex = (lieIndex + 1) % count;
  float leaves = static_cast<float>(now);
  if (immediate) {
    LaunchLie(key);
  } else {
    if (MusicNoteSpawner* stave = noteSpawner.get()) stave->DoSpawnNote(0, false);
    leaves = nextLieAfterTime;
    StartRoutine(LieWhenDue(key, leaves));
  }
  // Early calls queue up instead of being dropped. With a gap of 1, a lie at 10.0 leaves at once;
  // calls at 10.4 and 10.6 then leave at 11 and 12.
  nextLieAfterTime = leaves + minLieGap;
}

// The key is taken by value because the routine outlives the caller's string.
Routine DavidVsGoliathBattle::LieWhenDue(std::string key, float due) {
  co_await Seconds(std::max(0.0, static_cast<double>(due) - clock::Time()));
  if (enabled() && !hasCompleted) LaunchLie(key);
}

void DavidVsGoliathBattle::LaunchLie(std::string key) {
  // The lane is chosen at launch, so a lie that waited aims at where the hero stands now.
  SpawnWord(GetLocalisedWord(key), LieColour(), SelectLane(), noteSpawner);
}

// ---- truths ----

void DavidVsGoliathBattle::SpawnTruth() {
  if (!IsActiveAndEnabled() || !PermitMovement() || hasCompleted || trueWords.empty()) return;
  if (truthIndex < 0 || truthIndex >= static_cast<int>(trueWords.size())) truthIndex = 0;
  const std::string key = trueWords[static_cast<size_t>(truthIndex)];
  log::Info("Spawning next truth: {} ({} out of {})", key, truthIndex, trueWords.size());
  truthIndex = (truthIndex + 1) % static_cast<int>(trueWords.size());

  const int lanes = static_cast<int>(frets.size());
  // Must come before the lane arithmetic, where % lanes would divide by zero.
  if (lanes == 0) return;
  int lane = 0;
  bool free = false;
  for (int attempt = 0; attempt < kTruthLaneTries && !free; ++attempt) {
    lane = random().Range(0, lanes);
    // A draw of the hero's lane moves one to the right, wrapping round. With three lanes and the
    // hero in 1, draws 0, 1 and 2 give 0, 2 and 2.
    if (lane == currentFret) lane = (lane + 1) % lanes;
    free = std::none_of(wordsInFlight.begin(), wordsInFlight.end(),
                        [&](const LyreWordInFlight& w) { return w.lane == lane && w.word; });
  }
  if (free) {
    log::Info("Selected lane {} for truth", lane);
  } else {
    log::Info("Selected lane {} for truth after {} attempts", lane, kTruthLaneTries);
    // A truth sent down an occupied lane is noted as the last aim, so that a lie does not follow
    // it there too soon; a free lane leaves the note as it was.
    lastLaneUsed = lane;
    lastLaneUsedAt = static_cast<float>(clock::Time());
  }
  SpawnWord(GetLocalisedWord(key), truthColor, lane, truthSpawner);
}

// ---- power and falls ----

void DavidVsGoliathBattle::IncreasePower() {
  log::Info("IncreasePower from {}", wordPuzzleIndex);
  if (Object* picture = musicTexture.get()) {
    picture->SetActive(true);
    // The earlier timer is dropped, so the picture stays for the full time after the latest catch.
    textureHider_.Stop();
    textureHider_ = StartRoutine(HideMusicTexture(textureDuration));
  }
  if (StateMachine* machine = stateMachine.get()) machine->TriggerByLabel(kPowerLabel);
  if (Animator* hero = avatarAnimator.get())
    hero->SetInteger(spinIntensityProperty, hero->GetInteger(spinIntensityProperty) + 1);
  // With numberOfRounds at 3, catches take the index from 0 to 3, and the fourth finds 3 and wins.
  // Further catches fire onComplete again until hasCompleted is set.
  if (wordPuzzleIndex < numberOfRounds) {
    ++wordPuzzleIndex;
  } else {
    log::Info("Battle Complete");
    ++wordPuzzleIndex;
    onComplete();
  }
}

Routine DavidVsGoliathBattle::HideMusicTexture(float seconds) {
  co_await Seconds(seconds);
  // Once the battle is won the picture stays.
  if (Object* picture = musicTexture.get(); picture && !hasCompleted) picture->SetActive(false);
}

void DavidVsGoliathBattle::DissolveAllWordsAndNotes() {
  if (MusicNoteSpawner* stave = noteSpawner.get()) stave->CrashNotes();
  std::vector<LyreWordInFlight> flying;
  // Emptied in one step before the loop, so the list no longer holds these words while they are
  // being destroyed.
  flying.swap(wordsInFlight);
  for (const LyreWordInFlight& w : flying) {
    text::TextMesh* word = w.word.get();
    if (!word || !Whole(&word->object())) continue;
    // Killed first: a word whose journey ended in this very frame must not arrive after all.
    tween::Kill(word->object());
    Object::Destroy(&word->object());
  }
  tapQueue.clear();
  UpdateTapPrompt(tapPrompt);
}

void DavidVsGoliathBattle::MakeEasier() {
  log::Info("Making David vs Goliath a little easier");
  // From the defaults, the run of words shrinks from 7 to 1 in six easings and the lane's rest
  // grows from 0.5 to 3 in five; the flight time has no cap.
  if (liesBetweenTruths > kFewestLiesBetweenTruths) --liesBetweenTruths;
  if (reuseLaneAfter < kLongestLaneRest) reuseLaneAfter += kLaneRestStep;
  barLineDuration += kSlowerFlightStep;
  // Cleared here rather than in HandleCatch, so easing called from stage data also starts a new
  // count of three.
  fallCount = 0;
}

// ---- the win and the giant ----

void DavidVsGoliathBattle::MoveToWinPosition() {
  // Set directly, without asking PermitMovement, so the hero gets there even when movement is
  // barred.
  currentFret = fretAfterWin;
  SetAnimationFrame();
  hasCompleted = true;
}

Routine DavidVsGoliathBattle::Shout() {
  while (enabled() && !hasCompleted) {
    co_await Seconds(random().Range(minShoutDelay, maxShoutDelay));
    // Checked again because the battle can end during the wait. Once the loop has ended, only
    // OnEnable starts it anew.
    if (!enabled() || hasCompleted) break;
    if (Animator* giant = goliathAnimator.get()) giant->SetTrigger(shoutAnimation);
  }
}

// Stage data reaches fields and operations by the names listed here, so renaming one means
// changing the data bound to it.
KAVEL_COMPONENT(DavidVsGoliathBattle) {
  BASE(LyreHero);
  FIELD(numberOfRounds);
  FIELD(liesBetweenTruths);
  FIELD(liesSinceLastTruth);
  FIELD(spinIntensityProperty);
  FIELD(onComplete);
  FIELD(hasCompleted);
  FIELD(stateMachine);
  FIELD(fallenStateName);
  FIELD(onRightNote);
  FIELD(onFallDown);
  FIELD(musicTexture);
  FIELD(wordPuzzleIndex);
  FIELD(minShoutDelay);
  FIELD(maxShoutDelay);
  FIELD(minLieGap);
  FIELD(goliathAnimator);
  FIELD(shoutAnimation);
  FIELD(lieIndex);
  FIELD(truthIndex);
  FIELD(reuseLaneAfter);
  FIELD(lastLaneUsed);
  FIELD(lastLaneUsedAt);
  FIELD(fallCount);
  FIELD(nextLieAfterTime);
  FIELD(fretAfterWin);
  FIELD(textureDuration);
  FIELD(truthColor);
  FIELD(truthSpawner);
  FIELD(trueWords);
  OPERATION(SpawnLie);
  OPERATION(SpawnTruth);
  OPERATION(MoveToWinPosition);
  OPERATION(IncreasePower);
  OPERATION(DissolveAllWordsAndNotes);
  OPERATION(MakeEasier);
  OPERATION(ActivateCurrentRound);
  OPERATION(HideRounds);
}

}  // namespace kavel
