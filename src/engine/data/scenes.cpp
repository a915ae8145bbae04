/*
 * Turns scene files into stored object trees and opens copies of them as live scenes. FinishScene
 * builds a file's objects under one inactive holder that the asset keeps; OpenScene copies that
 * holder, moves the copied roots into a new scene and wakes them last. LoadScene and
 * LoadSceneAsync differ in how they wait for the asset, and both end in OpenScene. A replacing
 * open only queues the old scenes, which SceneCloser closes when its phase next runs.
 */
#include "engine/data/scenes.h"

#include <fmt/format.h>

#include "engine/data/content.h"
#include "engine/data/tree_builder.h"
#include "engine/data/yaml.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

/// Closes replaced scenes once their objects' deferred destruction has run.
class SceneCloser final : public System {
 public:
  std::vector<Scene*> closing;
  std::vector<Phase> Phases() const override { return {Phase::Loads}; }
  void Run(Phase) override {
    std::vector<Scene*> now;
    // The queue is emptied before any scene is closed, so a scene queued meanwhile waits for the
    // next run and cannot change the list being walked.
    now.swap(closing);
    for (Scene* s : now)
      for (auto& open : app().Scenes())
        if (open.get() == s) {
          // The pointer is matched against the open scenes first, because a scene may be queued
          // twice or be closed already. The break matters too: closing may change the list this
          // loop walks.
          app().CloseScene(s);
          break;
        }
  }
};
KAVEL_SYSTEM(SceneCloser, -90);

std::string SceneKey(std::string_view name) { return "scenes/" + std::string(name); }

std::shared_ptr<void> FinishScene(const std::string& key, std::shared_ptr<void> decoded, AssetBuild& build) {
  auto node = std::static_pointer_cast<Node>(decoded);
  std::string name = key.substr(key.rfind('/') + 1);
  if (!node->IsNull() && !node->IsSequence()) {
    build.Error(*node, "a scene is a list of objects");
    return nullptr;
  }
  Object* holder = Object::CreateDetached(name);
  // The holder's copy is only scaffolding; the roots are moved out of it before they activate.
  holder->SetActive(false);
  TreeBuilder builder(build);
  // With the holder as root, a path such as "/A/B" starts above the file's objects and can reach
  // any of them.
  builder.SetRoot(holder);
  for (const Node& item : node->Items()) builder.Build(item, holder, "Object");
  // Resolved only after the last item is built, so an object can name one that stands further down
  // the file.
  builder.Resolve(true);
  if (build.Failed()) {
    Object::DestroyImmediate(holder);
    return nullptr;
  }
  return std::make_shared<SceneAsset>(name, key, holder);
}

[[maybe_unused]] const bool kSceneKind = RegisterAssetKind({
    .name = "Scene",
    .type = typeid(SceneAsset),
    .extension = ".yaml",
    .folders = {"scenes"},
    .decode = &DecodeTree,
    .finish = &FinishScene,
});

// The first match counts, and -1 means the scene is not in the list. The list is read anew at each
// call.
int BuildIndexOf(const std::string& name) {
  std::vector<std::string> list = SceneList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::vector<std::string> SceneList() {
  std::vector<std::string> out;
  std::optional<std::string> text = content::Read("scenes");
  if (!text) return out;
  YamlResult parsed = ParseYaml(*text, "scenes.yaml");
  if (!parsed.root) {
    log::Error("{}", parsed.error);
    return out;
  }
  if (!parsed.root->IsSequence()) {
    log::Error("{}: expected a list of scene names", parsed.root->Where());
    return out;
  }
  for (const Node& n : parsed.root->Items()) {
    if (n.IsScalar()) {
      out.push_back(n.Text());
    } else {
      // A bad entry is skipped, so the names after it move up: a, a map, b gives b the index 1.
      log::Error("{}: expected a scene name", n.Where());
    }
  }
  return out;
}

Scene* OpenScene(const SceneAsset& asset, SceneMode mode) {
  App& app = App::Current();
  Object* holder = asset.Holder();
  if (!holder) return nullptr;
  Scene* previous = app.ActiveScene();
  if (mode == SceneMode::Replace) {
    auto* closer = app.Get<SceneCloser>();
    Scene* persistent = app.PersistentScene();
    for (auto& s : app.Scenes()) {
      if (!s->IsLoaded() || s.get() == persistent) continue;
      for (Object* root : s->Roots()) Object::Destroy(root);
      closer->closing.push_back(s.get());
    }
  }
  Scene* scene = app.CreateScene(asset.Name(), BuildIndexOf(asset.Name()));
  // Made active before the copy, since parentless objects go to the active scene.
  app.SetActiveScene(scene);
  Object* copy = Object::Copy(*holder);
  std::vector<Object*> roots = copy->Children();
  std::vector<bool> active;
  for (Object* r : roots) {
    // The root's own flag is kept and put back below, so a root stored inactive stays asleep.
    active.push_back(r->ActiveSelf());
    r->SetActive(false);
    r->SetParent(nullptr, false);
  }
  Object::DestroyImmediate(copy);
  // Every root exists before the first one wakes.
  for (size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive(active[i]);
  if (mode == SceneMode::Additive && previous) app.SetActiveScene(previous);
  return scene;
}

Scene* LoadScene(std::string_view name, SceneMode mode) {
  auto asset = Assets::Get().Load<SceneAsset>(SceneKey(name));
  return asset ? OpenScene(*asset, mode) : nullptr;
}

void LoadSceneAsync(std::string_view name, SceneMode mode, const Thing* owner,
                    std::function<void(Scene*)> done) {
  // The scene is opened inside the callback, so if `owner` is gone by then no scene opens either.
  Assets::Get().LoadAsync<SceneAsset>(SceneKey(name), owner, [mode, done](std::shared_ptr<SceneAsset> asset) {
    Scene* scene = asset ? OpenScene(*asset, mode) : nullptr;
    if (done) done(scene);
  });
}

}  // namespace kavel
