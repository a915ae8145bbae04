#pragma once
// Holds particle systems on the interface canvas. A particle system below a Canvas is drawn inside it,
// in canvas units; a holder lets effects made for the world play there unchanged: its object is scaled
// by `scale` canvas units per world unit, and with `absolutePositions` the systems below it leave their
// particles where they were born (the world simulation space, which on a canvas is the screen), so a
// puff stays put while what threw it moves on.
//
//   - name: Dust
//     RectTransform: {}
//     CanvasParticles: {scale: 90}
//     children: [{use: templates/effects/dust-puff}]
//
// It takes up the systems below it when it is enabled; TakeUp takes up those added since. Taking up a
// system for absolute positions turns its sizes, speeds and gravity from world units into canvas units
// (once per system), since the world space of a canvas is the screen.
#include <unordered_set>

#include "engine/scene/component.h"

namespace kavel {

class CanvasParticles : public Component {
 public:
  float scale = 90;  ///< canvas units per world unit of the effects held (baked art's 90 per unit)
  bool absolutePositions = true;

  /// Scales its object and sets the simulation space of every particle system below it.
  void TakeUp();

 protected:
  void OnEnable() override { TakeUp(); }

 private:
  std::unordered_set<ThingId, ThingIdHash> taken_;
};

}  // namespace kavel
