#pragma once
// The lane word game turned into a battle of truths against lies. The giant's lies fly down the lanes,
// aimed at the lane where the hero stands; every few words a truth flies down a free lane. The player
// dodges the lies and catches the truths: each truth caught builds up the hero's power (an animator
// count, the label "IncreasePower" to the battle's state machine and a brief music picture), and
// `numberOfRounds` + 1 truths in a row win. A lie caught knocks the hero down: every word and note in
// flight dissolves, the run of truths starts again, and every third fall makes the battle a little
// easier. While the hero is down (the state machine in `fallenStateName`) or once the battle is won, the
// hero cannot move and no words come. The giant shouts now and then by an animator trigger.
//
// Lies leave at the music's lie moments (bind SpawnLie to a marker), in the order of the keys of
// `markerWords`, each key being the lie's own key in the string table "Dialogue"; truths come by
// themselves, one after every `liesBetweenTruths` words. Lies take the lie colour, the end colour of
// `fretGradient`, and `wordPrefabLeft`; truths take `truthColor` and `wordPrefabRight`.
//
//   - name: Battle
//     DavidVsGoliathBattle:
//       ...the lanes, as for the lane game...
//       fretGradient: ["#f4e7c900", "#5d5a6e"]       # its end is the lies' colour
//       truthColor: "#ffd25a"
//       markerWords: {goliath_lie_small: goliath_lie_small, goliath_lie_run: goliath_lie_run}
//       trueWords: [goliath_truth_with_me, goliath_truth_saves]
//       stateMachine: /Battle Story                 # its FallenState is left by the stage data
//       onFallDown: ["/Battle Story:StateMachine TriggerByLabel Fall"]
//       onComplete: ["/Battle:DavidVsGoliathBattle MoveToWinPosition"]
//   - {name: Lies In, StudioMarkerCallback: {marker: Lie, callback: ["/Battle:DavidVsGoliathBattle
//   SpawnLie"]}}
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/states/state_machine.h"
#include "minigames/lyre/lyre_hero.h"

namespace kavel {

class DavidVsGoliathBattle : public LyreHero {
 public:
  /// Truths caught in a row after which the next one wins (3: the fourth in a row wins).
  int numberOfRounds = 3;
  int liesBetweenTruths = 7;   ///< words set off between truths, the truth itself counting as the first
  int liesSinceLastTruth = 0;  ///< run time: words set off since the last truth
  std::string spinIntensityProperty = "SlingIntensity";  ///< the hero's animator integer of power
  EventList<> onComplete;                                ///< the battle is won
  bool hasCompleted = false;                             ///< run time: set by MoveToWinPosition
  Ref<StateMachine> stateMachine;  ///< hears "IncreasePower"; its state tells whether the hero is down
  std::string fallenStateName = "FallenState";
  EventList<> onRightNote;        ///< a truth caught
  EventList<> onFallDown;         ///< a lie caught
  Ref<Object> musicTexture;       ///< optional: shown for textureDuration after each truth caught
  int wordPuzzleIndex = 0;        ///< run time: truths caught in a row
  float minShoutDelay = 5;        ///< seconds between the giant's shouts, at least
  float maxShoutDelay = 7;        ///< seconds, at most
  float minLieGap = 1;            ///< seconds between two lies, at least
  Ref<Animator> goliathAnimator;  ///< optional: the giant
  std::string shoutAnimation;     ///< the giant's trigger for a shout
  int lieIndex = 0;               ///< run time: the next lie, in the order of markerWords
  int truthIndex = 0;             ///< run time: the next truth, in the order of trueWords
  float reuseLaneAfter = 0.5f;    ///< seconds after a word was aimed at a lane before a lie may aim there
  int lastLaneUsed = -1;          ///< run time: the lane of the last aimed word
  float lastLaneUsedAt = 0;       ///< run time: game seconds when it was aimed
  int fallCount = 0;              ///< run time: falls since the battle last became easier
  float nextLieAfterTime = 0;     ///< run time: game seconds before which no lie leaves
  int fretAfterWin = 1;           ///< the hero's lane once the battle is won
  float textureDuration = 5;      ///< seconds the music picture shows
  Color truthColor{0, 0, 0, 1};   ///< must differ from the lie colour
  Ref<MusicNoteSpawner> truthSpawner;  ///< optional: the stave whose note flies ahead of each truth
  std::vector<std::string> trueWords;  ///< keys of the truths in the string table "Dialogue", in order

  /// Falls that make the battle easier.
  static constexpr int kFallsToEase = 3;
  /// Tries of a random lane for a truth before it takes the last one tried, occupied or not.
  static constexpr int kTruthLaneTries = 5;

  // ---- the lane game's operations, turned to the battle ----
  /// 0.1 s later the hero's animator floats "SpeedX" and "SpeedY" go back to 0.
  void AfterWalk() override;
  /// Not while the hero is down, nor once the battle is completed.
  bool PermitMovement() override;
  /// The left template for a lie, the right one for anything else; the angle does not matter.
  text::TextMesh* GetWordPrefab(Color wordColour, float angle) override;
  /// The lie colour.
  Color GetWordColour() override { return LieColour(); }
  /// "Near Background" (behind the hero) for a lane left of the hero's, "UI" for the others.
  std::string SortingLayerForLane(int lane) override;
  /// Counts the word; after liesBetweenTruths a truth follows.
  void AfterWordSpawned() override;
  /// A truth builds up power; a lie knocks the hero down. Ignored while down or once completed.
  void HandleCatch(Ref<text::TextMesh> word) override;
  /// Marks the place with the collection template; misses are not counted.
  void HandleMiss(Ref<text::TextMesh> word) override;

  // ---- operations ----
  /// The next lie leaves, aimed at the hero, at least minLieGap after the one before.
  void SpawnLie();
  /// The next truth flies down a lane with no word in it, other than the hero's.
  void SpawnTruth();
  /// The hero goes to fretAfterWin and the battle is completed.
  void MoveToWinPosition();
  /// A truth caught: the power grows, and the truth after numberOfRounds in a row wins.
  void IncreasePower();
  /// Every word in flight and every note of the lie stave goes; none of them arrives.
  void DissolveAllWordsAndNotes();
  /// Fewer lies between truths, a longer wait before a lie may follow a word down its lane, and slower
  /// words.
  void MakeEasier();
  /// Entries for stage bindings; they change nothing visible.
  void ActivateCurrentRound() {}
  void HideRounds() {}

  /// The colour of lies: the end of fretGradient. A word of any other colour is a truth.
  Color LieColour() const { return fretGradient.Evaluate(1); }
  bool IsDown() const;
  /// The lane a lie aims at now: the hero's, unless a word was aimed there less than reuseLaneAfter ago.
  int SelectLane();

 protected:
  void OnEnable() override;

 private:
  void LaunchLie(std::string key);
  Routine LieWhenDue(std::string key, float due);
  Routine ResetSpeeds();
  Routine HideMusicTexture(float seconds);
  Routine Shout();

  RoutineHandle shouts_;
  RoutineHandle textureHider_;
  /// Set while a truth is being set off: a truth that starts to fly at once must not set off another.
  bool settingOffTruth_ = false;
};

}  // namespace kavel
