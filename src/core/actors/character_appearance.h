#pragma once
// What makes the people of a crowd look different although they are made of the same sheets: colours
// for the parts of their clothes and skin, and features (a beard, a basket, a head cloth) picked at random
// each time a character is shown. A person drawn once becomes many:
//
//   name: Woman
//   CharacterColourController: {colorMapping: data/people/colours, frockColor: "#a8452f",
//                               headBandColor: "#efe2b0", skinColor: "#b98158"}
//   CharacterTraitGroup: {label: Head, traits: [Head Cloth, Bare Head]}
//   children:
//     - {name: Frock, SpriteRenderer: {sprite: art/people/frock}}
//     - name: Head Cloth
//       CharacterTrait: {label: Cloth, traitObjects: [Cloth, Cloth Tail]}
//       children: [...]
//     - {name: Bare Head, CharacterTrait: {label: Bare}}
//
// Colours are applied, and traits chosen, when the character is enabled, parents first: a stage that wants
// one look for good sets the colours in its override and leaves a group with a single trait.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/data_asset.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// Which sprites belong to which part of a character. A data file:
///
///   SpriteColorMapping:
///     frockSprites: [art/people/frock, art/people/frock_long]
///     skinSprites: [art/people/head, art/people/hand]
class SpriteColorMapping : public DataAsset {
 public:
  std::vector<std::shared_ptr<render::Sprite>> frockSprites;
  std::vector<std::shared_ptr<render::Sprite>> robeSprites;
  std::vector<std::shared_ptr<render::Sprite>> headBandSprites;
  std::vector<std::shared_ptr<render::Sprite>> skinSprites;
};

/// Tints the sprite renderers of its character (its object and everything below, inactive ones too) by
/// the part their sprite belongs to, each time it is enabled.
class CharacterColourController : public Component {
 public:
  Color frockColor{1};  ///< r, g, b, a in 0..1; replaces the renderer's colour whole
  Color robeColor{1};
  Color headBandColor{1};
  Color skinColor{1};
  /// With none, the renderer lists are kept as they stand and only coloured.
  std::shared_ptr<SpriteColorMapping> colorMapping;
  // Found on the character at enabling: a renderer goes to the first part, in this order, that lists its
  // sprite.
  std::vector<Ref<SpriteRenderer>> frockRenderers;
  std::vector<Ref<SpriteRenderer>> robeRenderers;
  std::vector<Ref<SpriteRenderer>> headBandRenderers;
  std::vector<Ref<SpriteRenderer>> skinRenderers;

  /// Sorts the renderers into the four lists by the mapping (nothing without one).
  void CollectRenderers();
  /// Gives every listed renderer its part's colour.
  void ApplyColours();

 protected:
  void OnEnable() override;
};

/// One feature of a character: objects shown together, or hidden together.
class CharacterTrait : public Component {
 public:
  std::string label;
  std::vector<Ref<Object>> traitObjects;
  bool isActive = false;  ///< set by its group

  /// Shows the objects when the trait is active, else hides them.
  void UpdateGroupVisibility();
};

/// Shows exactly one of its traits, chosen afresh at random each time it is enabled.
class CharacterTraitGroup : public Component {
 public:
  std::string label;
  std::vector<Ref<CharacterTrait>> traits;  ///< an empty slot, when chosen, shows no trait
  int chosenTrait = 0;                      ///< index into `traits` of the trait shown

 protected:
  void OnEnable() override;
};

}  // namespace kavel
