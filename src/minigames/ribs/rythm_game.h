#pragma once
// The ribs game of Adam's dream: a rhythm game whose notes are the ribs of a ribcage. Markers whose names
// begin "Note" light the ribs of the tune; before each, a wave of colour runs along the ribcage towards the
// rib (two neighbours on its side warm up in turn), and every rib that lights jiggles on its bone. On the
// first note the rib tap areas are widened, if need be, so that a rib spans enough of the screen to be hit
// by a small finger on any screen.
//
//   - name: Ribs Game
//     RythmGame:
//       notes: [Ribcage/Rib 0, Ribcage/Rib 1, ...]    # at least eight: evens down one side, odds the other
//       tuneIndexes: [0, 1, 2, 3, 4, 5, 6, 7]
//       onTapNote: ["/Eve:EveDreamSkeleton CreateRib"]
//       onMissedNote: ["/Eve:EveDreamSkeleton OnMissedNote"]
//     StudioMarkerCallback: {callbackWithMarker: [".:RythmGame OnStudioTimelineMarker"]}
//
// Each note is a RythmGameNote with a capsule collider (its tap area), its sprites, and a SpriteSkin whose
// root bone is the rib's bone (the jiggle punches the bone, so the tap area stays put).
#include <string>
#include <vector>

#include "minigames/rhythm/generic_rhythm_game.h"

namespace kavel {

class RythmGame : public GenericRhythmGame {
 public:
  static constexpr const char* kNotePrefix = "Note";
  /// The ribs the warm-up wave and the jiggle sequence address: 0 to 7.
  static constexpr int kMinimumNotes = 8;
  /// Screen pixels that the first rib's tap area must span along world x once widened.
  static constexpr float kMinimumRibSpan = 403.2886f;
  /// Seconds before a note is due at which its wave starts.
  static constexpr float kWaveLead = 0.5f;
  /// Seconds between the far and the near rib of a wave: half the lead, or less when the note is close.
  static constexpr float kWaveGap = 0.25f;
  static constexpr float kShortWaveGap = 0.15f;
  /// The punch a rib's bone takes when the rib lights: scale, seconds, swings, elasticity.
  static constexpr float kJiggleAmount = 0.25f;
  static constexpr float kJiggleSeconds = 0.25f;
  static constexpr int kJiggleVibrato = 10;
  /// The jiggle sequence runs up the ribcage from the lowest pair, a rib every this many seconds.
  static constexpr float kSequenceDelay = 0.075f;

  bool hasResizedRibs = false;  ///< run time: the tap areas were widened; cleared on every enabling

  /// Runs a jiggle up the whole ribcage, from the lowest pair to the highest.
  void JiggleRibs();

  Routine WarmUpToNote(int noteIndex, float timeUntilRib) override;
  bool IsNoteMarker(std::string markerName) override;
  void OnNoteMarker(int ribIndex) override;

  /// The content check: at least eight notes.
  void CheckRibs(std::vector<DataFault>& faults) const;

 protected:
  void OnEnable() override;

 private:
  void WidenRibTapAreas();
  /// Punches the bone of rib `rib` (if it has one) for `seconds`.
  void Jiggle(int rib, float seconds);
  Routine JiggleSequence();
  /// The note at `rib` of `notes`, or null (logged) when there is none.
  GenericRhythmNote* NoteAt(int rib) const;
};

}  // namespace kavel
