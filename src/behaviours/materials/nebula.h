#pragma once
// A nebula sprite (content/shaders/nebula.glsl): a random cloud when enabled, and on Spin a random turn
// while the cloud zooms and drifts.
#include "engine/scene/component.h"

namespace kavel {

class Nebula : public Component {
 public:
  float spin = 160;             ///< degrees: a turn is picked between -spin and spin
  float duration = 5;           ///< seconds of one Spin
  float seedOffset = 1;         ///< how far the cloud drifts ("_Seed") over one Spin
  Color color{1, 0, 0, 1};      ///< "_Color": the cloud
  Color highlight{1, 0, 1, 1};  ///< "_Highlight": its bright parts

  void Spin();

 protected:
  void OnEnable() override;
};

}  // namespace kavel
