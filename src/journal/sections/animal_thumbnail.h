#pragma once
// A picture of an animal in a book that shows the name the player gave it, read from the animal names
// file in the data folder. Until the animal is named its image keeps its first sprite and material (a
// paper silhouette, say); once named it shows `_myNamedSprite`, drawn plainly, and the name beneath.
//
//   - name: Otter
//     AnimalThumbnail: {_myAnimal: otter, _myThumbnail: Picture, _myNamedSprite: art/title/otter,
//                       _myName: Name}
//
// The first thumbnail made holds the file's contents for all of them (its object's name says so with
// " (Instance)"), from its first refresh until it is disabled.
#include <optional>
#include <string>

#include "core/progress/journal_files.h"
#include "engine/scene/component.h"
#include "engine/text/text_base.h"
#include "engine/ui/image.h"

namespace kavel {

class AnimalThumbnail : public Component {
 public:
  std::string _myAnimal;  ///< the animal's key, as the naming games record it
  Ref<ui::Image> _myThumbnail;
  std::string _myNamedSprite;  ///< sprite key shown once the animal is named
  Ref<text::TextBase> _myName;
  bool _alwaysCopyDefaultJson = false;  ///< reset the names file to empty whenever the cache is built

  /// The thumbnail that holds the cache; null when none is alive.
  static AnimalThumbnail* Instance();
  /// The names file's full path, set by the first instance.
  static const std::string& WorkingJson();

  /// Shows the name given to `_myAnimal`, if any.
  void RefreshName();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  const AnimalNamePairs& Names();

  std::optional<AnimalNamePairs> _animalNames;  ///< the instance's cache; empty until read
};

}  // namespace kavel
