#pragma once
// The fill that every puzzle shows through the fill shader: a material's "_FillAmount", 0 empty, 1 full.
// Each component that shows a fill works on its own copies of its materials, so that copies of one template
// fill on their own.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel::puzzles {

inline constexpr const char* kFillAmount = "_FillAmount";

/// A copy of the material with its fill at 0 (null stays null).
std::shared_ptr<Material> EmptyCopy(const std::shared_ptr<Material>& material);

/// Replaces each material by its empty copy and gives copy i to renderer i (renderers past the end of the
/// list, or missing, keep what they have).
void GiveEmptyCopies(std::vector<std::shared_ptr<Material>>& materials,
                     const std::vector<Ref<SpriteRenderer>>& renderers);

/// Tweens the fill of one material to `to` over `seconds`. The tween keeps the material alive while it
/// runs and ends quietly with `owner`.
Tween TweenFill(const std::shared_ptr<Material>& material, float to, float seconds, Ease ease,
                const Thing* owner);

}  // namespace kavel::puzzles
