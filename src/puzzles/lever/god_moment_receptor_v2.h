#pragma once
// A home of the lever puzzle (and of the two-token puzzle): it shows through the fill shader how far it
// is held. `LerpTheFillFeedback` tweens "_FillAmount" of its own copies of `fillMaterials` (made by
// `InitializeUniqueMaterials`, so that copies of one template fill on their own) over `fillSpeed` seconds.
//
//   GodMomentReceptorV2:
//     fillMaterials: [shaders/fill]
//     mySpriteRenderers: [Stone Bed]     # renderer i shows material i
//     fillSpeed: 0.8
//
// The trap: a request in the direction already under way (filling, or emptying) is ignored until that
// tween ends, even with another value; a request the other way starts a second tween beside the first,
// and the later one is what shows.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class GodMomentReceptorV2 : public Component {
 public:
  KAVEL_NESTED_ENUM(LERP, NONE, FILL, EMPTY)

  int TeamIndex = 0;  ///< the home's team; the lever board sets it
  std::vector<std::shared_ptr<Material>> fillMaterials;
  std::vector<Ref<SpriteRenderer>> mySpriteRenderers;  ///< at least as many as fillMaterials
  float fillSpeed = 1;                                 ///< seconds of one fill or empty tween
  float fillProgress = 0;                              ///< 0..1: the fill recorded when the last tween ended
  LERP lerpStatus = LERP::NONE;

  bool MatchingTokenHere() const { return matchingTokenHere_; }
  /// Stores the flag and fills (true) or empties (false) the home.
  void SetMatchingTokenHere(bool here);

  /// Gives each renderer its own copy of its fill material, empty.
  void InitializeUniqueMaterials();
  /// Tweens the fill to `target` (0..1) unless a tween in the same direction is under way.
  void LerpTheFillFeedback(float target);
  /// Fills by a quarter for each token of the home's team that stands at it (the token's own test);
  /// true when that makes it full.
  bool TotalUpTokensAtHome(const std::vector<Ref<Object>>& tokens);

  /// The fill shown now (the value last written into the materials).
  float ShownFill() const { return shown_; }

  static constexpr const char* kFillProperty = "_FillAmount";
  static constexpr float kShareOfOneToken = 0.25f;

 private:
  void WriteFill(float value);
  bool matchingTokenHere_ = false;
  float shown_ = 0;
};

}  // namespace kavel
