#pragma once
// Scenes: content/scenes/NAME.yaml lists root objects (in the object format of stages); content/scenes.yaml
// lists the scene names in build order, index 0 first.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/template.h"
#include "engine/scene/scene.h"

namespace kavel {

/// A scene's objects as stored: the children of one holder, so that references between its roots
/// survive the copy. "/A/B" names root A's child B.
class SceneAsset {
 public:
  SceneAsset(std::string name, std::string key, Object* holder)
      : name_(std::move(name)), tree_(std::move(key), holder) {}
  const std::string& Name() const { return name_; }
  Object* Holder() const { return tree_.Root(); }

 private:
  std::string name_;
  Template tree_;
};

enum class SceneMode {
  Additive,  ///< opens beside the open scenes; the active scene stays active
  Replace,   ///< the open scenes' objects are destroyed at the end of the frame; the new one is active
};

/// The names in content/scenes.yaml, in build order (empty, after an error, when it cannot be read).
std::vector<std::string> SceneList();
/// Loads content/scenes/NAME.yaml and opens it. Its objects are activated as they stand, once all exist.
Scene* LoadScene(std::string_view name, SceneMode mode = SceneMode::Additive);
/// The same, loading on the workers; `done` gets the scene (null when it failed) on the main thread,
/// unless `owner` is gone by then.
void LoadSceneAsync(std::string_view name, SceneMode mode, const Thing* owner,
                    std::function<void(Scene*)> done);
/// Opens a loaded scene.
Scene* OpenScene(const SceneAsset& scene, SceneMode mode);

}  // namespace kavel
