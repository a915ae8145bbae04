/*
 * Turns a YAML file into a shared, typed record in two steps. DecodeData parses the bytes into a
 * Node tree, and FinishData takes the type name from the tree's one top-level key, creates that
 * type and loads the fields into it. The registration at the end hands both steps to the asset
 * system, along with IsDataType and Suits, which compare a requested type with the registered
 * types and with a loaded asset.
 */
#include "engine/data/data_asset.h"

#include <fmt/format.h>

#include "engine/data/tree_builder.h"
#include "engine/data/yaml.h"

namespace kavel {

struct DataAssetAccess {
  static void SetKey(DataAsset& a, std::string key) { a.key_ = std::move(key); }
};

namespace {

std::shared_ptr<void> DecodeData(const std::string& key, std::string bytes, AssetBuild& build) {
  YamlResult parsed = ParseYaml(bytes, FileNameOf(key));
  if (!parsed.root) {
    build.Error(parsed.error);
    return nullptr;
  }
  return std::make_shared<Node>(std::move(*parsed.root));
}

std::vector<std::string> DataTypeNames() {
  std::vector<std::string> names;
  for (const TypeInfo* t : AllTypes())
    if (t->kind == TypeKind::DataAsset) names.push_back(t->name);
  return names;
}

std::shared_ptr<void> FinishData(const std::string& key, std::shared_ptr<void> decoded, AssetBuild& build) {
  const Node& node = *std::static_pointer_cast<Node>(decoded);
  if (!node.IsMap() || node.Size() != 1) {
    build.Error(node, "a data asset is one key, its type, holding its fields");
    return nullptr;
  }
  const auto& [typeName, fields] = node.Entries().front();
  const TypeInfo* type = FindType(typeName);
  if (!type || type->kind != TypeKind::DataAsset || !type->create) {
    std::string hint = ClosestName(typeName, DataTypeNames());
    build.Error(fields, fmt::format("unknown data asset type \"{}\"{}", typeName,
                                    hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
    // The error carries the closest registered name when there is one, so a misspelt type can be
    // put right from the message alone.
    return nullptr;
  }
  auto* thing = static_cast<Thing*>(type->create());
  // Owned from here on, so the early return below also destroys a record whose fields failed to
  // load.
  std::shared_ptr<Thing> asset(thing);
  if (auto* d = dynamic_cast<DataAsset*>(thing)) DataAssetAccess::SetKey(*d, key);
  TreeBuilder builder(build);
  builder.LoadFields(*type, thing, fields);
  builder.Resolve(false);
  if (build.Failed()) return nullptr;
  // The void pointer must be made from a Thing pointer, because Suits casts it straight back to
  // Thing; a pointer to the derived type could hold another address.
  return std::static_pointer_cast<void>(std::shared_ptr<Thing>(asset, thing));
}

bool IsDataType(std::type_index type) {
  if (type == typeid(DataAsset)) return true;
  const TypeInfo* t = FindType(type);
  return t && t->kind == TypeKind::DataAsset;
}

std::string Suits(const std::shared_ptr<void>& asset, std::type_index type) {
  auto* thing = static_cast<Thing*>(asset.get());
  const TypeInfo* have = FindType(typeid(*thing));
  const TypeInfo* want = FindType(type);
  // An empty string means the asset fits. A request for plain DataAsset accepts every record;
  // otherwise both types must be registered and the asset's real type must be or derive from the
  // wanted one.
  if (type == typeid(DataAsset) || (have && want && have->IsA(*want))) return "";
  auto* d = dynamic_cast<DataAsset*>(thing);
  return fmt::format("\"{}\" is a {}, not a {}", d ? d->Key() : "", have ? have->name : "?",
                     want ? want->name : "?");
}

[[maybe_unused]] const bool kDataKind = RegisterAssetKind({
    .name = "DataAsset",
    .type = typeid(DataAsset),
    .extension = ".yaml",
    .folders = {"data"},
    .decode = &DecodeData,
    .finish = &FinishData,
    .accepts = &IsDataType,
    .suits = &Suits,
});

}  // namespace
}  // namespace kavel
