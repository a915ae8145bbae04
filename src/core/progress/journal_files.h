#pragma once
// The journal's progress files in the data folder: the names the player gave to animals, the journal
// sections unlocked so far, and the seeds found and planted. All are compact JSON; a file that cannot be
// read, or that is of the wrong shape, is kept aside as damaged and reported, and the journal goes on from
// the default.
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

/// One seed on the journal's seed page: found (its name written in) and, once planted, struck out.
struct SeedFound {
  std::string SeedName;
  bool Struck = false;
};

/// {"Seeds":[{"SeedName":"Oak","Struck":false},...]}, in the order the seeds were first found.
///
/// The seed page itself reads the flag store (see journal_name_slot.h), which lasts one run: the record is
/// written whenever a seed is found or struck out, and put back into the flag store when the game starts.
struct SeedsFound {
  static constexpr std::string_view kFileName = "JournalSeeds.json";
  /// The flag of a found seed is this prefix and its name, holding the name; the seed page's slots and the
  /// journal use it. The struck mark is the prefix, "Faded_" and the name, holding "1".
  static constexpr std::string_view kFlagPrefix = "Seed_Name_";

  std::vector<SeedFound> Seeds;

  std::string ToJson() const;
  /// False (and `out` untouched) when the text is not of this shape.
  static bool FromJson(std::string_view text, SeedsFound& out);

  /// The file's record; none found when it is missing or damaged (then moved aside and reported).
  static SeedsFound Read();
  bool Save() const;
  /// Records `seed` as found and not struck (a seed found again is back in the journal), and saves.
  static void RecordFound(std::string_view seed);
  /// Records `seed` as struck out, and saves. A seed never found is not recorded: its slot shows "???"
  /// struck or not, and finding it clears the mark.
  static void RecordStruck(std::string_view seed);
  /// Puts the saved record into the flag store: each seed's name flag, and the struck mark of those struck.
  /// Flags already set in this run are kept.
  static void Restore();

  static std::string NameFlag(std::string_view seed) { return std::string(kFlagPrefix) + std::string(seed); }
  static std::string StruckFlag(std::string_view seed) {
    return std::string(kFlagPrefix) + "Faded_" + std::string(seed);
  }
};

/// Records a name: replaces the entry for `imageName` or appends one, saves, and unlocks "Animals".
void UpdateAnimalName(AnimalNamePairs& names, std::string_view imageName, std::string_view animalName);

}  // namespace kavel
