/*
 * Steps through the configured list of transitions: a move sets idx and then calls LoadStage,
 * which does the loading. A manager enabled while there is no live instance becomes the shared
 * one, and enabling any manager restarts its own list at 0. currentPrefab ties the steps together:
 * it names the last copy, so that a later step or move can destroy it.
 */
#include "core/stage/game_manager.h"

#include "engine/data/scenes.h"
#include "engine/scene/log.h"

namespace kavel {

void GameManager::OnEnable() {
  if (!*instance) *instance = Ref<GameManager>(this);
  idx = 0;
  LoadStage();
}

void GameManager::LoadStage() {
  if (!currentConfiguration) return;
  const auto& stages = currentConfiguration->gameStages;
  while (true) {
    // An idx outside the list loads nothing and is kept: with 3 entries, LoadNext at 2 leaves 3,
    // and LoadPrev then loads entry 2 again.
    if (idx < 0 || idx >= static_cast<int>(stages.size())) return;
    currentToProcess = stages[idx];
    if (!currentToProcess) return;
    // Taken before anything below can change the list.
    std::shared_ptr<GameTransition> step = currentToProcess;
    if (step->clearBeforeLoad) LoadScene(currentConfiguration->gamePlayScene, SceneMode::Replace);
    if (step->clearLastPrefab)
      if (Object* last = currentPrefab.get()) Object::Destroy(last);
    if (step->prefabToLoad) {
      if (auto t = step->prefabToLoad.LoadNow(); t && t->Root()) {
        Object* root = t->Root();
        bool was = root->ActiveSelf();
        // Copied while inactive, so that the copy does not wake before
        // activateNewPrefabImmediately is applied; the template then gets its own state back.
        root->SetActive(false);
        Object* copy = Object::Copy(*root);
        root->SetActive(was);
        copy->SetActive(step->activateNewPrefabImmediately);
        currentPrefab = Ref<Object>(copy);
      }
    }
    if (!step->loadAndContinue) return;
    // If entries 0 and 1 have loadAndContinue and 2 has not, a start at 0 processes all three and
    // leaves idx at 2, with currentPrefab naming only the last copy made.
    ++idx;
  }
}

void GameManager::StartAtStageIdx() {
  idx = 0;
  LoadStage();
}

void GameManager::GotoIndex(int indexToGoTo) {
  idx = indexToGoTo;
  LoadStage();
}

void GameManager::LoadNext(bool clearLastLoadedPrefab) {
  if (clearLastLoadedPrefab)
    if (Object* last = currentPrefab.get()) Object::Destroy(last);
  ++idx;
  LoadStage();
}

void GameManager::LoadPrev(bool clearLastLoadedPrefab) {
  if (clearLastLoadedPrefab)
    if (Object* last = currentPrefab.get()) Object::Destroy(last);
  --idx;
  LoadStage();
}

void GameManager::LoadNext() { LoadNext(false); }
void GameManager::LoadPrev() { LoadPrev(false); }

int GameManager::IndexOf(const TemplateRef& prefab) const {
  if (!currentConfiguration) return -1;
  const auto& stages = currentConfiguration->gameStages;
  for (size_t k = 0; k < stages.size(); ++k)
    if (stages[k] && stages[k]->prefabToLoad == prefab) return static_cast<int>(k);
  return -1;
}

KAVEL_DATA_ASSET(GameTransition) {
  FIELD(prefabToLoad);
  FIELD(activateNewPrefabImmediately);
  FIELD(loadAndContinue);
  FIELD(clearBeforeLoad);
  FIELD(clearLastPrefab);
}

KAVEL_DATA_ASSET(GameConfiguration) {
  FIELD(gamePlayScene);
  FIELD(gameStages);
}

KAVEL_COMPONENT(GameManager) {
  FIELD(currentConfiguration);
  OPERATION(StartAtStageIdx);
  OPERATION(GotoIndex);
  OPERATION_AS(LoadNext, void(bool));
  OPERATION_AS(LoadPrev, void(bool));
  OPERATION_AS(LoadNext, void());
  OPERATION_AS(LoadPrev, void());
}

}  // namespace kavel
