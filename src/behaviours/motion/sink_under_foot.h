#pragma once
// Things that give way under the avatar's feet and come back: a stepping stone that dips, a lily leaf that
// sinks. Heights and scales are measured on this component's own object, when it is enabled, and applied
// to `target`. Sink and Return each end the running tween first, so one called while the other runs turns
// smoothly back from where the target is.
#include <glm/glm.hpp>

#include <memory>

#include "engine/data/template.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

class SinkUnderFoot : public Component {
 public:
  Ref<Object> target;     ///< what sinks; without it only the copy below is made
  float magnitude = 1;    ///< world units down (seen from above: the share of the size lost, 0..1)
  float duration = 0.5f;  ///< seconds of each way
  /// Copied at this object's place, unrotated, as its child, on every Sink (a splash, a ring of ripples).
  std::shared_ptr<Template> instantiateOnSink;
  glm::vec3 initialPosition{0};  ///< world: this object's place on enabling
  Tween tween;                   ///< the one running, if any

  virtual void Sink();
  virtual void Return();

 protected:
  void OnEnable() override;
  /// Makes the copy of instantiateOnSink, when there is one.
  void MakeCopy();
  /// Tweens the target's world height to `height`.
  void TweenHeight(float height);
};

/// The same for scenes seen from above: the target shrinks instead of going down.
class SinkUnderFootTopDown : public SinkUnderFoot {
 public:
  glm::vec3 initialScale{1};  ///< this object's local scale on enabling

  void Sink() override;
  void Return() override;

 protected:
  void OnEnable() override;
};

}  // namespace kavel
