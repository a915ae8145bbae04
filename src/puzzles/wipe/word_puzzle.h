#pragma once
// Word tiles turned out of true, to be turned back upright by a twist of the finger about each tile's
// pivot. Each time it is enabled the tiles spin to random angles (never within 10 degrees of upright)
// over three seconds; once the spin has ended, the puzzle is solved when every tile stands within
// `threshold` degrees of upright. Then the tiles lose their twist and settle to upright, `onComplete` is
// told, the completion sound plays, and a second later the puzzle shrinks away over a second and
// deactivates its object. While it is enabled taps do not walk the robin.
//
//   - name: Words
//     WordPuzzle:
//       elements: [The, Lord, Shepherd]
//       threshold: 8
//       rotateSound: Turning
//       completionSound: Chord
//       onFirstMove: ["/Hint SetActive false"]
//       onComplete: ["/Story:StateMachine TriggerByLabel Solved"]
//     children:
//       - name: The
//         CircleCollider2D: {radius: 0.9}
//         DragRotateAroundPivot: {onRotate: ["..:WordPuzzle OnRotate"]}
//       - {name: Turning, active: false, AudioSource: {clip: sound/tile-turn, loop: true}}
//
// The rotate sound's object is switched on while tiles turn and off 0.2 s after the last turn; its
// AudioSource plays on being enabled.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/sound/audio_source.h"
#include "engine/tween/tween.h"

namespace kavel {

class WordPuzzle : public Component {
 public:
  std::vector<Ref<Object>> elements;  ///< the tiles; each turned by its own DragRotateAroundPivot
  float threshold = 5;                ///< degrees either side of upright that count as upright
  Ref<AudioSource> rotateSound;       ///< may be empty
  Ref<AudioSource> completionSound;   ///< may be empty
  EventList<> onFirstMove;            ///< the first turn of a tile since enabling
  EventList<> onComplete;

  // Run-time state.
  bool isCompleted = false;
  bool hasStarted = false;  ///< a tile has been turned since enabling

  static constexpr float kScrambleSeconds = 3;
  static constexpr float kNearestScramble = 10;  ///< degrees: the least a scrambled tile is off upright
  static constexpr float kSettleSeconds = 0.5f;
  static constexpr float kShrinkDelay = 1;
  static constexpr float kShrinkSeconds = 1;
  static constexpr float kSoundLinger = 0.2f;  ///< seconds the rotate sound runs on after a turn

  /// Told by the tiles' twists: degrees turned (0 is ignored).
  void OnRotate(float angle);
  /// Spins every tile to a random angle over kScrambleSeconds.
  void RandomiseRotations();
  /// Switches each tile's twist off and settles it upright over kSettleSeconds.
  void DisableAllRotations();
  /// The tile's local turn about z in degrees, from -180 (excluded) to 180.
  static float SignedAngle(const Object& tile);
  /// The scramble is still spinning the tiles: the win is not looked for until it has ended.
  bool Scrambling() const { return scrambling_ > 0; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Complete();

  glm::vec3 restScale_{1};  ///< the puzzle's scale before it ever shrank away
  Sequence soundOff_;       ///< the pending switch-off of the rotate sound
  int scrambling_ = 0;      ///< tiles whose scramble spin has not ended yet
  unsigned scramble_ = 0;   ///< which scramble the spins belong to (an enabling starts a new one)
};

}  // namespace kavel
