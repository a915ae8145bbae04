#pragma once
// A word or a picture that comes into focus and is then locked into a target: coming into focus, its
// colour timeline runs to its end, its box collider takes touches and its scale pulse starts; locked in,
// it leaves its parent, shrinks, shows its sound and flies to the target, where it reports completion and
// is gone.
//
//   - name: Land Promise
//     LightColorController: {fadeDuration: 1.5}        # with colour setters on it and below
//     PromiseRemembered: {target: /Land Place, sound: /Land Kept, focusController: .,
//                         onComplete: ["/Story:StateMachine TriggerByLabel Kept"]}
//     SpriteRenderer: {sprite: art/promises/land}
//     BoxCollider2D: {size: [2.4, 2.4], enabled: false}
//     PulseScale: {minScale: 0.95, maxScale: 1.05, enabled: false}
//     Selectable: {onSelected: [".:PromiseRemembered LockIn 0.2"]}
#include "behaviours/light/light_color_controller.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/text/text_mesh.h"
#include "engine/tween/tween.h"

namespace kavel {

class PromiseRemembered : public Component {
 public:
  static constexpr float kAlphaSeconds = 0.25f;  ///< a SetAlpha fade
  static constexpr float kLockedScale = 0.3f;    ///< the scale it shrinks to as it flies in
  static constexpr float kLockSeconds = 0.5f;    ///< the shrinking and the flight

  Ref<Object> target;                         ///< where it locks in
  EventList<> onComplete;                     ///< once it has arrived
  Ref<Object> sound;                          ///< optional: switched on as it locks in
  Ref<LightColorController> focusController;  ///< optional: run to 1 as it comes into focus
  Ref<text::TextMesh> textMesh;               ///< run time: the world text on its own object
  Ref<SpriteRenderer> spriteRenderer;         ///< run time: the sprite on its own object

  /// Runs the colour timeline towards its end and lets the promise take touches and pulse.
  void ComeInToFocus();
  /// Fades the text and the sprite to `a` (0..1) over a quarter of a second; a value below the present
  /// alpha starts from nothing.
  void SetAlpha(float a);
  /// Leaves the parent where it stands, and `delay` seconds later shrinks, shows its sound and flies to
  /// the target; on arrival it fires onComplete and destroys itself. Only the first call counts: a
  /// promise is kept once, however often it is touched.
  void LockIn(float delay);
  bool LockingIn() const { return lockingIn_; }

 protected:
  void OnEnable() override;

 private:
  Routine LockInSoon(float delay);
  void Arrived();

  bool lockingIn_ = false;
  Tween textFade_, spriteFade_;
};

}  // namespace kavel
