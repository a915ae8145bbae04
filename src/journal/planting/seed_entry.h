#pragma once
// A seed in the planting book, and the card it opens: choosing the seed closes the book and shows the
// seed's card, whose seed the player drags onto the plant panel.
#include <memory>

#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "journal/planting/seed_type.h"

namespace kavel {

class GrowPlantContainer;
class PlantSeedUI;
class SeedDetailView;

/// One seed listed in the book. Its button calls ShowDetails; the card's button calls Cancel.
class BookSeedEntry : public Component {
 public:
  std::shared_ptr<SeedType> seedType;
  Ref<PlantSeedUI> plantSeedUI;  ///< the book it is listed in; empty: a card without a book
  Ref<ui::Canvas> parentCanvas;  ///< the canvas above it, found when enabled
  Ref<GrowPlantContainer>
      growPlantContainer;           ///< the first plant panel under that canvas, found when enabled
  Ref<SeedDetailView> detailPopup;  ///< the card while it is open

  /// Opens the seed's card: at once without a book, else once the book has closed. Nothing while the book
  /// closes or a card of this entry is open.
  void ShowDetails();
  void Cancel();

 protected:
  void OnEnable() override;

 private:
  void OpenCard();
};

/// The card of one seed: the seed to drag, and a line telling the player to drop it on the soil.
class SeedDetailView : public Component {
 public:
  Ref<ui::Image> seed;                 ///< the draggable seed
  Ref<ui::Text> dropSeedInstructions;  ///< optional, glowing with a PulseColour
  std::shared_ptr<SeedType> seedType;  ///< set by the entry that opened the card
  /// Where the seed sits when the card is enabled: its anchored position (canvas units) and local z. The
  /// layout places elements from their anchored position, so that is what a return moves.
  glm::vec3 initialSeedPosition{0};

  static constexpr float kReturnSeconds = 0.75f;

  /// Moves the seed (the element given, or `seed`) back to where it started, in 0.75 s.
  void OnDeselectSeed(Ref<ui::RectTransform> seedElement);
  void OnSelectSeed() {}
  /// Fades the card out over a second and destroys it (at once without a canvas group).
  void Dismiss();

 protected:
  void OnEnable() override;
};

}  // namespace kavel
