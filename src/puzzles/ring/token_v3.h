#pragma once
// A token of the ring puzzle: it sits at a fraction `position` of the ring spline and is slid with the
// first finger from rest point to rest point. It may cross the middle of a segment towards the next point
// only when that point is free; otherwise it is held back and both tokens shake. Let go, it glides to the
// end of its segment on its side of the middle (to the point behind when it was held back), and once it
// stands exactly on a point it reports itself to the board.
//
// The object carries a Selectable (deselectOnUp) and a collider for a finger to take it by; a
// SelectByFinger somewhere in the stage does the selecting. `visibleToken` is the drawn child that shakes.
//
//   - name: Gold
//     TokenV3: {spline: ../../Ring, leverPuzzleV3: ../.., team: 0, startingPointIndex: 0,
//               visibleToken: Light, fingerProximity: 2}
//     Selectable: {deselectOnUp: true}
//     CircleCollider2D: {radius: 0.6}
#include "engine/render/sprite_renderer.h"
#include "engine/spline/spline_follower.h"
#include "engine/touch/finger.h"
#include "engine/tween/tween.h"

namespace kavel {

class LeverPuzzleV3;
class Selectable;

class TokenV3 : public SplinePositioner {
 public:
  int team = 0;
  int startingPointIndex = 0;  ///< the rest point it starts on
  Ref<LeverPuzzleV3> leverPuzzleV3;
  /// The drawn child that shakes; put back at local zero after a shake.
  Ref<Object> visibleToken;
  /// Shows the selection colours; the sprite renderer of `visibleToken` when not set.
  Ref<SpriteRenderer> spriteRenderer;
  /// World units, measured across the screen: a first finger farther than this from `visibleToken`
  /// lets the token go.
  float fingerProximity = 17;
  Color selectedColor{1, 1, 1, 1};
  Color unselectedColor{0.5, 0.5, 0.5, 1};
  /// At rest on a point, and reported there.
  bool PARStateIdentified = true;
  int currentRestingPoint = -1;
  /// The position (0..1) that a release glides to: always a rest point's.
  double shouldResetTo = -1;
  /// The point of the token that this one made shake.
  int repulsedPair = 0;

  static constexpr float kColourSeconds = 0.25f;
  static constexpr float kReleaseSeconds = 0.25f;
  static constexpr float kShakeSeconds = 1;
  static constexpr float kShakeStrength = 0.25f;  ///< world units
  static constexpr int kShakeVibrato = 39;
  static constexpr float kShakeRandomness = 90;  ///< degrees

  void ConfigureColours(Ref<LeverPuzzleV3> board);
  /// Rests the token on its starting point and listens to its selectable. The board runs it when it is
  /// enabled, and it runs once more when the token starts.
  void StartToken();
  void StartShakingMe();
  void StopShakingMe();
  bool IsShaking() const { return shake_.IsActive(); }
  bool TooCloseStateToOccupied() const { return tooClose_; }
  void SetTooCloseStateToOccupied(bool value);
  /// Gliding back to a point after a release: fingers are ignored meanwhile.
  bool Gliding() const { return release_.IsActive(); }
  /// The rest point that `shouldResetTo` names (the closing point counts as point 0), or -1.
  int BoundPoint() const;
  /// The rest point a position stands exactly on, or -1 between points.
  int PointAt(double percent) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnReleased();
  void OnSelected(const Finger& finger);
  void CheckAtRest();
  /// Moves the token to `target` within the segment lower..upper, from `from`, unless it is held back.
  void MoveWithin(int lower, int upper, double from, double target);
  bool PathAheadClear(int k, double pk, double po, double target);
  void LeaveIfMoved();
  void TweenColour(Color to);
  Selectable* Selection() const;
  SpriteRenderer* Sprite() const;
  int SplinePoints() const;

  bool tooClose_ = false;
  glm::vec3 grabOffset_{0};
  bool grabOffsetSet_ = false;
  Tween release_, shake_, colour_;
};

}  // namespace kavel
