#pragma once
// Planting: a journal page button chooses a plant, the furrows show, and a tapped furrow takes a copy of
// the plant, which then grows by touch (see plant_grow_thing.h).
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

#include "core/actors/entity.h"
#include "engine/data/template.h"
#include "engine/render/sprite.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/touch/finger.h"
#include "journal/book/journal_book.h"

namespace kavel {

/// On a furrow: the drag that grows a plant of the dragged kind (Oak3) planted there.
class SeedPlantableTarget : public Component {
 public:
  glm::vec3 DragReleaseTarget{0, 1, 0};  ///< world units, from the furrow
};

/// The planting stage's controller; one at a time. A fast series of five taps anywhere toggles the
/// journal button's menu.
class SeedPlanting : public Component {
 public:
  /// Taps in quick succession that toggle the journal menu: more than this many.
  static constexpr int kMenuTaps = 4;
  /// World units the plant is brought towards the camera, so that it stands in front of its furrow.
  static constexpr float kInFront = -2;

  Ref<Object> lookAtMeFX;      ///< what draws the eye to the journal until a plant is chosen
  Ref<Object> plantableAreas;  ///< holds the furrows; hidden until a plant is chosen
  Ref<Object> seedToPlant;     ///< the plant chosen, copied into each furrow tapped

  /// The controller of the planting stage, or null.
  static SeedPlanting* Instance() { return instance->get(); }

  /// A plant has been chosen: the eye-catcher goes, the furrows show.
  void SeedChosen();
  /// A furrow was tapped: it takes a copy of the chosen plant and cannot be planted again.
  void PlanterPicked(Ref<Object> furrow);

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void FingerUp(const Finger& finger);
  static inline AppStatic<Ref<SeedPlanting>> instance{Ref<SeedPlanting>()};
};

/// A journal page for planting: what it was set up with. Nothing reads these but the page itself.
class JournalPlantPage : public Component {
 public:
  Ref<Actor> player;         ///< the actor tagged "Player", found when the page starts
  Ref<JournalBook> journal;  ///< the book the page lies in, found when the page starts
  Ref<Object> soilPatch;     ///< set by SelectSoilPatch
  std::shared_ptr<Template> seedPrefab;
  std::map<std::string, std::shared_ptr<Template>> plantPrefabs;  ///< by plant name
  std::map<std::string, std::shared_ptr<render::Sprite>> seedSprites;

  void SelectSoilPatch(Ref<Object> patch) { soilPatch = patch; }

 protected:
  void Start() override;
};

}  // namespace kavel
