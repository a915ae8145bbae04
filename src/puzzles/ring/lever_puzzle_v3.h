#pragma once
// The ring puzzle: tokens of several teams sit on the rest points of a closed spline, at most one per
// point, and are slid from point to point (TokenV3). Some points carry a target slot of a team (Slotv3);
// the puzzle is solved when every target slot holds a token of its own team.
//
// The ring is an open spline whose last point lies on its first: with n spline points there are n - 1 rest
// points, and point n - 1 is point 0 again. `currentSlots` and `teamTargetSlots` are indexed by rest point
// (n - 1 entries).
//
//   LeverPuzzleV3:
//     slots: [Tokens/Gold, ~, Tokens/Blue, ~, Tokens/Rose, ~, Tokens/Green, ~]
//     teamTargetSlots: [~, ~, ~, ~, ~, ~, ~, ~]       # the slots enter themselves when they start
//     teams: [Teams/Gold, Teams/Blue, Teams/Rose, Teams/Green]
//     quickAccessTokens: [Tokens/Gold, Tokens/Blue, Tokens/Rose, Tokens/Green]
//     segmentTemplate: templates/ring/segment
//     onAllSlotsFilledWin: ["/Story:StateMachine TriggerByLabel Solved"]
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/spline/spline.h"

namespace kavel {

class TokenV3;
class Slotv3;

/// The colours of one team of the ring puzzle (r, g, b, a in 0..1).
class LeverPuzzleTeam : public Component {
 public:
  Color selectedColour{1, 1, 1, 1};          ///< a token of the team while a finger holds it
  Color unselectedColour{0.5, 0.5, 0.5, 1};  ///< a token of the team at rest
  Color slotColour{1, 1, 1, 1};              ///< the team's target slots
};

/// Tells whether four tokens on a ring of eight points came closer to their homes or went further.
class PuzzleHelper {
 public:
  enum class PuzzleProgress { NoOp = 0, Closer = 1, Further = 2 };

  static constexpr int TotalPoints = 8;
  /// The home point of each of the four hint tokens.
  std::array<int, 4> homePositions{5, 3, 1, 7};
  std::array<int, 4> currentPositions{0, 0, 0, 0};
  /// The total of the last update; the largest int before the first, so that it reports Closer.
  int lastDistance = INT_MAX;

  /// Steps between two points the short way round the ring.
  static int CalculateShortestDistance(int from, int to);
  /// The steps of every token to its home, added up.
  int CalculateTotalDistance() const;
  /// Stores the positions and compares their total with the last one.
  PuzzleProgress UpdatePositions(const std::array<int, 4>& positions);
};

class LeverPuzzleV3 : public Component {
 public:
  std::vector<Ref<TokenV3>> slots;           ///< the tokens at their starting points, by rest point
  std::vector<Ref<TokenV3>> currentSlots;    ///< the token resting on each rest point, or none
  std::vector<Ref<LeverPuzzleTeam>> teams;   ///< by team number
  std::vector<Ref<Slotv3>> teamTargetSlots;  ///< the target slot at each rest point, or none
  /// One drawn segment of the ring: an object with a PointPath and a line to draw it.
  TemplateRef segmentTemplate;
  /// The ring; found on this object or below when not set.
  Ref<Spline> splineComputer;
  /// False after the win, for good: tokens then ignore all input.
  bool inputAllowed = true;
  PuzzleHelper HintGive;
  /// The four hint tokens, in the order of the hint's home list.
  std::vector<Ref<TokenV3>> quickAccessTokens;

  EventList<int> onSlotFilledByTeam;   ///< a token of the slot's team came to rest on it: the slot's team
  EventList<int> onSlotClearedByTeam;  ///< a token left its rest point: the token's team
  EventList<> onAllSlotsFilledWin;
  EventList<> onHelperGettingCloser;
  EventList<> onHelperGettingFurther;
  EventList<int> onDistanceChanged;  ///< the hint tokens' total steps from home, after a change
  EventList<std::string> onDistanceChangedStr;

  void SetSlot(Ref<TokenV3> token, int point);
  void ClearSlot(int point);
  void RefreshSlot(int point);
  /// Whether `token` may come to rest on `point`: no other token rests there or is bound there. A point at
  /// or beyond the end of the list counts as point 0, a negative one as the last.
  bool SlotAvailable(int point, Ref<TokenV3> token);
  void ShakeSlot(int point);
  void StopShakingSlot(int point);
  void FillSlot(int point);
  void CheckForWin();
  void DoFeedback();
  void RebuildVisualPaths();
  /// Starts the game over from its first scene.
  void TestReset();

  /// The ring: `splineComputer`, or the first spline on this object or below.
  Spline* Ring();
  /// The container of the drawn segments (null before the first rebuild).
  Object* VisualPaths() const { return visualPaths_.get(); }

 protected:
  void OnEnable() override;

 private:
  Ref<Object> visualPaths_;
};

}  // namespace kavel
