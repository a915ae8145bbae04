/*
 * Builds an object tree from parsed data in two passes. Build makes an object, or copies a
 * template, and Apply sets its keys, recursing through children and overrides and handing
 * component keys to ApplyComponent and LoadFields. References to other objects are only queued on
 * the way, because their targets may not exist yet, so Resolve must be called after the last
 * Build. The passes share `current_`, the object being filled in, `root_`, where absolute paths
 * start, and `madeAt_`, which ties ids to the nodes that errors point at; those nodes must outlive
 * the builder.
 */
#include "engine/data/tree_builder.h"

#include <fmt/format.h>

#include <array>
#include <cctype>

#include "engine/data/template.h"
#include "engine/physics/layers.h"

namespace kavel {
namespace {

// Used only to suggest a spelling for an unknown key. The keys themselves are handled one by one
// in Apply, so a new key belongs in both places.
constexpr std::array<std::string_view, 10> kObjectKeys = {
    "name", "active", "tag", "layer", "at", "rotation", "scale", "children", "use", "override"};

// Starts with a space, or is empty when no name is close, so it can be appended to a message as it
// is.
std::string Hint(std::string_view name, const std::vector<std::string>& candidates) {
  std::string h = ClosestName(name, candidates);
  return h.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", h);
}

// The case of the first letter separates the two sorts of key: "Sprite" would be a component,
// "scale" a key of the object. The cast is needed because isupper is undefined for a negative
// char.
bool IsTypeKey(std::string_view key) {
  return !key.empty() && std::isupper(static_cast<unsigned char>(key[0]));
}

}  // namespace

void TreeBuilder::Error(const Node& at, std::string message) { build_.Error(at, message); }

// Queues the path together with the object it is relative to. That object is held by a Ref, so if
// it is destroyed before Resolve the entry is dropped instead of followed.
void TreeBuilder::ResolveObject(const Node& at, std::string path, std::function<void(Object&)> then) {
  if (!current_) {
    Error(at, fmt::format("\"{}\" names an object, but this data is not part of an object tree", path));
    return;
  }
  resolves_.push_back({at, std::move(path), Ref<Object>(current_), std::move(then)});
}

// Unlike a queued path, the function runs even if the object it was queued under is gone by then;
// `current_` is null during that call.
void TreeBuilder::Later(std::function<void()> fn) {
  laters_.emplace_back(Ref<Object>(current_), std::move(fn));
}

std::shared_ptr<void> TreeBuilder::LoadAsset(const Node& at, std::type_index type, std::string_view key) {
  return Assets::Get().Load(type, key, &at, &build_);
}

// A component key with nothing after it is valid and leaves the fields as they are. A bad field is
// reported and skipped, so one load can report several faults.
void TreeBuilder::LoadFields(const TypeInfo& type, Thing* instance, const Node& map) {
  if (map.IsNull()) return;
  if (!map.IsMap()) {
    Error(map, fmt::format("expected the fields of {}", type.name));
    return;
  }
  auto* component = type.kind == TypeKind::Component ? static_cast<Component*>(instance) : nullptr;
  for (auto& [key, value] : map.Entries()) {
    // Handled before the field search, so a component field called "enabled" would never be
    // reached from data.
    if (component && key == "enabled") {
      bool on = true;
      if (detail::ParseBool(value, on, *this)) component->SetEnabled(on);
      continue;
    }
    // The field is loaded through the part of the instance that declares it.
    const FieldInfo* field = nullptr;
    const TypeInfo* owner = nullptr;
    // The search goes from the type itself towards its bases, so a field hides one of the same
    // name further down the chain.
    for (const TypeInfo* t = &type; t && !field; t = t->Base()) {
      for (const FieldInfo& f : t->fields) {
        if (f.name == key) {
          field = &f;
          owner = t;
          break;
        }
      }
    }
    if (!field) {
      std::vector<std::string> names;
      type.ForEachField([&](const FieldInfo& f) { names.push_back(f.name); });
      if (component) names.push_back("enabled");
      Error(value, fmt::format("{} has no field \"{}\"{}", type.name, key, Hint(key, names)));
      continue;
    }
    // The loader expects a pointer to the declaring part, which may lie at another address than
    // the instance, hence `toSelf` of the owner and not of `type`.
    field->load(owner->toSelf(instance), value, *this);
  }
}

Object* TreeBuilder::FromTemplate(const Node& useNode, Object* parent) {
  if (!useNode.IsScalar() || useNode.Text().empty()) {
    Error(useNode, "use: names a template by its content key, such as templates/robin");
    return nullptr;
  }
  auto tmpl = AssetCast<Template>(Assets::Get().Load(typeid(Template), useNode.Text(), &useNode, &build_));
  if (!tmpl || !tmpl->Root()) return nullptr;
  Object* copy = nullptr;
  if (parent) {
    copy = Object::Copy(*tmpl->Root(), parent);
  } else {
    // A copy without a parent would go live in the active scene; this one must stay stored.
    Object* holder = Object::CreateDetached("(holder)");
    // The holder is detached, so the copy stays out of the active scene while it hangs there. It
    // must be unhooked before the holder is destroyed, or it would be destroyed along with it.
    copy = Object::Copy(*tmpl->Root(), holder);
    copy->SetParent(nullptr, false);
    Object::DestroyImmediate(holder);
  }
  // The root keeps the template's name, not the caller's default. A `name` key is applied later
  // and replaces it.
  copy->SetName(tmpl->Root()->Name());
  return copy;
}

Object* TreeBuilder::Build(const Node& map, Object* parent, const std::string& defaultName) {
  if (!map.IsMap()) {
    Error(map, "expected an object: a map of name, at, children and components");
    return nullptr;
  }
  Object* o = nullptr;
  const Node* use = map.Find("use");
  if (use) o = FromTemplate(*use, parent);
  // Without its template, the overrides would only repeat that fault once per path.
  bool templateFailed = use && !o;
  // An object is made even when its template failed, so that the rest of the map is still checked
  // and its faults reported in the same load.
  if (!o) o = parent ? Object::Create(defaultName, parent) : Object::CreateDetached(defaultName);
  // The first object built becomes the root unless SetRoot chose one before. Children are built
  // later and so never take its place.
  if (!root_) root_ = o;
  madeAt_[o->Id()] = &map;
  Apply(*o, map, false, templateFailed);
  return o;
}

// Applies one map to an object that exists already, either fresh from Build or the target of an
// override. Keys that are absent change nothing, which is how a template's values survive.
void TreeBuilder::Apply(Object& o, const Node& map, bool isOverride, bool skipOverrides) {
  // Children and overrides re-enter this method, so the outer object is put back at the end;
  // otherwise later references would be queued under the wrong one.
  Object* outer = current_;
  current_ = &o;
  for (auto& [key, value] : map.Entries()) {
    if (key == "use") {
      if (isOverride) Error(value, "an override cannot change which template an object uses");
    } else if (key == "name") {
      std::string name;
      FieldTraits<std::string>::Load(value, name, *this);
      // Lookup splits paths at each slash, so an object named "A/B" could not be found: the path
      // would mean child B of A.
      if (name.empty() || name.find('/') != std::string::npos) {
        Error(value, "a name is a non-empty text without \"/\"");
      } else {
        o.SetName(name);
      }
    } else if (key == "active") {
      bool on = true;
      if (detail::ParseBool(value, on, *this)) o.SetActive(on);
    } else if (key == "tag") {
      std::string tag;
      FieldTraits<std::string>::Load(value, tag, *this);
      o.SetTag(tag);
    } else if (key == "layer") {
      // By number, or by name: a built-in one ("Ignore Raycast") or one that the game named.
      int layer = 0;
      const std::string& text = value.IsScalar() ? value.Text() : std::string();
      // A text that starts with a digit or a minus is read as a number, so a layer whose name
      // starts that way can be given only by number.
      if (!text.empty() && !std::isdigit(static_cast<unsigned char>(text[0])) && text[0] != '-') {
        layer = NameToLayer(text);
        if (layer < 0) {
          Error(value, fmt::format("no layer is named \"{}\"", text));
        } else {
          o.SetLayer(layer);
        }
      } else if (detail::ParseInt(value, layer, *this)) {
        o.SetLayer(layer);
      }
    } else if (key == "at") {
      glm::vec3 p = o.transform().localPosition();
      // [x, y] keeps the depth that a template gave.
      if (value.IsSequence() && value.Items().size() == 2) {
        glm::vec2 xy;
        if (detail::ParseFloats(value, &xy.x, 2, *this, "[x, y] or [x, y, z]"))
          o.transform().SetLocalPosition(xy);
      } else if (detail::ParseFloats(value, &p.x, 3, *this, "[x, y] or [x, y, z]")) {
        o.transform().SetLocalPosition(p);
      }
    } else if (key == "rotation") {
      // The current rotation is the starting value, so a Load that leaves `q` alone changes
      // nothing.
      glm::quat q = o.transform().localRotation();
      FieldTraits<glm::quat>::Load(value, q, *this);
      o.transform().SetLocalRotation(q);
    } else if (key == "scale") {
      // With a present scale of (1, 1, 4), the value 2 gives (2, 2, 2), [2, 3] gives (2, 3, 4) and
      // [2, 3, 5] replaces all three.
      glm::vec3 s = o.transform().localScale();
      float uniform = 1;
      if (value.IsScalar()) {
        if (detail::ParseFloat(value, uniform, *this)) o.transform().SetLocalScale(glm::vec3(uniform));
      } else if (value.IsSequence() && value.Items().size() == 2) {
        glm::vec2 xy;
        if (detail::ParseFloats(value, &xy.x, 2, *this, "a number, [x, y] or [x, y, z]"))
          o.transform().SetLocalScale(glm::vec3(xy, s.z));
      } else if (detail::ParseFloats(value, &s.x, 3, *this, "a number, [x, y] or [x, y, z]")) {
        o.transform().SetLocalScale(s);
      }
    } else if (key == "children") {
      if (value.IsNull()) continue;
      if (!value.IsSequence()) {
        Error(value, "children is a list of objects");
        continue;
      }
      // These are added to any children that a template brought; changes to the latter go through
      // `override`.
      for (const Node& child : value.Items()) Build(child, &o, "Object");
      current_ = &o;
    } else if (key == "override") {
      if (skipOverrides) continue;
      if (!value.IsMap()) {
        Error(value, "override maps paths of the template's objects to their changes");
        continue;
      }
      for (auto& [path, change] : value.Entries()) {
        // Looked up at once and not queued, so the path sees only objects that exist by now, under
        // the names they have by now.
        Object* target = Lookup(change, path, o);
        if (!target) continue;
        if (!change.IsMap()) {
          Error(change, "expected the changes to an object: a map");
          continue;
        }
        // An object that this data built keeps its own node. One that came with a template has
        // none yet, so its first override becomes the place that errors point at.
        madeAt_.try_emplace(target->Id(), &change);
        Apply(*target, change, true);
      }
      current_ = &o;
    } else if (IsTypeKey(key)) {
      ApplyComponent(o, key, value);
    } else {
      Error(value, fmt::format("an object has no key \"{}\"{}", key,
                               Hint(key, std::vector<std::string>(kObjectKeys.begin(), kObjectKeys.end()))));
    }
  }
  current_ = outer;
}

// Changes the first component of exactly this type, or adds one if there is none. So a component
// key on a templated object edits the template's component and does not add a second.
void TreeBuilder::ApplyComponent(Object& o, const std::string& typeName, const Node& value) {
  const TypeInfo* type = FindType(typeName);
  if (!type || type->kind != TypeKind::Component) {
    if (type) {
      Error(value, fmt::format("{} is not a component", typeName));
      return;
    }
    std::vector<std::string> names;
    for (const TypeInfo* t : AllTypes())
      if (t->kind == TypeKind::Component) names.push_back(t->name);
    Error(value, fmt::format("unknown component \"{}\"{}", typeName, Hint(typeName, names)));
    return;
  }
  Component* target = nullptr;
  for (Component* c : o.Components()) {
    if (&c->Type() == type) {
      target = c;
      break;
    }
  }
  if (!target) {
    // A type without `create` can still be changed where the object already has it; only adding it
    // is refused.
    if (!type->create) {
      Error(value, fmt::format("{} cannot be added (it cannot be made on its own)", typeName));
      return;
    }
    target = o.AddComponent(*type);
    if (!target) return;
  }
  // Overwrites an earlier entry, so after an override errors point at the latest data for the
  // component.
  madeAt_[target->Id()] = &value;
  LoadFields(*type, target, value);
}

// Follows a path from the root if it starts with a slash, else from `from`. "../B/C" climbs to the
// parent, then goes down to B and its child C. Empty parts and "." are skipped, so "A//B" equals
// "A/B" and "/" is the root itself. Failures are reported here, so callers need only stop on null.
Object* TreeBuilder::Lookup(const Node& at, const std::string& path, Object& from) {
  if (path.empty()) {
    Error(at, "an empty path names no object");
    return nullptr;
  }
  Object* o = path[0] == '/' ? root_ : &from;
  std::string walked = path[0] == '/' ? "" : ".";
  size_t start = path[0] == '/' ? 1 : 0;
  while (o && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Going one past the end after the last part is what stops the loop; a trailing slash just
    // yields one more empty part.
    start = slash == std::string::npos ? path.size() + 1 : slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // The climb stops at the root even if that has a parent. In a scene the root is the holder,
      // so "../B" from one top object still reaches its neighbour B.
      if (o == root_ || !o->Parent()) {
        Error(at, fmt::format("\"{}\" leads out of the file's own objects", path));
        return nullptr;
      }
      o = o->Parent();
      walked += "/..";
      continue;
    }
    Object* next = nullptr;
    for (Object* child : o->Children()) {
      // Among children of the same name the first one is taken.
      if (child->Name() == part) {
        next = child;
        break;
      }
    }
    if (!next) {
      std::vector<std::string> names;
      for (Object* child : o->Children()) names.push_back(child->Name());
      std::string close = ClosestName(part, names);
      std::string rest = slash == std::string::npos ? "" : path.substr(slash);
      std::string hint;
      if (!close.empty()) {
        // Only the wrong part is swapped: in "/Door/Hnge/Pin" the prefix "/Door/" and the rest
        // "/Pin" stay, giving "/Door/Hinge/Pin".
        std::string fixed = path.substr(0, path.size() - rest.size() - part.size()) + close + rest;
        hint = fmt::format(" (did you mean \"{}\"?)", fixed);
      }
      Error(at, fmt::format("there is no object \"{}\"{}", path, hint));
      return nullptr;
    }
    o = next;
  }
  return o;
}

// An object that came inside a template and was not overridden has no node, so the nearest
// recorded ancestor stands in, often the one with the `use`. Null when none is recorded up to the
// top.
const Node* TreeBuilder::WhereMade(const Object& o) const {
  for (const Object* p = &o; p; p = p->Parent()) {
    auto it = madeAt_.find(p->Id());
    if (it != madeAt_.end()) return it->second;
  }
  return nullptr;
}

void TreeBuilder::CheckData(const Object& o, const Component& c) {
  // Each type in the chain may have its own check, and all of them add to one list.
  std::vector<DataFault> faults;
  for (const TypeInfo* t = &c.Type(); t; t = t->Base())
    if (t->checkData) t->checkData(static_cast<const Thing*>(&c), faults);
  if (faults.empty()) return;
  auto it = madeAt_.find(c.Id());
  const Node* component = it != madeAt_.end() ? it->second : WhereMade(o);
  for (const DataFault& f : faults) {
    // Pointed at the field where this object's data writes it, else at the component.
    const Node* at = component && !f.field.empty() && component->IsMap() ? component->Find(f.field) : nullptr;
    if (!at) at = component;
    std::string message = fmt::format("{} of \"{}\": {}", c.Type().name, o.Name(), f.message);
    if (at) {
      Error(*at, message);
    } else {
      build_.Error(message);
    }
  }
}

void TreeBuilder::Resolve(bool checkRequired) {
  // Resolutions may queue more (a bound call whose arguments are references): drain until none is left.
  while (!resolves_.empty() || !laters_.empty()) {
    if (!resolves_.empty()) {
      // Taken off the queue before it is run, because the callback may queue more entries.
      Pending p = std::move(resolves_.front());
      resolves_.pop_front();
      Object* from = p.from.get();
      if (!from) continue;
      current_ = from;
      if (Object* target = Lookup(p.at, p.path, *from)) p.then(*target);
      continue;
    }
    // Reached only when no path is waiting, so a deferred function finds the references queued
    // before it already handled.
    auto [owner, fn] = std::move(laters_.front());
    laters_.pop_front();
    current_ = owner.get();
    fn();
  }
  current_ = nullptr;
  // Comes last because references are set only while the queues drain; checked sooner, they would
  // look unset. Without the check the data checks are skipped as well, and they run on the copies
  // once a stage uses the part.
  if (!checkRequired || !root_) return;
  root_->ForEachInTree([&](Object& o) {
    for (Component* c : o.Components()) {
      CheckData(o, *c);
      c->Type().ForEachField(static_cast<Thing*>(c), [&](const FieldInfo& f, void* self) {
        // A field that is required but has no `isSet` cannot be tested and passes.
        if (!f.required || !f.isSet || f.isSet(self)) return;
        auto it = madeAt_.find(c->Id());
        const Node* at = it != madeAt_.end() ? it->second : WhereMade(o);
        std::string message = fmt::format("{} of \"{}\" needs \"{}\" set (a required reference)",
                                          c->Type().name, o.Name(), f.name);
        if (at) {
          Error(*at, message);
        } else {
          build_.Error(message);
        }
      });
    }
  });
}

}  // namespace kavel
