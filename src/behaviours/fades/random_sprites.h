#pragma once
// Shows a sprite picked at random from a list, every `delay` seconds while enabled.
#include <memory>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class RandomSprites : public Component {
 public:
  std::vector<std::shared_ptr<Sprite>> sprites;  ///< the same one may come again
  float delay = 1;                               ///< seconds between changes; the first comes after one
  Ref<SpriteRenderer> spriteRenderer;            ///< the one on its own object, found when enabled

 protected:
  void OnEnable() override;

 private:
  Routine Change();
  RoutineHandle change_;
};

}  // namespace kavel
