#pragma once
// What a renderer's being seen tells the components of its object. A component hears it by deriving from
// VisibilityListener as well as from Component:
//
//   class Lantern : public Component, public VisibilityListener {
//     void OnBecameVisible() override { ... }
//     void OnBecameInvisible() override { ... }
//   };
//
// "Visible" is what Renderer::isVisible() reports: some camera drew the renderer's box in the frame. The
// calls come at the end of the draw phase of the frame in which the change was seen, once per change, to
// every component of the renderer's object that woke, disabled ones included (a component that cares
// checks enabled() itself). A renderer that is disabled, deactivated or moved out of every camera's view
// becomes invisible; one whose object is destroyed tells nothing. An object with two renderers hears
// each one's changes. Objects may be activated, deactivated or destroyed from inside these calls.
//
// A component that starts listening while its renderer is already on screen is not told so: it asks
// Renderer::isVisible() when it is enabled. Only renderers whose objects hold a listener are watched, so
// drawing costs nothing more when nobody listens.
namespace kavel {

class VisibilityListener {
 public:
  virtual ~VisibilityListener() = default;
  /// A renderer of this object is now drawn by some camera.
  virtual void OnBecameVisible() {}
  /// A renderer of this object is drawn by no camera any more.
  virtual void OnBecameInvisible() {}
};

}  // namespace kavel
