#pragma once
// A pressable control. Its target graphic is tinted by state (normal, highlighted under a hovering
// pointer, pressed, selected, disabled), fading over fadeDuration seconds of real time; a click runs
// onClick while it is interactable.
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace kavel::ui {

struct ColorBlock : Record {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;  ///< 1..5: brightens every state colour
  float fadeDuration = 0.1f;  ///< seconds, unscaled
};

KAVEL_ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled);

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler,
               public ISelectHandler,
               public IDeselectHandler {
 public:
  bool interactable = true;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  ///< tinted by state; the object's own image or text when not set
  EventList<> onClick;

  /// Interactable, and every CanvasGroup above allows it.
  bool IsInteractable() const;
  SelectionState CurrentState() const;
  /// The graphic being tinted (targetGraphic, else the first graphic on the object).
  Graphic* Target() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override { hasSelection_ = true; }
  void OnDeselect() override { hasSelection_ = false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Color TargetColor(SelectionState s) const;
  void ApplyNow();

  bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
  SelectionState shown_ = SelectionState::Normal;
  Color fadeFrom_{1}, fadeTo_{1};
  float fadeElapsed_ = 0;
  bool fading_ = false;
};

}  // namespace kavel::ui
