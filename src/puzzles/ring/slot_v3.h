#pragma once
// A target slot of the ring puzzle: a place on one rest point of the ring for a token of one team. It fills
// (the fill shader's "_FillAmount", 0 empty to 1 full) while a token of its team rests there. When it
// starts it takes its team's slot colour, copies its fill materials so that it fills on its own, moves to
// its point, and enters itself in the board's `teamTargetSlots`.
//
//   - name: Place
//     SpriteRenderer: {sprite: art/star-ring/place, material: shaders/fill}
//     Slotv3: {team: 2, fillMaterials: [shaders/fill], _mySpriteRenderers: [.], _leverPuzzleV3: /Board,
//              _splineComputer: /Board/Ring, _splinePointIndex: 1}
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/spline/spline.h"

namespace kavel {

class LeverPuzzleV3;

class Slotv3 : public Component {
 public:
  int team = 0;
  std::vector<std::shared_ptr<Material>> fillMaterials;  ///< copied when the slot starts
  std::vector<Ref<SpriteRenderer>> _mySpriteRenderers;   ///< renderer i shows fill material i
  Ref<LeverPuzzleV3> _leverPuzzleV3;
  Ref<Spline> _splineComputer;
  int _splinePointIndex = 0;  ///< the rest point it stands on

  static constexpr float kFillSeconds = 1;

  /// A token of the slot's team rests on its point. Setting it stores the flag only; RefreshFillStat
  /// shows it.
  bool MatchingTokenHere() const { return matching_; }
  void SetMatchingTokenHere(bool value) { matching_ = value; }
  /// The flag as the fill last showed it.
  bool ShownMatching() const { return shown_; }

  void InitSlot();
  void RefreshFillStat();
  /// Tweens every fill material's "_FillAmount" to `p` over a second; a running tween is not stopped.
  void LerpTheFillFeedback(float p);
  void ConfigureSlotColours();

 protected:
  void Start() override { InitSlot(); }

 private:
  bool matching_ = false;
  bool shown_ = false;
};

}  // namespace kavel
