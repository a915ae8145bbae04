#pragma once
// The lyre game: its note markers are named "String:" and a number (a plain prefix test: names that
// begin "String:1" light nothing), and each note is announced half a second before it is due.
#include "minigames/rhythm/generic_rhythm_game.h"

namespace kavel {

class DavidRhythmGame : public GenericRhythmGame {
 public:
  static constexpr const char* kNotePrefix = "String:";
  static constexpr const char* kSkippedPrefix = "String:1";
  /// Seconds before a note is due at which it is announced.
  static constexpr float kWarmUpLead = 0.5f;

  Routine WarmUpToNote(int noteIndex, float timeUntilRib) override;
  bool IsNoteMarker(std::string markerName) override;
};

}  // namespace kavel
