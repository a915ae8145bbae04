/*
 * Drives a home's fill display by tweening one number into the fill property of its materials.
 * SetMatchingTokenHere and TotalUpTokensAtHome both end in LerpTheFillFeedback, whose tween sends
 * its values through WriteFill. InitializeUniqueMaterials has to run before the first fill,
 * because WriteFill changes whatever fillMaterials points to, and until then those may be
 * materials shared with other homes.
 */
#include "puzzles/lever/god_moment_receptor_v2.h"

#include <memory>

#include "engine/scene/checked.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"
#include "puzzles/lever/lever_draggable_sprite.h"

namespace kavel {

void GodMomentReceptorV2::SetMatchingTokenHere(bool here) {
  matchingTokenHere_ = here;
  LerpTheFillFeedback(here ? 1.f : 0.f);
}

void GodMomentReceptorV2::InitializeUniqueMaterials() {
  for (size_t i = 0; i < fillMaterials.size(); ++i) {
    // A reference, so that the assignment below replaces the list entry and later writes reach the
    // copy the renderer shows.
    std::shared_ptr<Material>& material = fillMaterials[i];
    if (!material) continue;
    material = std::make_shared<Material>(*material);
    material->SetFloat(kFillProperty, 0);
    if (SpriteRenderer* renderer = At(mySpriteRenderers, static_cast<long long>(i)).get())
      renderer->sharedMaterial = material;
  }
  shown_ = 0;
}

void GodMomentReceptorV2::WriteFill(float value) {
  shown_ = value;
  for (const std::shared_ptr<Material>& material : fillMaterials)
    if (material) material->SetFloat(kFillProperty, value);
}

void GodMomentReceptorV2::LerpTheFillFeedback(float target) {
  // The sign of the target alone sets the direction: a total that drops from 0.5 to 0.25 still
  // counts as filling.
  LERP direction = target > 0 ? LERP::FILL : LERP::EMPTY;
  if (lerpStatus == direction) return;
  lerpStatus = direction;
  log::Info(">>>>>>Checkin the fill feedback to {:.7g} for {}", target, Name());
  // Each tween carries its own value, so that two running at once (one filling, one emptying) each move
  // from where they began; the later one writes last and is what shows.
  auto value = std::make_shared<float>(fillProgress);
  Ref<GodMomentReceptorV2> self(this);
  tween::To(
      this, [value] { return *value; },
      [value, self](float v) {
        *value = v;
        if (GodMomentReceptorV2* home = self.get()) home->WriteFill(v);
      },
      target, fillSpeed)
      .OnKill(this, [self, target] {
        if (GodMomentReceptorV2* home = self.get()) {
          // Opens the way for a new request in the same direction; the next tween starts from the
          // target recorded here.
          home->lerpStatus = LERP::NONE;
          home->fillProgress = target;
        }
      });
}

bool GodMomentReceptorV2::TotalUpTokensAtHome(const std::vector<Ref<Object>>& tokens) {
  float total = 0;
  for (const Ref<Object>& o : tokens) {
    Object* object = o.get();
    LeverDraggableSprite* token = object ? object->GetComponent<LeverDraggableSprite>() : nullptr;
    // Quarters add up exactly in a float: three matching tokens give 0.75 and false, four give 1
    // and true.
    if (token && token->myTeam == TeamIndex && token->IsAtThisHome(this->object())) total += kShareOfOneToken;
  }
  LerpTheFillFeedback(total);
  return total >= 1;
}

KAVEL_COMPONENT(GodMomentReceptorV2) {
  FIELD(TeamIndex);
  FIELD(fillMaterials);
  FIELD(mySpriteRenderers);
  FIELD(fillSpeed);
  FIELD(fillProgress);
  FIELD(lerpStatus);
  OPERATION(SetMatchingTokenHere);
  OPERATION(InitializeUniqueMaterials);
  OPERATION(LerpTheFillFeedback);
}

}  // namespace kavel
