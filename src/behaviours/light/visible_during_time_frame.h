#pragma once
// Shows its object's renderer and plays its particle system only while the colour timeline's position is
// within a window (a star that shows at night only, embers at dusk).
#include "behaviours/light/light_color_controller.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"

namespace kavel {

class VisibleOnlyDuringTimeFrame : public Component {
 public:
  float minTime = 0;  ///< timeline position where the window opens, included
  float maxTime = 1;  ///< timeline position where it closes, included

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Ref<LightColorController> controller_;  ///< the first one in the loaded scenes, found when enabled
  Ref<Renderer> renderer_;                ///< its own renderer (not the particle system)
  Ref<ParticleSystem> particles_;
};

}  // namespace kavel
