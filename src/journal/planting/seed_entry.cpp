/*
 * Runs a seed's detail card from the entry that opens it to the card's own fade-out. ShowDetails
 * checks that a card may open and closes the book if there is one; OpenCard then instantiates the
 * card under the canvas, hands it the seed and points its button at Cancel. Cancel undoes this: it
 * dismisses the card, reopens the book and hides the plant panel. The shared state is detailPopup:
 * while it refers to a card, ShowDetails opens no other and Cancel has something to close.
 */
#include "journal/planting/seed_entry.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "journal/planting/book_ui.h"
#include "journal/planting/group_fade.h"
#include "journal/planting/grow_plant_container.h"

namespace kavel {

namespace {
constexpr float kCardFadeSeconds = 1;

/// The first active button at or below the object, in hierarchy order.
ui::Button* FirstActiveButton(Object& root) {
  for (ui::Button* b : root.GetComponentsInChildren<ui::Button>())
    if (b->IsActiveAndEnabled()) return b;
  return nullptr;
}
}  // namespace

// ---- BookSeedEntry ----

void BookSeedEntry::OnEnable() {
  // Both references are looked up again at each enable, replacing values loaded from data. The
  // panel is cleared first, so without a canvas no earlier one is kept.
  parentCanvas = GetComponentInParent<ui::Canvas>();
  growPlantContainer = nullptr;
  if (ui::Canvas* canvas = parentCanvas.get())
    growPlantContainer = canvas->object().GetComponentInChildren<GrowPlantContainer>(true);
}

void BookSeedEntry::ShowDetails() {
  PlantSeedUI* book = plantSeedUI.get();
  if (book && book->IsClosing()) return;
  // One card at a time: a second one would take the entry's Cancel, and the first could never be put away.
  if (detailPopup) return;
  log::Info("ShowDetails {}", seedType ? seedType->Name() : std::string("(none)"));
  if (!seedType || !seedType->detailPrefab || !parentCanvas) return;
  if (!book) {
    OpenCard();
    return;
  }
  if (ui::CanvasGroup* close = book->closeButtonContainer.get()) close->object().SetActive(false);
  // The callback tests a Ref, not a bare pointer: an entry destroyed while the book closes opens
  // no card.
  Ref<BookSeedEntry> self(this);
  book->CloseBook([self] {
    if (self) self->OpenCard();
  });
}

void BookSeedEntry::OpenCard() {
  ui::Canvas* canvas = parentCanvas.get();
  if (!canvas || !seedType) return;
  std::shared_ptr<Template> card = seedType->detailPrefab.LoadNow();
  if (!card) {
    log::Warning("ShowDetails: no detail card {} for {}", seedType->detailPrefab.Key(), seedType->Name());
    return;
  }
  Object* copy = card->Instantiate(&canvas->object());
  if (!copy) return;
  SeedDetailView* view = copy->GetComponentInChildren<SeedDetailView>(true);
  if (view) view->seedType = seedType;
  detailPopup = view;
  if (auto* group = copy->GetComponent<ui::CanvasGroup>()) {
    group->alpha = 0;
    planting::FadeGroup(group, 1, kCardFadeSeconds);
  }
  if (ui::Button* button = FirstActiveButton(*copy)) {
    // Listeners that came with the template are dropped, leaving Cancel as the button's one
    // action.
    button->onClick.Clear();
    button->onClick.AddListener(this, &BookSeedEntry::Cancel);
  }
  if (GrowPlantContainer* container = growPlantContainer.get()) container->Show();
}

void BookSeedEntry::Cancel() {
  SeedDetailView* card = detailPopup.get();
  if (!card) return;
  card->Dismiss();
  // Cleared at once, though the card may still be fading: a second Cancel returns early, and the
  // entry may open a new card.
  detailPopup = nullptr;
  if (PlantSeedUI* book = plantSeedUI.get()) {
    if (ui::CanvasGroup* close = book->closeButtonContainer.get()) close->object().SetActive(true);
    book->OpenBook();
  }
  if (GrowPlantContainer* container = growPlantContainer.get()) container->Hide();
}

KAVEL_COMPONENT(BookSeedEntry) {
  FIELD(seedType);
  FIELD(plantSeedUI);
  FIELD(parentCanvas);
  FIELD(growPlantContainer);
  FIELD(detailPopup);
  OPERATION(ShowDetails);
  OPERATION(Cancel);
}

// ---- SeedDetailView ----

void SeedDetailView::OnEnable() {
  if (ui::Image* s = seed.get()) {
    auto* rect = s->GetComponent<ui::RectTransform>();
    float z = s->transform().localPosition().z;
    // Must be in the same units OnDeselectSeed writes, so the local position serves only when
    // there is no RectTransform.
    initialSeedPosition = rect ? glm::vec3(rect->anchoredPosition, z) : s->transform().localPosition();
  }
}

void SeedDetailView::OnDeselectSeed(Ref<ui::RectTransform> seedElement) {
  ui::RectTransform* rect = seedElement.get();
  if (!rect && seed) rect = seed->GetComponent<ui::RectTransform>();
  if (!rect) return;
  Ref<ui::RectTransform> ref(rect);
  tween::To(
      rect, [ref] { return ref ? ref->anchoredPosition : glm::vec2(0); },
      [ref](glm::vec2 p) {
        if (ref) ref->anchoredPosition = p;
      },
      glm::vec2(initialSeedPosition), kReturnSeconds);
}

void SeedDetailView::Dismiss() {
  Ref<Object> card(&object());
  auto* group = GetComponent<ui::CanvasGroup>();
  if (!group) {
    Object::Destroy(&object());
    return;
  }
  planting::FadeGroup(group, 0, kCardFadeSeconds).OnComplete(nullptr, [card] {
    if (card) Object::Destroy(card.get());
  });
}

KAVEL_COMPONENT(SeedDetailView) {
  FIELD(seed);
  FIELD(dropSeedInstructions);
  FIELD(seedType);
  FIELD(initialSeedPosition);
  OPERATION(OnDeselectSeed);
  OPERATION(OnSelectSeed);
  OPERATION(Dismiss);
}

}  // namespace kavel
