#pragma once
// What the gesture components share: which finger a gesture may take, and distances on the screen given
// as fractions of its height (so that a gesture means the same on a phone and in a desktop window).
#include <glm/glm.hpp>

#include "engine/scene/object.h"
#include "engine/touch/finger.h"

namespace kavel::gesture {

/// Whether a screen point lies on a collider of `object` or of an object below it, or on an interface
/// element that is `object` or lies below it. An interface element over a collider hides it.
bool IsOver(glm::vec2 screen, const Object& object);

/// Whether a gesture on `object` may take a finger that just went down: not one that started on the
/// interface (unless the object is itself on the interface), and, with `requireHit`, only one that went
/// down on the object.
bool Takes(const Finger& finger, const Object& object, bool requireHit, bool ignoreStartedOverGui);

/// Pixels for a fraction of the screen's height.
float ScreenHeights(float fraction);

/// The angle of a vector in degrees, counter-clockwise from +x (y up).
float AngleOf(glm::vec2 v);
/// The change from angle `from` to angle `to`, in degrees, taken the short way: -180..180.
float DeltaAngle(float from, float to);

}  // namespace kavel::gesture
