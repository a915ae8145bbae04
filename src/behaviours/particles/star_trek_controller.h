#pragma once
// A warp tunnel: rings that grow out of the middle and fade, and wisps that fly outwards.
#include "engine/data/template.h"
#include "engine/scene/component.h"

namespace kavel {

class ParticleSystem;

/// While enabled, a copy of `skyPrefab` every `skyDelay` seconds grows from nothing to twice its size
/// over `skyPeriod` and fades out, each new ring drawn behind the last; after StartWisps, a copy of
/// `wispPrefab` every `wispDelay` seconds flies outwards from a random angle, growing and fading. Copies
/// destroy themselves when their growth ends.
class StarTrekController : public Component {
 public:
  TemplateRef skyPrefab;        ///< a sprite-renderer template
  TemplateRef wispPrefab;       ///< a sprite-renderer template; none: no wisps
  Ref<Object> skyParent;        ///< where rings go; none: under this object
  float skyPeriod = 5;          ///< seconds a ring grows
  float skyDelay = 2.5f;        ///< seconds between rings
  float fadeDelay = 1.5f;       ///< seconds before a ring or wisp starts to fade
  float wispDelay = 1.5f;       ///< seconds between wisps
  float wispPeriod = 5;         ///< seconds a wisp flies
  float objectTargetScale = 3;  ///< times the wisp's own scale at the end of its flight
  float wispTargetMove = 3;     ///< world units a wisp flies outwards
  float starsSlowDuration = 2;  ///< seconds SlowDownParticleSystem takes

  void StartWisps();
  /// Tweens the system's simulation speed from what it is to 0.1 over `starsSlowDuration`.
  void SlowDownParticleSystem(Ref<ParticleSystem> system);

  /// Makes one wisp now at `degrees` (-180..180) and `distance` (world units) out. The wisp routine
  /// picks them at random; exposed for tests.
  Object* MakeWisp(float degrees, float distance);

 protected:
  void OnEnable() override;

 private:
  Routine Sky();
  Routine Wisps();
  void Fade(Object& copy, float duration);

  int skyOrder_ = -1;
  int wispOrder_ = -1;
};

}  // namespace kavel
