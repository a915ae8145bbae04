#pragma once
// A rotation shake that dies away: enabling it swings the object about z around the angle it had then,
// and after `duration` it stands at that angle again and the component disables itself.
#include "engine/scene/component.h"

namespace kavel {

class Shake : public Component {
 public:
  float duration = 0.5f;     ///< seconds from enabling to rest, above 0
  float magnitude = 1;       ///< degrees of the first swing
  float attenuation = 1;     ///< how fast the swing dies: it is divided by (t * attenuation + 1)
  float frequency = 1;       ///< swings over the whole duration
  float originRotation = 0;  ///< degrees, 0..360: the z angle taken on enabling
  float t = 0;               ///< seconds since enabling

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace kavel
