#pragma once
// Data assets: plain records of data stored in their own file and shared by key. A file names its type
// once and sets its fields:
//
//   GameConfiguration:
//     gamePlayScene: gameplay
//     gameStages: [...]
//
// A type is declared like a component:
//
//   class GameConfiguration : public DataAsset { public: std::string gamePlayScene; ... };
//   KAVEL_DATA_ASSET(GameConfiguration) { FIELD(gamePlayScene); }
//
// Fields of type std::shared_ptr<GameConfiguration> load it along with the data that names them.
#include <string>

#include "engine/data/template.h"
#include "engine/scene/thing.h"
#include "engine/scene/type.h"

namespace kavel {

class DataAsset : public Thing {
 public:
  /// The content key it was loaded from.
  const std::string& Key() const { return key_; }
  std::string Path() const override { return key_; }

 private:
  friend struct DataAssetAccess;
  std::string key_;
};

}  // namespace kavel

/// Registers a data asset type. The braces that follow describe it with FIELD and BASE.
#define KAVEL_DATA_ASSET(T)                                                        \
  static void KAVEL_DETAIL_CAT(KavelDescribe_, T)(::kavel::TypeBuilder<T> & type); \
  [[maybe_unused]] static const bool KAVEL_DETAIL_CAT(kavel_registered_, T) =      \
      ::kavel::detail::RegisterType<T>(#T, ::kavel::TypeKind::DataAsset,           \
                                       &KAVEL_DETAIL_CAT(KavelDescribe_, T));      \
  static void KAVEL_DETAIL_CAT(KavelDescribe_, T)([[maybe_unused]] ::kavel::TypeBuilder<T> & type)
