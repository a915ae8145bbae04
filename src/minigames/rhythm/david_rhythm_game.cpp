/*
 * Selects note markers by prefix and delays each note's warm-up.
 */
#include "minigames/rhythm/david_rhythm_game.h"

#include "minigames/rhythm/generic_rhythm_note.h"

namespace kavel {

bool DavidRhythmGame::IsNoteMarker(std::string markerName) {
  return markerName.starts_with(kNotePrefix) && !markerName.starts_with(kSkippedPrefix);
}

Routine DavidRhythmGame::WarmUpToNote(int noteIndex, float timeUntilRib) {
  // A note due in 2 seconds waits 1.5; one due in 0.3 warms up at once.
  if (timeUntilRib > kWarmUpLead) co_await Seconds(timeUntilRib - kWarmUpLead);
  if (GenericRhythmNote* note = NoteOfTuneEntry(noteIndex)) note->PreLightUp(0.5f, 0.05f);
}

KAVEL_COMPONENT(DavidRhythmGame) { BASE(GenericRhythmGame); }

}  // namespace kavel
