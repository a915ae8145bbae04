#pragma once
// Builds objects out of stage data, and is the LoadContext their fields load through. References are
// queued and resolved once the whole tree stands, within that tree only.
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/data/assets.h"
#include "engine/scene/object.h"

namespace kavel {

/// The decode step of stage data: parses the file and, for every template it uses (and they use), reads
/// and parses that too, so that the main thread only builds. Runs on a worker.
std::shared_ptr<void> DecodeTree(const std::string& key, std::string bytes, AssetBuild& build);
/// The file name that messages about a key's stage data give.
std::string FileNameOf(const std::string& key);

class TreeBuilder final : public LoadContext {
 public:
  explicit TreeBuilder(AssetBuild& build) : build_(build) {}

  /// Builds an object map: under `parent`, or as a detached tree that becomes the root of references.
  /// Null (after reporting) when the map is not an object at all.
  Object* Build(const Node& map, Object* parent, const std::string& defaultName);
  /// Makes `root` what "/..." paths start from (a scene's holder of its root objects).
  void SetRoot(Object* root) { root_ = root; }
  /// Resolves every reference, drains the deferred work, then (when asked) refuses required references
  /// left empty and data that a component's own check finds at fault.
  void Resolve(bool checkRequired);

  /// Loads the fields of a registered type from a map. `enabled` is accepted for components.
  void LoadFields(const TypeInfo& type, Thing* instance, const Node& map);

  void Error(const Node& at, std::string message) override;
  void ResolveObject(const Node& at, std::string path, std::function<void(Object&)> then) override;
  void Later(std::function<void()> fn) override;
  std::shared_ptr<void> LoadAsset(const Node& at, std::type_index type, std::string_view key) override;
  Object* Current() const override { return current_; }

 private:
  struct Pending {
    Node at;
    std::string path;
    Ref<Object> from;
    std::function<void(Object&)> then;
  };
  Object* FromTemplate(const Node& useNode, Object* parent);
  void Apply(Object& o, const Node& map, bool isOverride, bool skipOverrides = false);
  void ApplyComponent(Object& o, const std::string& typeName, const Node& value);
  Object* Lookup(const Node& at, const std::string& path, Object& from);
  const Node* WhereMade(const Object& o) const;
  void CheckData(const Object& o, const Component& c);

  AssetBuild& build_;
  Object* root_ = nullptr;
  Object* current_ = nullptr;
  std::deque<Pending> resolves_;
  std::deque<std::pair<Ref<Object>, std::function<void()>>> laters_;
  std::unordered_map<ThingId, const Node*, ThingIdHash>
      madeAt_;  // nodes outlive the build  ///< where each object and component was written
};

}  // namespace kavel
