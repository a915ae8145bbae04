/*
 * Turns the markers of a music timeline into lit notes and judges the taps that come back.
 * Enabling hands the game to its notes; from then on OnStudioTimelineMarker lights the note of the
 * entry at noteIndex, moves noteIndex on and starts the warm-up for the entry after it. A lit note
 * answers through OnTapNote or OnMissedNote, which pass the news to the event lists. While a note
 * is lit, noteIndex already stands at the following entry (0 after the last), and OnTapNote uses
 * that to tell one tune step from the next.
 */
#include "minigames/rhythm/generic_rhythm_game.h"

#include <fmt/format.h>

#include "core/narration/marker_relay.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "minigames/rhythm/generic_rhythm_note.h"

namespace kavel {

// An override must call this one: a note without a game drops its taps in OnTap. With
// lastNoteTappedAt at 0 the wait for the prompt counts from the clock's zero, so a game enabled at
// 20 seconds shows the prompt with its first note (0 < 20 - 6).
void GenericRhythmGame::OnEnable() {
  if (PulseColour* prompt = tapPrompt.get()) prompt->object().SetActive(false);
  noteIndex = 0;
  lastNoteTappedAt = 0;
  missedNoteCount = 0;
  for (const Ref<GenericRhythmNote>& note : notes)
    if (GenericRhythmNote* n = note.get()) n->SetRythmGame(Ref<GenericRhythmGame>(this));
}

// Reaches a receiver on this object; markers from one elsewhere are stopped by the enabled() test
// in OnStudioTimelineMarker.
void GenericRhythmGame::OnDisable() {
  // The marker callback goes with the game. Enabling the game again does not bring it back.
  if (auto* relay = GetComponent<StudioCallbackHandler>()) relay->SetEnabled(false);
}

GenericRhythmNote* GenericRhythmGame::NoteOfTuneEntry(int entry) const {
  if (entry < 0 || entry >= static_cast<int>(tuneIndexes.size())) {
    log::Error("{}: the tune has no entry {} ({} entries), so no note lights", Path(), entry,
               tuneIndexes.size());
    return nullptr;
  }
  const int rib = tuneIndexes[static_cast<size_t>(entry)];
  GenericRhythmNote* note =
      rib >= 0 && rib < static_cast<int>(notes.size()) ? notes[static_cast<size_t>(rib)].get() : nullptr;
  if (!note)
    log::Error("{}: tune entry {} names note {}, which is not there ({} notes), so no note lights", Path(),
               entry, rib, notes.size());
  return note;
}

void GenericRhythmGame::OnStudioTimelineMarker(std::string triggeredMarker) {
  if (!enabled()) return;
  const float now = static_cast<float>(clock::Time());
  // There is no return in this branch: the loop marker goes on to IsNoteMarker, and that hook
  // decides whether it also lights entry 0.
  if (triggeredMarker == kLoopMarker) {
    loopStartedAt = lastNoteAt = now;
    noteIndex = 0;
    log::Info("Ribs loop started at {}", now);
    StartRoutine(WarmUpToNote(0, kTimeUntilFirstNote));
  }
  if (!IsNoteMarker(triggeredMarker)) return;

  // A tune that names no note lights nothing; the content check refuses one, and a game built in code
  // must not index past its lists.
  if (tuneIndexes.empty()) {
    log::Error("{}: the tune is empty, so marker {} lights nothing", Path(), triggeredMarker);
    return;
  }
  if (noteIndex < 0 || noteIndex >= static_cast<int>(tuneIndexes.size())) noteIndex = 0;
  const int rib = tuneIndexes[static_cast<size_t>(noteIndex)];
  log::Info("Triggered note {} / {} / rib {} on {}", noteIndex, triggeredMarker, rib, Name());
  log::Info("- rib at time offset {}s / {}s", now - loopStartedAt, now - lastNoteAt);
  lastNoteAt = now;

  if (Ref<GenericRhythmNote> note = NoteOfTuneEntry(noteIndex)) {
    note->LightUp();
    OnNoteMarker(rib);
    // The note's own reactions may have destroyed it.
    if (note && tapPrompt && lastNoteTappedAt < now - kPromptAfterSeconds) ShowTapPrompt(*note, rib);
    // Counts the note just lit, so after an accepted tap the fifth lit note fires the event. The
    // flag is tested first, which leaves the count standing still once the explanation was given.
    if (!hasGivenExplanation && ++missedNoteCount >= kMissesBeforeExplanation) {
      hasGivenExplanation = true;
      onExplanationRequired();
    }
  }

  // Advances even when the entry named no note, so the tune keeps step with the music. With the
  // tune 0, 1, 2, 1 the second marker lights note 1 and leaves noteIndex at 2.
  ++noteIndex;
  if (noteIndex >= static_cast<int>(tuneIndexes.size())) {
    // After the tune's last entry nothing is announced: the loop marker starts it again.
    noteIndex = 0;
    return;
  }
  StartRoutine(WarmUpToNote(noteIndex, timeBetweenNotes));
}

void GenericRhythmGame::ShowTapPrompt(const GenericRhythmNote& note, int ribIndex) {
  PulseColour* prompt = tapPrompt.get();
  if (!prompt) return;
  prompt->object().SetActive(true);
  prompt->CancelFadeOut = true;
  prompt->SetEnabled(true);
  const float side = ribIndex % 2 != 0 ? kPromptOffset : -kPromptOffset;
  prompt->transform().SetPosition(note.transform().position() + glm::vec3(side, 0, 0));
  StartRoutine(FadeOutTapPromptSoon(tapPrompt));
}

Routine GenericRhythmGame::FadeOutTapPromptSoon(Ref<PulseColour> prompt) {
  if (!prompt) co_return;
  // The prompt may be destroyed during this wait, so the routine keeps its own Ref and asks it
  // again before fading out.
  co_await Seconds(prompt->fadeInDuration);
  if (PulseColour* p = prompt.get()) p->FadeOutAndDeactivate();
}

void GenericRhythmGame::OnTapNote(Ref<GenericRhythmNote> note) {
  // While entry 1 is lit noteIndex is 2: the first tap stores 2, and another tap before the next
  // marker finds 2 again and is dropped.
  if (noteIndex == lastTappedNoteIndex) return;
  lastTappedNoteIndex = noteIndex;
  GenericRhythmNote* tapped = note.get();
  int index = -1;
  // A note listed twice is reported with its first place.
  for (size_t i = 0; i < notes.size() && tapped; ++i) {
    if (notes[i].get() == tapped) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) {
    log::Warning("Note not found: {}", tapped ? tapped->Name() : std::string("(gone)"));
    return;
  }
  log::Info("Tapped note with index {}", index);
  onTapNote(index);
  // Fetched again from the Ref, because a handler of onTapNote may have destroyed the note.
  if (GenericRhythmNote* n = note.get()) n->ReactToCorrectNote();
  lastNoteTappedAt = static_cast<float>(clock::Time());
  missedNoteCount = 0;
}

// missedNoteCount does not change here; OnStudioTimelineMarker keeps that count as it lights the
// notes.
void GenericRhythmGame::OnMissedNote(Ref<GenericRhythmNote> /*note*/) {
  log::Info("OnMissedNote {}", Name());
  onMissedNote();
}

Routine GenericRhythmGame::WarmUpToNote(int /*noteIndex*/, float /*timeUntilRib*/) { co_return; }

bool GenericRhythmGame::IsNoteMarker(std::string /*markerName*/) { return true; }

void GenericRhythmGame::OnNoteMarker(int /*ribIndex*/) {}

void GenericRhythmGame::CheckTune(std::vector<DataFault>& faults) const {
  if (tuneIndexes.empty()) {
    faults.push_back({"tuneIndexes", "the tune is empty: it needs at least one entry, the index of a note"});
    return;
  }
  const int count = static_cast<int>(notes.size());
  // Each bad entry gets its own fault. With three notes, the tune 0, 5 yields "entry 1 is 5, which
  // names no note (there are 3 notes: 0 to 2)".
  for (size_t i = 0; i < tuneIndexes.size(); ++i) {
    const int rib = tuneIndexes[i];
    if (rib >= 0 && rib < count && notes[static_cast<size_t>(rib)]) continue;
    std::string there = count == 0   ? "there are no notes"
                        : count == 1 ? "there is one note: 0"
                                     : fmt::format("there are {} notes: 0 to {}", count, count - 1);
    // The index is in range here but its reference is null, so the text about the range is
    // replaced.
    if (rib >= 0 && rib < count) there = fmt::format("note {} is empty", rib);
    faults.push_back({"tuneIndexes", fmt::format("entry {} is {}, which names no note ({})", i, rib, there)});
  }
}

KAVEL_COMPONENT(GenericRhythmGame) {
  FIELD(notes);
  FIELD(tuneIndexes);
  FIELD(onTapNote);
  FIELD(onMissedNote);
  FIELD(onExplanationRequired);
  FIELD(timeBetweenNotes);
  FIELD(tapPrompt);
  FIELD(loopStartedAt);
  FIELD(lastNoteAt);
  FIELD(lastNoteTappedAt);
  FIELD(missedNoteCount);
  FIELD(hasGivenExplanation);
  FIELD(noteIndex);
  FIELD(lastTappedNoteIndex);
  // Content binds to these methods by name, so renaming one breaks the bindings that use it.
  OPERATION(OnStudioTimelineMarker);
  OPERATION(OnTapNote);
  OPERATION(OnMissedNote);
  CHECK_DATA(CheckTune);
}

}  // namespace kavel
