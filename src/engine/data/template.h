#pragma once
// A template: a stored object tree built from stage data (a stage, or a part reused with `use:`). It sits
// outside every scene, inactive by construction; copies of it are what plays.
#include <memory>
#include <string>

#include "engine/data/assets.h"
#include "engine/scene/object.h"
#include "engine/scene/type.h"

namespace kavel {

class Template {
 public:
  Template(std::string key, Object* root);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& Key() const { return key_; }
  /// The stored tree; null once the App that held it is gone.
  Object* Root() const { return root_.get(); }
  /// A copy under `parent` (or at the root of the active scene), activated as it stands.
  Object* Instantiate(Object* parent = nullptr) const;

 private:
  std::string key_;
  Ref<Object> root_;
};

/// A reference to content that is loaded when asked, not with the data that names it: a stage names the
/// stages its exits lead to without loading them all. Loading checks only that the content exists.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string key) : key_(std::move(key)) {}
  const std::string& Key() const { return key_; }
  bool IsSet() const { return !key_.empty(); }
  explicit operator bool() const { return IsSet(); }
  bool operator==(const AssetRef&) const = default;

  /// Blocks until the asset is there (null when it failed, or when no key is set).
  std::shared_ptr<T> LoadNow() const { return IsSet() ? Assets::Get().Load<T>(key_) : nullptr; }
  /// `done` runs on the main thread in a later frame, unless `owner` is gone by then.
  Loading<T> LoadAsync(const Thing* owner, std::function<void(std::shared_ptr<T>)> done) const {
    if (!IsSet()) return {};
    return Assets::Get().LoadAsync<T>(key_, owner, std::move(done));
  }

 private:
  std::string key_;
};

/// A stored template named in stage data, to copy later.
using TemplateRef = AssetRef<Template>;

namespace detail {
/// Reports at `at` when no content of T's kind exists under `key`.
void CheckAssetKey(const Node& at, std::type_index type, const std::string& key, LoadContext& ctx);
}  // namespace detail

template <class T>
struct FieldTraits<AssetRef<T>> {
  static std::string Name() { return "AssetRef<" + TypeOf<T>().name + ">"; }
  static void Load(const Node& n, AssetRef<T>& v, LoadContext& ctx) {
    if (n.IsNull() || (n.IsScalar() && n.Text().empty())) {
      v = {};
      return;
    }
    if (!n.IsScalar()) {
      ctx.Error(n, "expected a content key, such as \"templates/robin\"");
      return;
    }
    detail::CheckAssetKey(n, typeid(T), n.Text(), ctx);
    v = AssetRef<T>(n.Text());
  }
  static bool IsSet(const AssetRef<T>& v) { return v.IsSet(); }
};

}  // namespace kavel
