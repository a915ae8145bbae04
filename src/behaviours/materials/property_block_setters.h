#pragma once
// Per-renderer overrides of one shader property (a colour, a float or a texture), written through the
// renderer's property block so that the material, which other renderers may share, stays as it is.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// Adds the colour `propertyName` to the block that each of its renderers already has.
class MaterialPropertyBlockColorSetter : public Component {
 public:
  Ref<Renderer> myRenderer;
  std::vector<Ref<Renderer>> rendererList;  ///< coloured too; destroyed ones are dropped
  std::string propertyName;
  Color myColor{1, 1, 1, 1};
  MaterialPropertyBlock myPropertyBlock;  ///< the override last given to a renderer

  /// What adding the component in an editor sets up: the renderer on its object (else the first of its
  /// subtree's, all of which are listed), "_EmissionColor", and the colour its material has there.
  void Reset();

 protected:
  void OnEnable() override;

 private:
  void Colour(Renderer& r);
};

/// Sets the float `propertyName` in its renderer's block; other values the block held are replaced.
class MaterialPropertyBlockFloatSetter : public Component {
 public:
  Ref<Renderer> myRenderer;
  std::string propertyName;
  float myFloat = 0;
  MaterialPropertyBlock myPropertyBlock;

  void Reset();

 protected:
  void OnEnable() override;
};

/// Sets the texture `propertyName` in its renderer's block; other values the block held are replaced.
class MaterialPropertyBlockTextureSetter : public Component {
 public:
  Ref<Renderer> myRenderer;
  std::string propertyName;
  std::shared_ptr<Texture> myTexture;
  MaterialPropertyBlock myPropertyBlock;

  void Reset();

 protected:
  void OnEnable() override;
};

}  // namespace kavel
