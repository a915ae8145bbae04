#pragma once
// The journal's two progress files in the data folder: the names the player gave to animals, and the
// journal sections unlocked so far. Both are compact JSON; a file that cannot be read, or that is of the
// wrong shape, is kept aside as damaged and reported, and the journal goes on from the default.
#include <string>
#include <string_view>
#include <vector>

namespace kavel {

/// One animal's name: the animal's key (also the name of its picture) and the name the player chose.
struct AnimalNames {
  std::string AnimalType;
  std::string AnimalName;
};

/// {"AnimalNames":[{"AnimalType":"...","AnimalName":"..."},...]}
struct AnimalNamePairs {
  static constexpr std::string_view kFileName = "AnimalNames.json";
  static constexpr std::string_view kDefaultText = "{\"AnimalNames\":[]}";

  std::vector<kavel::AnimalNames> AnimalNames;

  std::string ToJson() const;
  /// False (and `out` untouched) when the text is not of this shape.
  static bool FromJson(std::string_view text, AnimalNamePairs& out);

  /// Reads the file, writing the default text first when it is missing (or was damaged).
  static AnimalNamePairs Load();
  bool Save() const;
};

/// {"SectionNames":["DemoMenu",...]}
struct SectionsToShow {
  static constexpr std::string_view kFileName = "JournalSectionsToShow.json";
  /// The section a new file starts with.
  static constexpr std::string_view kFirstSection = "DemoMenu";

  std::vector<std::string> SectionNames;

  std::string ToJson() const;
  static bool FromJson(std::string_view text, SectionsToShow& out);

  /// Appends `section` unless it is listed, and writes the file (a new file starts with kFirstSection).
  static void AddSection(std::string_view section);
  /// The file's record, or nothing listed when it is missing or damaged.
  static SectionsToShow Read();
};

/// Records a name: replaces the entry for `imageName` or appends one, saves, and unlocks "Animals".
void UpdateAnimalName(AnimalNamePairs& names, std::string_view imageName, std::string_view animalName);

}  // namespace kavel
