/*
 * Varies a character's look on enabling, through two components that work independently. The
 * colour controller sorts the sprite renderers of its object into lists by comparing their sprites
 * with a mapping, then writes one colour to each list. The trait group hides what its traits hold
 * and then shows one trait picked at random.
 */
#include "core/actors/character_appearance.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

// The same picture: the one shared sprite, or the same rectangle of the same sheet (a sprite made again
// from its sheet is a new object).
bool SameSprite(const render::Sprite* a, const render::Sprite* b) {
  // A null sprite matches nothing, not even another null, so a renderer without a picture joins no
  // part and keeps its colour.
  if (!a || !b) return false;
  return a == b || (a->texture && a->texture == b->texture && a->rect == b->rect);
}

bool Lists(const std::vector<std::shared_ptr<render::Sprite>>& part, const render::Sprite* sprite) {
  return std::any_of(part.begin(), part.end(), [&](const auto& s) { return SameSprite(s.get(), sprite); });
}

void Tint(const std::vector<Ref<SpriteRenderer>>& renderers, const Color& colour) {
  for (const Ref<SpriteRenderer>& r : renderers)
    if (SpriteRenderer* s = r.get()) s->color = colour;
}

}  // namespace

void CharacterColourController::OnEnable() {
  CollectRenderers();
  ApplyColours();
}

void CharacterColourController::CollectRenderers() {
  const SpriteColorMapping* mapping = colorMapping.get();
  if (!mapping) return;
  // The lists are emptied first because the controller can be enabled many times; otherwise each
  // enabling would add the same renderers again.
  frockRenderers.clear();
  robeRenderers.clear();
  headBandRenderers.clear();
  skinRenderers.clear();
  const std::pair<const std::vector<std::shared_ptr<render::Sprite>>*, std::vector<Ref<SpriteRenderer>>*>
      parts[] = {{&mapping->frockSprites, &frockRenderers},
                 {&mapping->robeSprites, &robeRenderers},
                 {&mapping->headBandSprites, &headBandRenderers},
                 {&mapping->skinSprites, &skinRenderers}};
  for (SpriteRenderer* r : object().GetComponentsInChildren<SpriteRenderer>(true)) {
    for (auto& [sprites, renderers] : parts) {
      if (!Lists(*sprites, r->sprite.get())) continue;
      renderers->push_back(r);
      // Stopping at the first hit keeps a renderer in one list at most, so no later Tint call
      // overwrites its colour: a sprite in both frockSprites and skinSprites ends up with
      // frockColor.
      break;
    }
  }
}

void CharacterColourController::ApplyColours() {
  Tint(frockRenderers, frockColor);
  Tint(robeRenderers, robeColor);
  Tint(headBandRenderers, headBandColor);
  Tint(skinRenderers, skinColor);
}

void CharacterTrait::UpdateGroupVisibility() {
  for (const Ref<Object>& o : traitObjects)
    if (Object* obj = o.get()) obj->SetActive(isActive);
}

void CharacterTraitGroup::OnEnable() {
  if (traits.empty()) return;
  for (const Ref<CharacterTrait>& t : traits) {
    if (CharacterTrait* trait = t.get()) {
      // Hiding is finished before anything is shown because two traits may list the same object;
      // in the other order, an object shared with the chosen trait could vanish again.
      trait->isActive = false;
      trait->UpdateGroupVisibility();
    }
  }
  chosenTrait = random().Range(0, static_cast<int>(traits.size()));
  log::Info("Chosen trait {} for {}", chosenTrait, label);
  if (CharacterTrait* chosen = traits[chosenTrait].get()) {
    chosen->isActive = true;
    chosen->UpdateGroupVisibility();
  }
}

KAVEL_DATA_ASSET(SpriteColorMapping) {
  FIELD(frockSprites);
  FIELD(robeSprites);
  FIELD(headBandSprites);
  FIELD(skinSprites);
}

KAVEL_COMPONENT(CharacterColourController) {
  FIELD(frockColor);
  FIELD(robeColor);
  FIELD(headBandColor);
  FIELD(skinColor);
  FIELD(colorMapping);
  FIELD(frockRenderers);
  FIELD(robeRenderers);
  FIELD(headBandRenderers);
  FIELD(skinRenderers);
  OPERATION(ApplyColours);
}

KAVEL_COMPONENT(CharacterTrait) {
  FIELD(label);
  FIELD(traitObjects);
  FIELD(isActive);
  OPERATION(UpdateGroupVisibility);
}

KAVEL_COMPONENT(CharacterTraitGroup) {
  FIELD(label);
  FIELD(traits);
  FIELD(chosenTrait);
}

}  // namespace kavel
