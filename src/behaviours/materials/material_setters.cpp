/*
 * Writes shader properties either at once or through tweens that outlive the call. The float
 * setter's operations first ask Chosen for a raw material pointer; the tweening ones then look for
 * a shared pointer to hold while the tween runs. TweenFloatValue also records the value it found
 * and the material it came from, which OnDestroy uses to undo the change. The vector setter writes
 * directly to its material field.
 */
#include "behaviours/materials/material_setters.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
/// The shared pointer of a material that a renderer owns, for keeping it alive.
std::shared_ptr<Material> Holder(Renderer& r, Material* m) {
  // Null when the renderer's shared material is a different one, so that callers go on to look
  // elsewhere.
  return r.sharedMaterial.get() == m ? r.sharedMaterial : nullptr;
}
}  // namespace

// The first reference that is set decides: with a sprite renderer present, the material field is
// not consulted.
Material* MaterialFloatSetter::Chosen() {
  if (SpriteRenderer* r = spriteRenderer.get()) return r->material();
  if (SpriteShapeRenderer* s = splineShapeRenderer.get()) return s->GetMaterial(1);
  if (ui::Image* image = uiImage.get()) return image->OwnMaterial();
  return material.get();
}

void MaterialFloatSetter::SetFloatValue(float value) {
  log::Info("MaterialFloatSetter set={}", value);
  if (Material* m = Chosen()) m->SetFloat(valueName, value);
}

void MaterialFloatSetter::TweenFloatValue(float value) {
  log::Info("MaterialFloatSetter tween={}", value);
  Material* m = Chosen();
  if (!m) return;
  // Read before the tween starts, since its first write would replace the value to be restored.
  originalValue = m->GetFloat(valueName);
  recorded_ = true;
  // The tween's callbacks need an owner, not a raw pointer. Each step below runs only while no
  // owner has been found.
  std::shared_ptr<Material> keep = material.get() == m ? material : nullptr;
  if (SpriteRenderer* r = spriteRenderer.get(); r && !keep) keep = Holder(*r, m);
  if (SpriteShapeRenderer* s = splineShapeRenderer.get(); s && !keep) keep = s->edgeMaterial;
  if (ui::Image* i = uiImage.get(); i && !keep && i->material.get() == m) keep = i->material;
  recordedIn_ = keep;
  // A copy, so that changing valueName later does not redirect a running tween.
  std::string name = valueName;
  tween::To(
      this, [keep, name] { return keep ? keep->GetFloat(name) : 0.f; },
      [keep, name](float v) {
        if (keep) keep->SetFloat(name, v);
      },
      value, tweenDuration);
}

void MaterialFloatSetter::TweenTextureOffsetX(float value) {
  Material* m = Chosen();
  if (!m) return;
  std::shared_ptr<Material> keep = material.get() == m ? material : nullptr;
  if (SpriteRenderer* r = spriteRenderer.get(); r && !keep) keep = Holder(*r, m);
  if (SpriteShapeRenderer* s = splineShapeRenderer.get(); s && !keep) keep = s->edgeMaterial;
  if (ui::Image* i = uiImage.get(); i && !keep && i->material.get() == m) keep = i->material;
  // The callbacks below use the pointer unchecked, unlike those of TweenFloatValue.
  if (!keep) return;
  // Read once and written back on every step: from offset (0.2, 0.5), a value of 1 ends at (1,
  // 0.5).
  const float y = keep->GetTextureOffset("_MainTex").y;
  tween::To(
      this, [keep] { return keep->GetTextureOffset("_MainTex").x; },
      [keep, y](float x) {
        keep->SetTextureOffset("_MainTex", {x, y});
      },
      value, tweenDuration);
}

void MaterialFloatSetter::OnDestroy() {
  // Only a value read from the material goes back: the field's default of 0 written into a shared
  // material would blank every user of it.
  if (!recorded_ || !recordedIn_) return;
  // Changes made by SetFloatValue without any TweenFloatValue call, and texture offsets, are not
  // undone.
  recordedIn_->SetFloat(valueName, originalValue);
}

void MaterialVectorSetter::SetVectorValue(float x, float y, float z) {
  if (material) material->SetVector(valueName, {x, y, z, 0});
}

KAVEL_COMPONENT(MaterialFloatSetter) {
  FIELD(valueName);
  FIELD(spriteRenderer);
  FIELD(splineShapeRenderer);
  FIELD(uiImage);
  FIELD(material);
  FIELD(tweenDuration);
  FIELD(originalValue);
  OPERATION(SetFloatValue);
  OPERATION(TweenFloatValue);
  OPERATION(TweenTextureOffsetX);
}

KAVEL_COMPONENT(MaterialVectorSetter) {
  FIELD(valueName);
  FIELD(material);
  OPERATION(SetVectorValue);
}

}  // namespace kavel
