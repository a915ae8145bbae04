#pragma once
// A tap-in-time game in which the music leads. Markers of the sound timeline (handed on by a marker
// receiver bound to OnStudioTimelineMarker) light the notes of a scripted tune one after another; a tap on
// a lit note is reported with the note's index. The game also reports every note that goes out untapped,
// asks once for an explanation when the player has let five notes go by, and shows a tap prompt beside
// each lit note while nobody has tapped for six seconds. Before each note a warm-up routine may announce
// it.
//
//   - name: Lyre Game
//     DavidRhythmGame:
//       notes: [Strings/Low, Strings/Middle, Strings/High]
//       tuneIndexes: [0, 1, 2, 1]
//       tapPrompt: /Tap Prompt
//       onTapNote: ["/Song:IncrementAnimatorInt IncrementInteger"]
//   - name: Markers
//     StudioMarkerCallback: {callbackWithMarker: ["/Lyre Game:DavidRhythmGame OnStudioTimelineMarker"]}
//
// Subclasses shape the game through three hooks: which markers are notes, how a note is announced, and what
// follows a note's lighting.
#include <string>
#include <vector>

#include "behaviours/pulse/pulse_colour.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class GenericRhythmNote;

class GenericRhythmGame : public Component {
 public:
  /// The marker that restarts the tune from its first entry.
  static constexpr const char* kLoopMarker = "RibsLoop";
  /// Seconds from the loop marker until the tune's first note is due, handed to its warm-up.
  static constexpr float kTimeUntilFirstNote = 0.28f;
  /// Seconds without an accepted tap after which each lit note shows the tap prompt.
  static constexpr float kPromptAfterSeconds = 6;
  /// Note markers in a row without an accepted tap that ask for the explanation.
  static constexpr int kMissesBeforeExplanation = 5;
  /// World units beside the lit note at which the prompt shows: right of odd notes, left of even ones.
  static constexpr float kPromptOffset = 0.7f;

  std::vector<Ref<GenericRhythmNote>> notes;  ///< a note's place in this list is its index
  std::vector<int> tuneIndexes;               ///< entry i: the index in `notes` of the tune's i-th note
  EventList<int> onTapNote;                   ///< with the index of every accepted tap's note
  EventList<> onMissedNote;                   ///< for every note that goes out untapped
  EventList<> onExplanationRequired;          ///< once: the fifth note marker after the last accepted tap
  float timeBetweenNotes = 2.17f;             ///< seconds until the next note, handed to its warm-up
  Ref<PulseColour> tapPrompt;                 ///< optional: shown beside lit notes while nobody taps

  float loopStartedAt = 0;     ///< run time: frame clock seconds of the last loop marker
  float lastNoteAt = 0;        ///< run time: frame clock seconds of the last note or loop marker
  float lastNoteTappedAt = 0;  ///< run time: frame clock seconds of the last accepted tap; 0 on enabling
  int missedNoteCount = 0;     ///< run time: note markers since the last accepted tap or the enabling
  bool hasGivenExplanation = false;  ///< run time: set when onExplanationRequired fired; never cleared
  int noteIndex = 0;                 ///< run time: tune position of the next note marker, 0..tune length - 1
  int lastTappedNoteIndex = 0;       ///< run time: noteIndex at the last accepted tap; not reset by enabling

  /// Bound to a marker receiver's every-marker list: picks out the loop marker and the note markers.
  void OnStudioTimelineMarker(std::string triggeredMarker);
  /// Called by a highlighted note that was tapped. One tap is accepted per tune step.
  void OnTapNote(Ref<GenericRhythmNote> note);
  /// Called by a note that went out untapped.
  void OnMissedNote(Ref<GenericRhythmNote> note);

  /// The note that tune entry `entry` names, or null after logging an error when the tune has no such
  /// entry or the entry names no note.
  GenericRhythmNote* NoteOfTuneEntry(int entry) const;

  /// Announces the note of tune entry `noteIndex`, due in `timeUntilRib` seconds. The game starts it on
  /// itself. Base: ends at once.
  virtual Routine WarmUpToNote(int noteIndex, float timeUntilRib);
  /// Whether a marker lights the next note. Base: every marker.
  virtual bool IsNoteMarker(std::string markerName);
  /// Runs after the note at `ribIndex` of `notes` has been lit. Base: nothing.
  virtual void OnNoteMarker(int ribIndex);

  /// The content check: a tune of at least one entry, each naming a note.
  void CheckTune(std::vector<DataFault>& faults) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowTapPrompt(const GenericRhythmNote& note, int ribIndex);
  Routine FadeOutTapPromptSoon(Ref<PulseColour> prompt);
};

}  // namespace kavel
