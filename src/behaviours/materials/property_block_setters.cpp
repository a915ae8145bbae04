/*
 * Applies one property override per component when it is enabled; later changes to the fields
 * reach the renderer only through another OnEnable. The colour setter edits a copy of each
 * renderer's present block and hands it back, while the float and texture setters submit a block
 * of their own. Reset finds the renderer that OnEnable depends on: without myRenderer, none of the
 * three applies anything.
 */
#include "behaviours/materials/property_block_setters.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void MaterialPropertyBlockColorSetter::Reset() {
  myRenderer = GetComponent<Renderer>();
  propertyName = "_EmissionColor";
  if (!myRenderer) {
    // The search keeps a repeated Reset from listing a renderer twice.
    for (Renderer* r : object().GetComponentsInChildren<Renderer>(true))
      if (std::find(rendererList.begin(), rendererList.end(), Ref<Renderer>(r)) == rendererList.end())
        rendererList.emplace_back(r);
    // This renderer stays in the list as well, so OnEnable colours it twice with the same result.
    if (!rendererList.empty()) myRenderer = rendererList.front();
  }
  Renderer* r = myRenderer.get();
  if (!r) {
    log::Info("myRenderer is null;");
    return;
  }
  MaterialPropertyBlock block;
  r->GetPropertyBlock(block);
  // Only reported: whether the block has the property does not affect what follows.
  if (block.HasProperty(propertyName)) {
    const Color c = block.GetColor(propertyName);
    log::Info("{}'s property block has the color: {}:({}, {}, {}, {})", Name(), propertyName, c.x, c.y, c.z,
              c.w);
  } else {
    log::Warning("{}'s property block does not have the color: {}.", Name(), propertyName);
  }
  // Leaves myColor as it was, since there is no material to read it from.
  if (!r->sharedMaterial) {
    log::Error("{}'s renderer has no material assigned.", Name());
    return;
  }
  if (r->sharedMaterial->HasProperty(propertyName)) {
    myColor = r->sharedMaterial->GetColor(propertyName);
    const Color c = block.GetColor(propertyName);
    log::Info("set myColor to ({}, {}, {}, {})", c.x, c.y, c.z, c.w);
  } else {
    log::Error("{} does not have a color with the name {}.", r->sharedMaterial->name, propertyName);
  }
}

void MaterialPropertyBlockColorSetter::Colour(Renderer& r) {
  MaterialPropertyBlock block;
  // Fetched before the colour is added, because handing back a fresh block would lose the
  // overrides already there.
  r.GetPropertyBlock(block);
  block.SetColor(propertyName, myColor);
  r.SetPropertyBlock(block);
  myPropertyBlock = block;
}

void MaterialPropertyBlockColorSetter::OnEnable() {
  Renderer* own = myRenderer.get();
  if (!own) return;
  Colour(*own);
  // Destroyed entries go first, because the loop below dereferences each one unchecked. Walking
  // backwards keeps the remaining indices valid after an erase.
  for (size_t i = rendererList.size(); i-- > 0;)
    if (!rendererList[i]) rendererList.erase(rendererList.begin() + long(i));
  for (const Ref<Renderer>& r : rendererList) Colour(*r);
}

void MaterialPropertyBlockFloatSetter::Reset() { myRenderer = GetComponent<Renderer>(); }

void MaterialPropertyBlockFloatSetter::OnEnable() {
  Renderer* r = myRenderer.get();
  if (!r) return;
  // The member block is not filled from the renderer first, which is why overrides set by others
  // do not survive.
  myPropertyBlock.SetFloat(propertyName, myFloat);
  r->SetPropertyBlock(myPropertyBlock);
}

void MaterialPropertyBlockTextureSetter::Reset() { myRenderer = GetComponent<Renderer>(); }

void MaterialPropertyBlockTextureSetter::OnEnable() {
  Renderer* r = myRenderer.get();
  if (!r) return;
  // Same course as the float setter: the component's own block is submitted whole.
  myPropertyBlock.SetTexture(propertyName, myTexture);
  r->SetPropertyBlock(myPropertyBlock);
}

KAVEL_COMPONENT(MaterialPropertyBlockColorSetter) {
  FIELD(myRenderer);
  FIELD(rendererList);
  FIELD(propertyName);
  FIELD(myColor);
  OPERATION(Reset);
}

KAVEL_COMPONENT(MaterialPropertyBlockFloatSetter) {
  FIELD(myRenderer);
  FIELD(propertyName);
  FIELD(myFloat);
  OPERATION(Reset);
}

KAVEL_COMPONENT(MaterialPropertyBlockTextureSetter) {
  FIELD(myRenderer);
  FIELD(propertyName);
  FIELD(myTexture);
  OPERATION(Reset);
}

}  // namespace kavel
