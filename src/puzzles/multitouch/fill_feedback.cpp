/*
 * Gives puzzle components private copies of their fill materials, emptied to 0, and animates the
 * fill of such a copy.
 */
#include "puzzles/multitouch/fill_feedback.h"

namespace kavel::puzzles {

std::shared_ptr<Material> EmptyCopy(const std::shared_ptr<Material>& material) {
  if (!material) return nullptr;
  auto copy = std::make_shared<Material>(*material);
  copy->SetFloat(kFillAmount, 0);
  return copy;
}

void GiveEmptyCopies(std::vector<std::shared_ptr<Material>>& materials,
                     const std::vector<Ref<SpriteRenderer>>& renderers) {
  for (size_t i = 0; i < materials.size(); ++i) {
    materials[i] = EmptyCopy(materials[i]);
    // The renderer shares the very copy that the list keeps, so a later TweenFill on materials[i]
    // shows on renderer i. A null material leaves its renderer untouched.
    if (i < renderers.size() && renderers[i] && materials[i]) renderers[i]->sharedMaterial = materials[i];
  }
}

Tween TweenFill(const std::shared_ptr<Material>& material, float to, float seconds, Ease ease,
                const Thing* owner) {
  if (!material) return {};
  std::shared_ptr<Material> m = material;
  Tween t = tween::To(
      owner, [m] { return m->GetFloat(kFillAmount); }, [m](float v) { m->SetFloat(kFillAmount, v); }, to,
      seconds);
  t.SetEase(ease);
  return t;
}

}  // namespace kavel::puzzles
