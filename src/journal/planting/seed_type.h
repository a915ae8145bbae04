#pragma once
// A kind of seed, in its own data file: the card the planting book shows for it, the picture of the
// plant it grows, the soil it needs and the label its soil's state machine hears once it is planted.
//
//   SeedType:
//     detailPrefab: templates/planting/olive-card
//     soilTransition: PlantedOlive
//     plantPreviewSprite: art/planting/olive
//     requiredSoilType: kGenericSoil
#include <string>

#include "engine/data/data_asset.h"
#include "engine/data/template.h"

namespace kavel {

class SeedType : public DataAsset {
 public:
  /// The soils of the stories. A generic seed grows in every soil.
  KAVEL_NESTED_ENUM(SoilType, kGenericSoil, kAbrahamSoil, kMosesSoil, kDavidSoil)

  TemplateRef detailPrefab;        ///< the seed's detail card
  std::string soilTransition;      ///< the label sent to the soil's state machine once planted
  std::string plantPreviewSprite;  ///< sprite key of the grown plant
  SoilType requiredSoilType = SoilType::kGenericSoil;

  /// The seed's name for the log: its file's last part ("olive" for data/seeds/olive).
  std::string Name() const;
  /// "kAbrahamSoil" and the like.
  static std::string SoilName(SoilType soil);
};

}  // namespace kavel
