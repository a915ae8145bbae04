/*
 * Takes a planting from the dropped seed to the grown plant. An accepted seed supplies the
 * picture, dragging the handle drives the reveal, and letting go early makes both sink back.
 * Reaching the top leads through Complete, the flash and Finalise, which dismisses the card and
 * the book and passes the seed's label to the soil. ResetAfterFade then readies the handle and
 * outline for another planting, while OnEnable clears the shader values. From Complete until the
 * reset, completing_ keeps drag and release calls from having any effect.
 */
#include "journal/planting/grow_plant_container.h"

#include <algorithm>

#include "behaviours/fades/renderer_fade.h"
#include "behaviours/pulse/pulse_colour.h"
#include "engine/render/material.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/states/state_machine.h"
#include "engine/ui/drag_element.h"
#include "journal/planting/book_ui.h"
#include "journal/planting/group_fade.h"
#include "journal/planting/seed_entry.h"

namespace kavel {

namespace {
constexpr const char* kReveal = "_Reveal";
constexpr const char* kFlash = "_Flash";
/// The reveal shader's uv rectangle of the picture, so that the reveal runs up the picture wherever it
/// sits in its sheet.
constexpr const char* kRevealRect = "_Reveal_Rect";

// Gives the length of the handle's travel. Without a parent rectangle it is 0, which the callers
// must check before dividing or setting a speed.
float ParentHeight(const ui::RectTransform& rect) {
  Object* parent = rect.object().Parent();
  auto* parentRect = parent ? parent->GetComponent<ui::RectTransform>() : nullptr;
  return parentRect ? parentRect->rect().size().y : 0.f;
}

ui::DragElement* DragOf(const Ref<ui::RectTransform>& handle) {
  ui::RectTransform* h = handle.get();
  return h ? h->GetComponent<ui::DragElement>() : nullptr;
}
}  // namespace

void GrowPlantContainer::OnEnable() {
  canvasGroup = GetComponent<ui::CanvasGroup>();
  if (ui::CanvasGroup* g = canvasGroup.get()) g->alpha = 0;
  SetShader(kReveal, 0);
  SetShader(kFlash, 0);
  completing_ = false;
}

void GrowPlantContainer::SetShader(const char* name, float value) {
  ui::Image* image = finalPlantImage.get();
  if (!image) return;
  if (Material* m = image->OwnMaterial()) m->SetFloat(name, value);
}

// Also the starting value of the fall-back tween, so the plant sinks from the height it has
// actually reached.
float GrowPlantContainer::Reveal() const {
  ui::Image* image = finalPlantImage.get();
  return image && image->material ? image->material->GetFloat(kReveal) : 0.f;
}

float GrowPlantContainer::Flash() const {
  ui::Image* image = finalPlantImage.get();
  return image && image->material ? image->material->GetFloat(kFlash) : 0.f;
}

void GrowPlantContainer::Show() {
  if (auto* machine = GetComponent<StateMachine>()) machine->ForceEnterState("StartState");
  object().SetActive(true);
  // The group is read only after activation, because OnEnable is what finds it and sets its alpha
  // to 0 for this fade to start from.
  if (ui::CanvasGroup* g = canvasGroup.get()) planting::FadeGroup(g, 1, kFadeSeconds);
}

void GrowPlantContainer::Hide() {
  Ref<Object> self(&object());
  ui::CanvasGroup* g = canvasGroup.get();
  if (!g) {
    object().SetActive(false);
    return;
  }
  planting::FadeGroup(g, 0, kFadeSeconds).OnComplete(this, [self] {
    if (self) self->SetActive(false);
  });
}

void GrowPlantContainer::OnDropHover() {
  // Ends the previous scale tween first; otherwise a quick hover and unhover would leave two
  // tweens pulling the scale towards 1.1 and 1.
  tween::Kill(object());
  tween::Scale(object(), kHoverScale, kHoverSeconds).SetEase(Ease::OutElastic);
}

void GrowPlantContainer::OnDropUnhover() {
  tween::Kill(object());
  tween::Scale(object(), 1.f, kHoverSeconds).SetEase(Ease::OutElastic);
}

// Accepts or refuses a seed. The card is looked up among the parents of the dropped element, and
// it is remembered because Finalise needs it long after that element has been destroyed. A seed
// without a card is accepted too, but brings no picture and no label for the soil.
void GrowPlantContainer::OnDropSeed(Ref<Droppable> seed) {
  OnDropUnhover();
  Droppable* dropped = seed.get();
  SeedDetailView* card = dropped ? dropped->GetComponentInParent<SeedDetailView>() : nullptr;
  plantingSeedEntry = card;
  if (card) {
    log::Info("Found seed entry {}", card->Name());
    if (const std::shared_ptr<SeedType>& type = card->seedType) {
      for (ui::Image* image : {outlinePlantImage.get(), finalPlantImage.get()})
        if (image) image->sprite = type->plantPreviewSprite;
      if (ui::Image* finalImage = finalPlantImage.get()) {
        if (auto sprite = ui::FindSprite(finalImage->sprite)) {
          // The shader gets the corners as (uMin, vMin, uMax, vMax): a picture filling the right
          // half of its sheet gives (0.5, 0, 1, 1).
          ui::SpriteInfo info = ui::SpriteInfoOf(*sprite);
          if (Material* m = finalImage->OwnMaterial())
            m->SetVector(kRevealRect, glm::vec4(info.uvMin, info.uvMax));
        }
      }
      // A seed that asks for generic soil grows in any panel, while one that asks for a particular
      // soil needs exactly that one, so a generic panel refuses it.
      if (type->requiredSoilType != SeedType::SoilType::kGenericSoil && type->requiredSoilType != soilType) {
        log::Warning("Seed placed in incorrect soil type {} - required {}", SeedType::SoilName(soilType),
                     SeedType::SoilName(type->requiredSoilType));
        if (Object* narration = wrongSoilTypeNarration.get()) narration->SetActive(true);
        // Leaves before the element is destroyed and before onDrop, so the refused seed still
        // exists and the growing step is not announced.
        return;
      }
    }
  } else {
    log::Info("No Seed entry found");
  }
  if (dropped) Object::Destroy(&dropped->object());
  onDrop();
  if (card) {
    if (ui::Text* instructions = card->dropSeedInstructions.get())
      if (auto* pulse = instructions->GetComponent<PulseColour>()) pulse->FadeOutAndDeactivate();
  }
}

void GrowPlantContainer::OnStartDragToGrow(Ref<ui::RectTransform> handle) {
  handle_ = handle;
  // Stops the fall-back that an earlier release started; left running, it would keep overwriting
  // the height and reveal that the finger sets.
  if (ui::RectTransform* h = handle.get()) tween::Kill(*h);
  revealTween_.Kill();
  flashTween_.Kill();
}

void GrowPlantContainer::OnDragHandle(Ref<ui::RectTransform> handle) {
  ui::RectTransform* h = handle.get();
  if (!h || completing_) return;
  handle_ = handle;
  if (h->anchoredPosition.y < 0) {
    h->anchoredPosition.y = 0;
    return;
  }
  float height = ParentHeight(*h);
  // With a parent 400 high, y = 100 reveals 0.25 of the plant, and y = 400 or more gives 1 and
  // completes it. A height of 0 gives 0, so it can never complete.
  float fraction = height > 0 ? std::clamp(h->anchoredPosition.y / height, 0.f, 1.f) : 0.f;
  SetShader(kReveal, fraction);
  if (fraction >= 1) Complete();
}

void GrowPlantContainer::OnReleaseDragToGrow(Ref<ui::RectTransform> handle) {
  ui::RectTransform* h = handle.get();
  // A release after the top was reached must not pull the grown plant down again.
  if (!h || completing_) return;
  float height = ParentHeight(*h);
  Ref<ui::RectTransform> ref(h);
  // The tweens are speed-based, so their last argument is units per second, not a duration. With a
  // parent 400 high and the handle let go at 300, the handle falls at 200 per second and the
  // reveal drops from 0.75 at 0.5 per second: both take 1.5 s and stay in step because both are
  // linear.
  if (height > 0)
    tween::To(
        h, [ref] { return ref ? ref->anchoredPosition.y : 0.f; },
        [ref](float y) {
          if (ref) ref->anchoredPosition.y = y;
        },
        0.f, height * kReturnFraction)
        .SetSpeedBased()
        .SetEase(Ease::Linear);
  Ref<GrowPlantContainer> self(this);
  revealTween_ = tween::To(
                     this, [self] { return self ? self->Reveal() : 0.f; },
                     [self](float r) {
                       if (self) self->SetShader(kReveal, r);
                     },
                     0.f, kReturnFraction)
                     .SetSpeedBased()
                     .SetEase(Ease::Linear);
}

void GrowPlantContainer::Complete() {
  // Set before anything else, so that drag events still arriving from the same finger cannot
  // complete the plant twice.
  completing_ = true;
  Ref<GrowPlantContainer> self(this);
  if (finalPlantImage) {
    flashTween_ = tween::To(
                      this, [self] { return self ? self->Flash() : 0.f; },
                      [self](float f) {
                        if (self) self->SetShader(kFlash, f);
                      },
                      1.f, kFlashSeconds)
                      .OnComplete(this, [self] {
                        if (self) self->FinishFlash();
                      });
  }
  if (ui::RectTransform* h = handle_.get())
    if (auto* image = h->GetComponent<ui::Image>()) fade::FadeAlpha(image, 0, kFadeSeconds);
  if (ui::Image* outline = outlinePlantImage.get()) fade::FadeAlpha(outline, 0, kFadeSeconds);
  if (ui::DragElement* drag = DragOf(handle_)) drag->SetEnabled(false);
  onDraggedToTop();
  // Without a final image there is no flash to wait for, so the planting finishes at once, but
  // still after onDraggedToTop.
  if (!finalPlantImage) Finalise();
}

void GrowPlantContainer::FinishFlash() {
  // Only the flash is cleared; the reveal stays at 1 so that the grown plant remains visible while
  // the panel fades.
  SetShader(kFlash, 0);
  Finalise();
}

void GrowPlantContainer::Finalise() {
  SeedDetailView* card = plantingSeedEntry.get();
  if (card) card->Dismiss();
  onComplete();
  Ref<GrowPlantContainer> self(this);
  if (ui::CanvasGroup* g = canvasGroup.get()) {
    planting::FadeGroup(g, 0, kFadeSeconds).OnComplete(this, [self] {
      if (self) self->ResetAfterFade();
    });
  } else {
    ResetAfterFade();
  }
  PlantSeedUI* book = object().GetComponentInParent<PlantSeedUI>(true);
  // Nothing is sent for a seed without a label, and the soil then keeps its state.
  if (card && card->seedType && book && !card->seedType->soilTransition.empty())
    book->SendTransitionToSoil(card->seedType->soilTransition);
  if (book) book->Dismiss();
}

// Runs once the group has faded out, so the handle's jump back to the bottom is not seen. With a
// final image and a group that is about 1.75 s after the top was reached (0.75 s flash, 1 s fade),
// by which time the 1 s fades of the handle and outline have ended and cannot overwrite the alpha
// restored here.
void GrowPlantContainer::ResetAfterFade() {
  if (ui::RectTransform* h = handle_.get()) {
    if (auto* image = h->GetComponent<ui::Image>()) fade::SetAlpha(image, 1);
    h->anchoredPosition.y = 0;
  }
  if (ui::Image* outline = outlinePlantImage.get()) fade::SetAlpha(outline, 1);
  // Undoes the disabling in Complete; without it the handle could not be dragged in the next
  // planting.
  if (ui::DragElement* drag = DragOf(handle_)) drag->SetEnabled(true);
  completing_ = false;
  object().SetActive(false);
}

KAVEL_COMPONENT(GrowPlantContainer) {
  FIELD(soilType);
  FIELD(onDrop);
  FIELD(onDraggedToTop);
  FIELD(onComplete);
  FIELD(wrongSoilTypeNarration);
  FIELD(canvasGroup);
  FIELD(outlinePlantImage);
  FIELD(finalPlantImage);
  FIELD(plantingSeedEntry);
  OPERATION(Show);
  OPERATION(Hide);
  OPERATION(OnDropSeed);
  OPERATION(OnDropHover);
  OPERATION(OnDropUnhover);
  OPERATION(OnStartDragToGrow);
  OPERATION(OnDragHandle);
  OPERATION(OnReleaseDragToGrow);
}

}  // namespace kavel
