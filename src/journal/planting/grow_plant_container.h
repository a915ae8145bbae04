#pragma once
// The plant panel of the planting book: the soil the seed is dropped on, then a handle the player drags
// upwards to grow the plant. The final picture is drawn with the reveal shader: "_Reveal" (0..1, how
// much of the plant shows, from the bottom up) follows the handle, and "_Flash" (0..1) lights it once it
// is fully grown.
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "journal/planting/drag_and_drop.h"
#include "journal/planting/seed_type.h"

namespace kavel {

class SeedDetailView;

class GrowPlantContainer : public Component {
 public:
  SeedType::SoilType soilType = SeedType::SoilType::kGenericSoil;
  EventList<> onDrop;                  ///< a seed was accepted
  EventList<> onDraggedToTop;          ///< the handle reached the top: the plant is grown
  EventList<> onComplete;              ///< the planting is finished
  Ref<Object> wrongSoilTypeNarration;  ///< shown when a seed needs another soil
  Ref<ui::CanvasGroup> canvasGroup;    ///< on this object, found when enabled
  Ref<ui::Image> outlinePlantImage;
  Ref<ui::Image> finalPlantImage;         ///< drawn with the reveal shader
  Ref<SeedDetailView> plantingSeedEntry;  ///< the card whose seed was dropped

  static constexpr float kFadeSeconds = 1;
  static constexpr float kHoverScale = 1.1f;
  static constexpr float kHoverSeconds = 0.5f;
  static constexpr float kFlashSeconds = 0.75f;
  /// Per second, once let go: the handle falls back half its parent's height, the reveal by half.
  static constexpr float kReturnFraction = 0.5f;

  void Show();
  void Hide();
  void OnDropSeed(Ref<Droppable> seed);
  void OnDropHover();
  void OnDropUnhover();
  void OnStartDragToGrow(Ref<ui::RectTransform> handle);
  void OnDragHandle(Ref<ui::RectTransform> handle);
  void OnReleaseDragToGrow(Ref<ui::RectTransform> handle);

  /// The reveal now, 0..1 (0 without a final image).
  float Reveal() const;
  float Flash() const;
  /// The handle has reached the top and the plant is flashing or being put away.
  bool Completing() const { return completing_; }

 protected:
  void OnEnable() override;

 private:
  void SetShader(const char* name, float value);
  void Complete();
  void FinishFlash();
  void Finalise();
  void ResetAfterFade();

  Ref<ui::RectTransform> handle_;
  Tween revealTween_, flashTween_;
  bool completing_ = false;
};

}  // namespace kavel
