#include "journal/seeds/seed_planting.h"

#include "behaviours/prompts/pull_prompt.h"
#include "core/stage/stage_controller.h"
#include "engine/data/inactive_copy.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/touch_input.h"
#include "journal/book/journal_button.h"
#include "journal/seeds/plant_grow_thing.h"

namespace kavel {

namespace {
void Hide(const Ref<Object>& o) {
  if (Object* p = o.get()) p->SetActive(false);
}
}  // namespace

void SeedPlanting::OnEnable() {
  Hide(plantableAreas);
  SeedPlanting* registered = Instance();
  if (registered && registered != this) {
    Object::Destroy(this);
    return;
  }
  instance = Ref<SeedPlanting>(this);
}

void SeedPlanting::OnDestroy() {
  if (Instance() == this) instance = Ref<SeedPlanting>();
}

void SeedPlanting::Start() {
  // The listener ends with this controller: a planting stage that has gone toggles nothing.
  TouchInput::OnFingerUp().AddListener(this, &SeedPlanting::FingerUp);
}

void SeedPlanting::FingerUp(const Finger& finger) {
  if (finger.tapCount <= kMenuTaps) return;
  if (JournalButton* button = JournalButton::Instance()) button->ToggleMenu();
}

void SeedPlanting::SeedChosen() {
  Hide(lookAtMeFX);
  if (Object* areas = plantableAreas.get()) areas->SetActive(true);
}

void SeedPlanting::PlanterPicked(Ref<Object> furrow) {
  Object* target = furrow.get();
  if (!target) return;
  log::Info("{} Selected ", target->Name());
  if (PromptManager* prompts = PromptManager::Instance()) prompts->EndPullPrompt();
  Object* plant = seedToPlant.get();
  if (!plant) {
    log::Warning("{}: {} was tapped before a plant was chosen", Path(), target->Name());
    return;
  }

  // Copied while the chosen plant is inactive, so that nothing in the copy wakes before it is placed. The
  // copy goes to the top of this stage (of the scene, outside a stage), so that it goes when the stage goes.
  auto* stage = object().GetComponentInParent<StageController>(true);
  Object* copy = CopyInactive(*plant, stage ? &stage->object() : nullptr);
  const glm::vec3 at = target->transform().position();
  copy->transform().SetPosition(at);

  auto* spot = target->GetComponent<SeedPlantableTarget>();
  auto* dragged = copy->GetComponent<Oak3>();
  if (spot && dragged) dragged->SetDragOriginToTarget(at, spot->DragReleaseTarget);

  // Along its own axes: up by half its sprite's height, and in front of the furrow.
  float lift = 0;
  if (auto* sprite = copy->GetComponent<SpriteRenderer>()) lift = sprite->bounds().size().y * 0.5f;
  Transform& t = copy->transform();
  t.SetPosition(t.position() + t.rotation() * glm::vec3(0, lift, kInFront));

  if (auto* box = target->GetComponent<BoxCollider2D>()) box->SetEnabled(false);
  copy->SetActive(true);
}

void JournalPlantPage::Start() {
  if (!player)
    if (Object* avatar = App::Current().FindWithTag("Player")) player = avatar->GetComponent<Actor>();
  if (!journal) journal = object().GetComponentInParent<JournalBook>(true);
}

KAVEL_COMPONENT(SeedPlantableTarget) { FIELD(DragReleaseTarget); }

KAVEL_COMPONENT(SeedPlanting) {
  FIELD(lookAtMeFX);
  FIELD(plantableAreas);
  FIELD(seedToPlant);
  OPERATION(SeedChosen);
  OPERATION(PlanterPicked);
}

KAVEL_COMPONENT(JournalPlantPage) {
  FIELD(player);
  FIELD(journal);
  FIELD(soilPatch);
  FIELD(seedPrefab);
  FIELD(plantPrefabs);
  FIELD(seedSprites);
  OPERATION(SelectSoilPatch);
}

}  // namespace kavel
