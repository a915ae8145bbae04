#pragma once
// What a page of the chapter journal holds that can be attained: a key, and whether it is attained.
// Setting Attained to a new value tells ElementAttainedCallback (with the new value) before it is stored;
// setting the value it already has does nothing.
//
// An InteractivePhoto is a photograph on a page: faded until it is attained, then in full colour with
// its label; a tap on an attained one zooms it into the journal's zoom panel.
//
//   - name: Fish
//     RectTransform: {anchoredPosition: [-90, 120], sizeDelta: [170, 150]}
//     InteractivePhoto: {myImage: Print/Picture, labelText: Print/Label}
//     children: [{name: Print, ...}]
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace kavel {

class PageElement : public Component {
 public:
  std::string key;
  bool attained = false;  ///< read and set it through Attained, which tells the callback
  /// Before a change of Attained is stored, with the new value.
  EventList<bool> ElementAttainedCallback;

  bool Attained() const { return attained; }
  void SetAttained(bool value);
};

class InteractivePhoto : public PageElement, public ui::IPointerUpHandler, public ui::IPointerDownHandler {
 public:
  std::string MyLabel;         ///< the label shown; "" for none
  std::string DefaultSprite;   ///< sprite key shown until attained; "" shows AttainedSprite, faded
  std::string AttainedSprite;  ///< sprite key
  std::string myDescription;
  Ref<ui::Text> shortSummary;  ///< optional: shows the description
  Ref<ui::Text> labelText;     ///< optional: shows the label
  Ref<ui::Image> myImage;

  /// Shows the label, the description and the picture for the photo's state: the attained picture
  /// opaque, or the default one (else the attained one) at half alpha.
  void UpdateUI();

  /// A finger lifted from an attained photo zooms it into the journal's panel.
  void OnPointerUp(ui::PointerEventData& e) override;
  void OnPointerDown(ui::PointerEventData&) override {}

  static constexpr float kFadedAlpha = 0.5f;
};

}  // namespace kavel
