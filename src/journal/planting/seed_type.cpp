/*
 * Turns a seed's data key and its soil values into readable names.
 */
#include "journal/planting/seed_type.h"

#include <vector>

namespace kavel {

std::string SeedType::Name() const {
  const std::string& key = Key();
  size_t slash = key.find_last_of('/');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::string SeedType::SoilName(SoilType soil) {
  static const std::vector<std::string> names =
      detail::SplitEnumNames(KavelEnumNames(static_cast<SoilType*>(nullptr)));
  // The value is the index, so the enumerators must count up from 0 without gaps; one past the
  // list gives its number as text.
  size_t i = static_cast<size_t>(soil);
  return i < names.size() ? names[i] : std::to_string(int(soil));
}

KAVEL_DATA_ASSET(SeedType) {
  FIELD(detailPrefab);
  FIELD(soilTransition);
  FIELD(plantPreviewSprite);
  FIELD(requiredSoilType);
}

}  // namespace kavel
