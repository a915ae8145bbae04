/*
 * Decodes stage data into nodes, builds those into a stored object tree, and keeps that tree for
 * copying. DecodeTree parses a file along with the templates it uses; FinishTemplate then runs a
 * TreeBuilder over the nodes and hands the finished tree to a Template, which destroys it at the
 * end of its life. CheckAssetKey serves references that are checked now but loaded later.
 */
#include "engine/data/template.h"

#include <fmt/format.h>

#include <set>

#include "engine/data/content.h"
#include "engine/data/tree_builder.h"
#include "engine/data/yaml.h"
#include "engine/scene/log.h"

namespace kavel {

Template::Template(std::string key, Object* root) : key_(std::move(key)), root_(root) {}

Template::~Template() {
  // The App tears its stored trees down itself when it ends first.
  if (App::Exists())
    if (Object* r = root_.get()) Object::DestroyImmediate(r);
}

Object* Template::Instantiate(Object* parent) const {
  Object* r = root_.get();
  if (!r) {
    log::Error("{}: the template is gone", key_);
    return nullptr;
  }
  return Object::Copy(*r, parent);
}

namespace detail {
// The order matters: the kind supplies the extension and the optional key-to-file mapping, and the
// key must be valid before the content folder is asked about it. Only a key that passes both but
// has no content gets a spelling hint.
void CheckAssetKey(const Node& at, std::type_index type, const std::string& key, LoadContext& ctx) {
  const AssetKind* kind = FindAssetKind(type);
  if (!kind) {
    ctx.Error(at, fmt::format("there is no kind of asset for \"{}\"", key));
  } else if (!content::ValidKey(key)) {
    ctx.Error(at, fmt::format("\"{}\" is not a content key (a path below the content folder)", key));
  } else if (!content::Exists(kind->file ? kind->file(key) : key, kind->extension)) {
    std::string hint = ClosestName(key, content::Siblings(key, kind->extension));
    ctx.Error(at, fmt::format("there is no {} \"{}\"{}", kind->name, key,
                              hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
  }
}
}  // namespace detail

std::string FileNameOf(const std::string& key) { return key + ".yaml"; }

namespace {
// Looks at every depth, since children and overrides can hold a `use` of their own. A `use` that
// is not plain text is not collected.
void CollectUses(const Node& n, std::vector<std::string>& out) {
  if (n.IsMap()) {
    for (auto& [k, v] : n.Entries()) {
      if (k == "use" && v.IsScalar()) out.push_back(v.Text());
      CollectUses(v, out);
    }
  } else if (n.IsSequence()) {
    for (const Node& item : n.Items()) CollectUses(item, out);
  }
}
}  // namespace

std::shared_ptr<void> DecodeTree(const std::string& key, std::string bytes, AssetBuild& build) {
  YamlResult parsed = ParseYaml(bytes, FileNameOf(key));
  if (!parsed.root) {
    build.Error(parsed.error);
    return nullptr;
  }
  auto root = std::make_shared<Node>(std::move(*parsed.root));
  // Parse what it uses here too. Faults in those are left for the main thread to find and report
  // with the file that has them; the set stops a template that uses itself.
  std::set<std::string> seen = {key};
  std::vector<std::string> todo;
  CollectUses(*root, todo);
  while (!todo.empty()) {
    std::string dep = std::move(todo.back());
    todo.pop_back();
    // A key is marked as seen before it is read, so two files that use each other end the loop:
    // with A using B and B using A, the second A is dropped here.
    if (!seen.insert(dep).second || !content::ValidKey(dep)) continue;
    std::optional<std::string> text = content::Read(dep);
    if (!text) continue;
    YamlResult p = ParseYaml(*text, FileNameOf(dep));
    if (!p.root) continue;
    auto node = std::make_shared<Node>(std::move(*p.root));
    // What a used file uses joins the same list, so whole chains are parsed in this one pass.
    CollectUses(*node, todo);
    build.Provide("Template", dep, node);
  }
  return root;
}

namespace {
std::string Stem(const std::string& key) {
  size_t slash = key.rfind('/');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::shared_ptr<void> FinishTemplate(const std::string& key, std::shared_ptr<void> decoded,
                                     AssetBuild& build) {
  // The cast holds only because DecodeTree, the decode step of this kind, returns a Node. The
  // nodes must also outlive the builder, which keeps pointers to them.
  auto node = std::static_pointer_cast<Node>(decoded);
  TreeBuilder builder(build);
  // The last part of the key is the default name: "templates/robin" gives "robin" unless the data
  // has a `name`.
  Object* root = builder.Build(*node, nullptr, Stem(key));
  // Reusable parts may leave required references for the stages that use them to fill in.
  builder.Resolve(!key.starts_with("templates/"));
  if (build.Failed()) {
    // Faults can leave a half-built tree, or none at all when the data was not a map.
    if (root) Object::DestroyImmediate(root);
    return nullptr;
  }
  return std::make_shared<Template>(key, root);
}

[[maybe_unused]] const bool kTemplateKind = RegisterAssetKind({
    .name = "Template",
    .type = typeid(Template),
    .extension = ".yaml",
    .folders = {"stages", "templates"},
    .decode = &DecodeTree,
    .finish = &FinishTemplate,
});
}  // namespace

}  // namespace kavel
