#pragma once
// An optional sequential list of stage templates that a stage can step through (the stage hub forwards
// AddNextTransition, GotoNextTransition, GotoPrevTransition and GotoBranchedTransition here).
#include <memory>
#include <string>
#include <vector>

#include "engine/data/data_asset.h"
#include "engine/data/template.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// One step of the list.
class GameTransition : public DataAsset {
 public:
  TemplateRef prefabToLoad;                   ///< none: copies nothing
  bool activateNewPrefabImmediately = false;  ///< the copy is made active, else left inactive
  bool loadAndContinue = false;               ///< go on with the next entry in the same step
  bool clearBeforeLoad = false;               ///< first replace all open scenes by gamePlayScene
  bool clearLastPrefab = false;               ///< first destroy the previous copy
};

class GameConfiguration : public DataAsset {
 public:
  std::string gamePlayScene;  ///< a scene name
  std::vector<std::shared_ptr<GameTransition>> gameStages;
};

class GameManager : public Component {
 public:
  std::shared_ptr<GameConfiguration> currentConfiguration;
  int idx = 0;  ///< the position in gameStages
  std::shared_ptr<GameTransition> currentToProcess;
  Ref<Object> currentPrefab;  ///< the last copy made

  /// The first GameManager enabled.
  static GameManager* Instance() { return instance->get(); }

  void LoadStage();
  void StartAtStageIdx();
  void GotoIndex(int indexToGoTo);
  void LoadNext(bool clearLastLoadedPrefab);
  void LoadPrev(bool clearLastLoadedPrefab);
  void LoadNext();
  void LoadPrev();
  /// The position of the first entry that copies `prefab`, or -1.
  int IndexOf(const TemplateRef& prefab) const;

 protected:
  void OnEnable() override;

 private:
  static inline AppStatic<Ref<GameManager>> instance{Ref<GameManager>()};
};

}  // namespace kavel
