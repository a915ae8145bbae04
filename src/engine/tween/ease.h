#pragma once
// Easing functions: a progress fraction in [0, 1] to an eased fraction. 0 maps to 0 and 1 to 1 for every
// ease; back and elastic overshoot in between.
#include "engine/scene/type.h"

namespace kavel {

KAVEL_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
           InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo,
           InOutExpo, InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic,
           InOutElastic, InBounce, OutBounce, InOutBounce)

/// The eased fraction for a progress `t` in [0, 1] (values outside are clamped).
float EaseValue(Ease ease, float t);

}  // namespace kavel
