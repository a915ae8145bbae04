/*
 * Keeps the attained state of page elements, draws a photo to match it, and hands an attained
 * photo's picture and description to the journal when a pointer is lifted from it.
 */
#include "journal/chapters/page_element.h"

#include "engine/scene/log.h"
#include "journal/chapters/journal_v2.h"

namespace kavel {

void PageElement::SetAttained(bool value) {
  // Only the flag and its listeners are handled here; a photo looks different only after UpdateUI,
  // which the journal calls next.
  if (value == attained) return;
  ElementAttainedCallback(value);
  attained = value;
}

void InteractivePhoto::UpdateUI() {
  if (shortSummary) shortSummary->SetText(myDescription);
  if (labelText) labelText->SetText(MyLabel);
  // Checked after the texts are set, so a photo without an image still shows its words.
  if (!myImage) {
    log::Warning("{}: a photo without an image to show", Path());
    return;
  }
  if (Attained())
    myImage->sprite = AttainedSprite;
  else
    myImage->sprite = !DefaultSprite.empty() ? DefaultSprite : AttainedSprite;
  myImage->color = Color(1, 1, 1, Attained() ? 1.f : kFadedAlpha);
}

void InteractivePhoto::OnPointerUp(ui::PointerEventData&) {
  if (!Attained()) return;
  JournalV2* journal = JournalV2::instance->get();
  if (!journal) {
    log::Warning("{}: no chapter journal to zoom the photo into", Path());
    return;
  }
  journal->ZoomOnItem(AttainedSprite, myDescription);
}

KAVEL_COMPONENT(PageElement) {
  FIELD(key);
  FIELD(attained);
  FIELD(ElementAttainedCallback);
  OPERATION(SetAttained);
}

KAVEL_COMPONENT(InteractivePhoto) {
  BASE(PageElement);
  FIELD(MyLabel);
  FIELD(DefaultSprite);
  FIELD(AttainedSprite);
  FIELD(myDescription);
  FIELD(shortSummary);
  FIELD(labelText);
  FIELD(myImage);
  OPERATION(UpdateUI);
}

}  // namespace kavel
