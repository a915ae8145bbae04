#pragma once
// A stave drawn inside the box collider on its object: notes are added one after another, each flying
// from the stave's origin to its own column and to the row of its pitch, and are later popped (they
// evaporate), crashed (they fall and fade) or sent flying to a point. The stave has six columns, filled
// left to right in the order the notes come, and five rows: a note of pitch k sits k fifths of the box's
// height above its bottom edge, so with the box's bottom on the first line and its height five gaps the
// rows are the lines.
//
// Song scenes bind SpawnNote, SetNextLyric and ClearLyric to the song's markers (through marker
// receivers); the lane games send a note to their apex ahead of each word and crash all notes on a fall.
//
//   - name: Stave
//     SpriteRenderer: {sprite: art/music/stave, material: shaders/stave}
//     BoxCollider2D: {size: [5.6, 2.535], offset: [0, 0.232]}
//     MusicNoteSpawner: {notePrefab: Note, noteColours: ["#f7c948", "#f7809f"],
//                        onTapNoteHandler: ["/Pluck:SoundEmitter Play"]}
//   - {name: Note 2, StudioMarkerCallback: {marker: Note2, callback: ["/Stave:MusicNoteSpawner SpawnNote
//   2"]}}
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "minigames/stave/musical_note.h"

namespace kavel {

/// A box in world units: its centre and its size.
struct StaveBox : Record {
  glm::vec2 center{0};
  glm::vec2 size{0};
  glm::vec2 Min() const { return center - size * 0.5f; }
  glm::vec2 Max() const { return center + size * 0.5f; }
};

class MusicNoteSpawner : public Component {
 public:
  static constexpr int kColumns = 6;
  static constexpr int kRows = 5;
  /// Notes on the stave from which SpawnNote pops it before adding.
  static constexpr int kCrowded = 4;
  /// Notes on the stave above which a new lyric makes the next SpawnNote pop first.
  static constexpr int kLyricPopAbove = 2;
  static constexpr float kFlightSeconds = 1;  ///< from the origin to the note's place
  static constexpr float kGrowSeconds = 0.25f;

  /// The note to copy (kept inactive in the stage); without it no note is made.
  Ref<MusicalNote> notePrefab;
  /// The colour of the notes of each pitch; a pitch outside the list keeps the template's colour.
  std::vector<Color> noteColours;
  float minNoteVisibilityTime = 0.5f;  ///< seconds a note shows, after its flight, before a pop takes it
  EventList<Ref<MusicalNote>> onTapNoteHandler;  ///< handed to every note as its tap event
  StaveBox spawnBounds;                 ///< run time: the box collider's world box when the stave was enabled
  double minimumPopTime = 0;            ///< run time: game seconds before which no pop evaporates the notes
  std::vector<Ref<MusicalNote>> notes;  ///< run time: the notes on the stave, in the order they came
  bool popExistingNotesOnSpawn = false;  ///< run time: the next SpawnNote pops the stave first

  /// Adds a note of that pitch, popping the stave first when a lyric asked for it or when it is crowded.
  void SpawnNote(int noteIndex);
  /// Adds one note (growing in from nothing with `tweenScale`) and returns it; null without a template,
  /// while the stave is not active and enabled, or when the copy has no MusicalNote.
  MusicalNote* DoSpawnNote(int noteIndex, bool tweenScale);
  /// Reads a marker made of a prefix, a colon, a lyric's key and anything after a blank: looks the key up
  /// and, with more than two notes on the stave, makes the next SpawnNote pop first. A marker without a
  /// key after its colon changes nothing.
  void SetNextLyric(std::string lyricMarker);
  /// Pops the stave: once the last note has shown long enough, every note on it evaporates.
  void ClearLyric();
  /// Every note falls, tips and fades, and the stave is empty at once.
  void CrashNotes();
  /// Sends the first note to a world point over `duration` seconds, shrinking it; a note of pitch 0 is
  /// added first when the stave is empty.
  void TransitionNoteToPoint(glm::vec3 target, float duration);
  /// Takes a note off the stave (a note that evaporates by itself calls it).
  void RemoveNote(Ref<MusicalNote> note);

  /// Where a note of that pitch and column rests, in world units.
  glm::vec3 NotePlace(int noteIndex, int column) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Pop();
  /// Drops the notes whose objects are gone: a note destroyed from outside no longer takes a column.
  void DropGoneNotes();
};

}  // namespace kavel
