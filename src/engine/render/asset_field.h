#pragma once
// Fields that hold an asset (a sprite, texture or material): stage data names it by its content key, and
// the asset loader behind LoadContext finds or loads it. Copies share the asset.
#include <memory>
#include <string>

#include "engine/scene/type.h"

namespace kavel::render {

template <class A>
struct AssetField {
  static void Load(const Node& n, std::shared_ptr<A>& v, LoadContext& ctx) {
    if (n.IsNull() || (n.IsScalar() && (n.Text().empty() || n.Text() == "~"))) {
      v.reset();
      return;
    }
    if (!n.IsScalar()) {
      ctx.Error(n, "expected the content key of an asset");
      return;
    }
    v = std::static_pointer_cast<A>(ctx.LoadAsset(n, typeid(A), n.Text()));
  }
  static bool IsSet(const std::shared_ptr<A>& v) { return static_cast<bool>(v); }
};

}  // namespace kavel::render
