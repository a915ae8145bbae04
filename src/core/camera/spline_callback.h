#pragma once
// A zone along a walk spline: the avatar's walk hands it the avatar's percent along the spline every
// update, which it maps to a value between two ends, starting part-way along: a camera's size, or where
// a colour timeline heads.
#include "behaviours/light/light_color_controller.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

class SplineCallback : public Component {
 public:
  EventList<> onEnter;        ///< the avatar came onto the spline
  EventList<> onExit;         ///< the avatar left the spline (only the spline's first callback hears it)
  EventList<float> onChange;  ///< the value, on every update of the walk along the spline
  /// An object with a virtual camera, whose orthographic size becomes the value, or else with a
  /// LightColorController, whose target position becomes the value. None (or neither) only fires
  /// onChange.
  Ref<Object> lerpComponent;
  float lerpFrom = 0;                  ///< the value up to `lerpStart`
  float lerpTo = 1;                    ///< the value at the spline's end
  float lerpStart = 0;                 ///< fraction of the spline, 0..1, where the value starts to change
  bool maintainHighWatermark = false;  ///< never go back below the highest value reached
  float highestValue = 0;              ///< run time

  /// `t`: the avatar's position along the spline, a fraction 0..1.
  void SetSplineParameter(float t);
  void OnSplineEnter() { onEnter(); }
  void OnSplineExit() { onExit(); }
  /// The value for a fraction (without the watermark).
  float ValueAt(float t) const;
  VirtualCamera* Camera() const { return camera_.get(); }
  LightColorController* ColourTimeline() const { return colour_.get(); }

 protected:
  void OnEnable() override;

 private:
  Ref<VirtualCamera> camera_;
  Ref<LightColorController> colour_;
};

}  // namespace kavel
