#pragma once
// A lane game played to the music. A fan of lanes runs from a far point, the apex, down to the player's
// end, where a lyre player stands in one lane. Bar lines scroll from the apex to the base once a bar, and
// words fly from the apex down a lane, growing as they come, arriving one bar-line journey
// (`barLineDuration`) after they were announced. A word that arrives in the player's lane is caught; any
// other is missed, and `maxMissedNotes` net misses raise an event. Words are announced by the song's
// markers: a marker relay hands every marker name to OnStudioMarker, and `markerWords` maps the names it
// knows to keys of the string table "Dialogue".
//
// While a word draws near, its lane and the matching line of each stave light up along `fretGradient`,
// and the tap prompt points at the lane of the oldest word in flight while the player stands elsewhere.
// With a note stave, a note flies from it to the apex first and the word sets off as it gets there.
//
// The player's lane is shown by scrubbing one animation (`animationName`) of its animator: normalised
// time i / (lanes - 1) shows lane i, so the state should hold still (speed 0).
//
//   - name: Lyre
//     LyreHero:
//       barLinePrefab: Bar Line             # an inactive sprite, copied for every bar
//       apex: Apex
//       basePosition: Base
//       frets: [Strings/String 0, Strings/String 1, Strings/String 2, Strings/String 3]
//       staves: [/Stave]
//       wordPrefabLeft: Word Left           # inactive world text; its own turn is kept and added to
//       wordPrefabRight: Word Right
//       fretGradient: ["#d9bf8f", "#ffc94a"]
//       avatarAnimator: /David
//       tapPrompt: /Prompt
//       markerWords: {"Word:Lord": psalm_word_lord, "Word:Shepherd": psalm_word_shepherd}
//       onCaughtNote: ["/Sounds/Caught:SoundEmitter Play"]
//   - {name: Words In, StudioMarkerCallback: {callbackWithMarker: ["/Lyre:LyreHero OnStudioMarker"]}}
//   - {name: String 2 Tap, BoxCollider2D: {...}, Selectable: {onSelected: ["/Lyre:LyreHero SelectFret 2"]}}
//
// The class is a base: a game built on it changes the permission to move, the word's template, colour
// and drawing layer, and what a catch and a miss do, through its virtual operations.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "behaviours/animator/animator_properties.h"
#include "engine/animation/animator.h"
#include "engine/data/gradient.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/text/text_mesh.h"
#include "engine/tween/tween.h"
#include "minigames/stave/music_note_spawner.h"

namespace kavel {

/// The marker vocabulary: marker name -> key of the word in the string table "Dialogue", in the order
/// the stage data lists them (a game built on the lanes takes its words in that order).
class LyreHeroMarkerWords {
 public:
  using Entry = std::pair<std::string, std::string>;

  /// The word key for a marker, or null when the marker is not in the table.
  const std::string* Find(std::string_view marker) const;
  bool Contains(std::string_view marker) const { return Find(marker) != nullptr; }
  /// Sets (or replaces) an entry; a new one goes last.
  void Set(std::string marker, std::string wordKey);
  const std::vector<Entry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

template <>
struct FieldTraits<LyreHeroMarkerWords> {
  static std::string Name() { return "LyreHeroMarkerWords"; }
  static void Load(const Node& n, LyreHeroMarkerWords& v, LoadContext& ctx);
};

/// A flying word and its lane.
struct LyreWordInFlight : Record {
  Ref<text::TextMesh> word;
  int lane = 0;
};

class LyreHero : public Component {
 public:
  static constexpr int kBeatsPerBar = 4;
  /// World units between a lane's end and the tap prompt placed under it.
  static constexpr float kPromptBelowLane = 0.47f;
  /// Seconds a stave's note takes to reach the apex; the word waits for it.
  static constexpr float kNoteFlightSeconds = 1;

  Ref<SpriteRenderer> barLinePrefab;  ///< copied for each bar (kept inactive); no bar lines without it
  Ref<Object> apex;                   ///< where bar lines and words start
  Ref<Object> basePosition;           ///< where bar lines end
  /// Holds bar lines and flying words; made as a child "Bar Lines" when not set.
  Ref<Object> barLinesParent;
  /// The lanes, left to right: a lane's end is its object's position, and its material has "_Color1".
  std::vector<Ref<LineRenderer>> frets;
  /// Stave drawings whose materials light "_Color" + (lane + 1) with the lane.
  std::vector<Ref<SpriteRenderer>> staves;
  /// Word templates (kept inactive): for lanes whose direction to the apex is below 90 degrees, and for
  /// the others.
  Ref<text::TextMesh> wordPrefabLeft;
  Ref<text::TextMesh> wordPrefabRight;
  Ref<Object> collectionPrefab;       ///< optional: copied where a word is caught (kept inactive)
  Ref<MusicNoteSpawner> noteSpawner;  ///< optional: the stave whose first note flies to the apex first
  int beatsPerMinute = 60;            ///< a bar is kBeatsPerBar beats
  float barLineDuration = 3;          ///< seconds of a bar line's and a word's journey
  float fadeDuration = 1;             ///< seconds before its arrival that a word's lane lights up
  Gradient fretGradient;              ///< the lane light, from its rest colour (0) to its full light (1)
  EventList<> onCaughtNote;
  EventList<> onMissedNote;
  EventList<> onMissedTooMany;  ///< maxMissedNotes net misses
  EventList<int> onSelectedFret;
  int maxMissedNotes = 5;
  Ref<Animator> avatarAnimator;         ///< optional: the player, its lane shown by one animation
  std::string animationName = "Frets";  ///< the animator state scrubbed
  Ref<Object> jumpTransform;            ///< hops when the player sets off; the animator's object when not set
  float jumpDuration = 0.1f;            ///< seconds of a lane change and of its hop
  float jumpPower = 0.25f;              ///< world units of the hop
  int jumpLayer = 0;                    ///< the animator layer whose time is read
  Ref<SetAnimatorBoolProperty> tapPrompt;  ///< optional: points at the next word's lane
  LyreHeroMarkerWords markerWords;

  // Run time.
  int currentFret = 0;                          ///< the player's lane
  int missedNotes = 0;                          ///< net misses
  std::vector<int> tapQueue;                    ///< lanes of the words in flight, oldest first
  std::vector<LyreWordInFlight> wordsInFlight;  ///< each flying word and its lane
  Tween sidewaysTween;                          ///< the player's running lane change

  // ---- virtual operations ----
  /// A lane change has finished.
  virtual void AfterWalk() {}
  /// Whether SelectFret may move the player.
  virtual bool PermitMovement() { return true; }
  /// The template of a word of that colour flying from a lane at `angle` degrees (its direction to the
  /// apex): the left template below 90 degrees, else the right one.
  virtual text::TextMesh* GetWordPrefab(Color wordColour, float angle);
  /// The colour of a word announced by a marker: opaque black.
  virtual Color GetWordColour() { return {0, 0, 0, 1}; }
  /// The sorting layer a word in that lane is drawn on: "UI".
  virtual std::string SortingLayerForLane(int lane);
  /// A word has started to fly.
  virtual void AfterWordSpawned() {}
  /// A word was caught: takes one miss back.
  virtual void HandleCatch(Ref<text::TextMesh> word);
  /// A word was missed: counts it, and at maxMissedNotes fires onMissedTooMany and starts the count again.
  virtual void HandleMiss(Ref<text::TextMesh> word);

  // ---- operations ----
  /// A marker of the song: one in markerWords sets its word off in a random lane; others are ignored.
  void OnStudioMarker(std::string marker);
  /// Moves the player to a lane (when movement is permitted) and fires onSelectedFret.
  void SelectFret(int fret);
  /// Fades every bar line present to transparent over `duration` seconds.
  void FadeOut(float duration);
  /// The word of that key in the string table "Dialogue".
  std::string GetLocalisedWord(std::string wordKey);
  /// Sets a word off down a lane; it arrives barLineDuration seconds from now. With a spawner, a note of
  /// its stave flies to the apex first. Nothing is spawned without a template or for a lane outside
  /// `frets`.
  void SpawnWord(std::string wordCaption, Color wordColour, int lane, Ref<MusicNoteSpawner> spawner);
  /// Shows the player at the frame of currentFret: stops a lane change still running where it is (or
  /// hops when none was), and runs the animation from where it stands to the lane's frame.
  void SetAnimationFrame();
  /// Points the prompt at the lane of the oldest word in flight while the player stands elsewhere, and
  /// hides it otherwise.
  void UpdateTapPrompt(Ref<SetAnimatorBoolProperty> prompt);
  /// A word reached the end of its lane: caught or missed, then gone.
  void HandleWordAtEnd(Ref<text::TextMesh> word, int lane);
  /// Every word in flight takes the sorting layer of its lane again.
  void RefreshWordLayers();

  /// The world position of a lane's end; the origin for a lane outside `frets` or a missing one.
  glm::vec3 LaneEnd(int lane) const;
  /// The bar lines now on their way, oldest first.
  std::vector<Ref<SpriteRenderer>> BarLines() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ScrollBarLines();
  void SpawnBarLine();
  Routine FlyWord(Ref<text::TextMesh> word, std::string caption, Color colour, int lane, float angle,
                  float delay, double spawnedAt);
  void LightLane(int lane, float flight, const Thing* word);
  void SetLaneLight(int lane, Color colour);

  RoutineHandle barLines_;
  std::vector<Ref<SpriteRenderer>> barLineCopies_;
  Tween hop_;
};

}  // namespace kavel
