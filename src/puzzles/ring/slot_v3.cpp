/*
 * Shows on a ring slot whether a token of its team rests there: the board sets the flag, and a
 * refresh animates the fill to match. Setup gives the slot its own materials, places it on its
 * spline point and enters it in the board's list, through which the board reaches it.
 */
#include "puzzles/ring/slot_v3.h"

#include "engine/scene/checked.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "puzzles/multitouch/fill_feedback.h"
#include "puzzles/ring/lever_puzzle_v3.h"

namespace kavel {

namespace {
/// Where the picture lies in its sheet, so that the fill rises across the picture and not the sheet.
constexpr const char* kFillRect = "_Fill_Rect";
}  // namespace

void Slotv3::InitSlot() {
  ConfigureSlotColours();
  for (size_t i = 0; i < fillMaterials.size(); ++i) {
    std::shared_ptr<Material> copy = puzzles::EmptyCopy(fillMaterials[i]);
    if (!copy) continue;
    // The copy replaces the listed material, so filling this slot does not fill others that use
    // the same one. Material i belongs to renderer i.
    fillMaterials[i] = copy;
    SpriteRenderer* renderer = At(_mySpriteRenderers, static_cast<long long>(i)).get();
    if (!renderer) continue;
    if (renderer->sprite) copy->SetVector(kFillRect, renderer->sprite->UvRect());
    renderer->sharedMaterial = copy;
  }
  Spline* ring = _splineComputer.get();
  if (ring) transform().SetPosition(ring->PointPosition(_splinePointIndex));
  if (LeverPuzzleV3* board = _leverPuzzleV3.get()) At(board->teamTargetSlots, _splinePointIndex) = this;
}

void Slotv3::RefreshFillStat() {
  // shown_ holds the state last animated towards, so repeated refreshes do not restart the tween,
  // and a flag raised and dropped between two refreshes shows nothing.
  if (matching_ == shown_) return;
  LerpTheFillFeedback(matching_ ? 1.f : 0.f);
  shown_ = matching_;
}

void Slotv3::LerpTheFillFeedback(float p) {
  for (const std::shared_ptr<Material>& material : fillMaterials)
    puzzles::TweenFill(material, p, kFillSeconds, Ease::InOutSine, this);
}

void Slotv3::ConfigureSlotColours() {
  LeverPuzzleV3* board = _leverPuzzleV3.get();
  // A team number outside the board's list leaves the renderers' colours as they are.
  if (!board || team < 0 || team >= static_cast<int>(board->teams.size())) return;
  LeverPuzzleTeam* colours = board->teams[static_cast<size_t>(team)].get();
  if (!colours) return;
  for (const Ref<SpriteRenderer>& r : _mySpriteRenderers)
    if (SpriteRenderer* renderer = r.get()) renderer->color = colours->slotColour;
}

KAVEL_COMPONENT(Slotv3) {
  FIELD(team);
  FIELD(fillMaterials);
  FIELD(_mySpriteRenderers);
  FIELD(_leverPuzzleV3);
  FIELD(_splineComputer);
  FIELD(_splinePointIndex);
  OPERATION(InitSlot);
  OPERATION(RefreshFillStat);
  OPERATION(LerpTheFillFeedback);
  OPERATION(ConfigureSlotColours);
  OPERATION(SetMatchingTokenHere);
}

}  // namespace kavel
