/*
 * Binds calls written in stage data to a target and an operation, and runs them when an event list
 * fires. LoadBoundCall splits the text or map, finds the target's type and lets ChooseOperation
 * pick the overload and load the arguments; InvokeBound later finds the live target and calls it.
 * A call that fails to bind reports its error through the LoadContext and keeps a null operation,
 * which InvokeBound skips. Targets are held by id or by type and looked up at each call.
 */
#include "engine/scene/event_list.h"

#include <fmt/format.h>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel::detail {

bool ThingAlive(ThingId id) { return FindThing(id) != nullptr; }

void LogCallbackError(const std::string& where, const std::exception& e) {
  log::Error("{}: {}", where, e.what());
}

namespace {
// The live single instance of a type: its first component on an active object, in any open scene.
Component* FindInstance(const TypeInfo& type) {
  Component* found = nullptr;
  App::Current().ForEachObject(
      [&](Object& o) {
        // The walk cannot be stopped early, so objects after the first match return at once.
        if (found) return;
        // A disabled component counts as well; only its object has to be active.
        for (Component* c : o.Components())
          if (!c->IsDestroyed() && c->Type().IsA(type)) {
            found = c;
            return;
          }
      },
      false);
  return found;
}
}  // namespace

void InvokeBound(const BoundCall& call, std::span<std::any> passed) {
  if (!call.operation) return;
  Thing* t = call.instanceOf ? FindInstance(*call.instanceOf) : FindThing(call.target);
  if (!t) {
    // Only an "@Type" call warns here; a call whose fixed target is gone ends silently.
    if (call.instanceOf) log::Warning("\"{}\": there is no {} to call", call.text, call.instanceOf->name);
    return;
  }
  // A thing marked for destruction can still be found by its id, so the mark is checked too; a
  // component also counts as gone when its object is marked.
  if (auto* o = dynamic_cast<Object*>(t); o && o->IsDestroyed()) return;
  if (auto* c = dynamic_cast<Component*>(t); c && (c->IsDestroyed() || c->object().IsDestroyed())) return;
  // The operation works on a copy, so whatever it does to its arguments reaches neither the stored
  // fixed values nor the later calls of the same list.
  std::vector<std::any> args = call.passOn ? std::vector<std::any>(passed.begin(), passed.end()) : call.fixed;
  try {
    call.operation->invoke(*t, args);
  } catch (const std::exception& e) {
    log::Error("{}: {} failed: {}", t->Path(), call.operation->name, e.what());
  }
}

namespace {
// Splits "Target Operation arg 'quoted arg'" into words.
std::vector<std::string> Words(std::string_view s, bool& ok) {
  std::vector<std::string> out;
  ok = true;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    // A quote counts only at the start of a word and runs to the next quote of the same kind, so
    // "it's open" in double quotes is one word with its apostrophe kept. There is no escape
    // character.
    if (s[i] == '"' || s[i] == '\'') {
      char q = s[i++];
      size_t end = s.find(q, i);
      if (end == std::string_view::npos) {
        ok = false;
        return out;
      }
      // An empty pair of quotes gives an empty word, which is how an empty argument is written.
      out.emplace_back(s.substr(i, end - i));
      i = end + 1;
    } else {
      size_t end = s.find(' ', i);
      if (end == std::string_view::npos) end = s.size();
      out.emplace_back(s.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

std::string Signature(const OperationInfo& op) {
  std::string s = op.name + "(";
  for (size_t i = 0; i < op.params.size(); ++i) s += (i ? ", " : "") + op.params[i].typeName;
  return s + ")";
}

// Picks the overload that the written arguments (or, with none, the list's own) fit, and loads the
// fixed arguments.
void ChooseOperation(BoundCall& out, LoadContext& ctx, const Node& at,
                     const std::vector<const OperationInfo*>& ops, const std::string& operation,
                     const std::vector<Node>& args, const std::vector<std::type_index>& argTypes,
                     const std::vector<std::string>& argNames) {
  const OperationInfo* chosen = nullptr;
  bool passOn = false;
  if (args.empty()) {
    // Passed on: the operation takes exactly the list's arguments.
    for (const OperationInfo* op : ops) {
      // A list without arguments has nothing to pass on and leaves the choice to the search for an
      // operation without parameters.
      if (op->params.size() != argTypes.size() || argTypes.empty()) continue;
      bool match = true;
      // Types must be identical, with no conversion: a list of int does not match a float
      // parameter.
      for (size_t i = 0; i < argTypes.size(); ++i) match = match && op->params[i].type == argTypes[i];
      if (match) {
        chosen = op;
        passOn = true;
        break;
      }
    }
    // Otherwise an operation without parameters will do, and the list's arguments are dropped.
    if (!chosen)
      for (const OperationInfo* op : ops)
        if (op->params.empty()) chosen = op;
  } else {
    // Written arguments are matched by count alone; their types matter only when they are loaded
    // below. If several overloads take that count, the last one is used.
    for (const OperationInfo* op : ops)
      if (op->params.size() == args.size()) chosen = op;
  }
  if (!chosen) {
    std::string choices;
    for (const OperationInfo* op : ops) choices += (choices.empty() ? "" : ", ") + Signature(*op);
    std::string given = args.empty() ? "no arguments" : fmt::format("{} arguments", args.size());
    if (args.empty() && !argNames.empty()) {
      given += " (the list passes on ";
      for (size_t i = 0; i < argNames.size(); ++i) given += (i ? ", " : "") + argNames[i];
      given += ")";
    }
    ctx.Error(at, fmt::format("{} cannot be called with {}: it takes {}", operation, given, choices));
    return;
  }
  out.operation = chosen;
  out.passOn = passOn;
  out.fixed.clear();
  // Sized before the first load, so the slots do not move while they are being filled.
  out.fixed.resize(args.size());
  for (size_t i = 0; i < args.size(); ++i) chosen->params[i].load(args[i], out.fixed[i], ctx);
}

}  // namespace

// The call is filled in through a pointer once its object is resolved, so it must stay at the same
// address until then. The EventList loader resizes its vector before loading the first call.
void LoadBoundCall(const Node& n, BoundCall& call, const std::vector<std::type_index>& argTypes,
                   const std::vector<std::string>& argNames, LoadContext& ctx) {
  std::string targetPath, operation;
  std::vector<Node> args;
  if (n.IsScalar()) {
    bool ok = true;
    std::vector<std::string> words = Words(n.Text(), ok);
    if (!ok || words.size() < 2) {
      ctx.Error(n, fmt::format("a call is written \"Target Operation [arguments]\", not \"{}\"", n.Text()));
      return;
    }
    targetPath = words[0];
    operation = words[1];
    auto file = std::make_shared<const std::string>(n.File());
    // Each word becomes a node with the file and line of the whole call, so an error in an
    // argument points to the right place.
    for (size_t i = 2; i < words.size(); ++i) args.push_back(Node::Scalar(words[i], file, n.Line()));
  } else if (n.IsMap()) {
    const Node* t = n.Find("target");
    const Node* c = n.Find("call");
    if (!t || !c || !t->IsScalar() || !c->IsScalar()) {
      ctx.Error(n, "a call needs \"target\" and \"call\"");
      return;
    }
    targetPath = t->Text();
    operation = c->Text();
    if (const Node* a = n.Find("args")) {
      if (a->IsSequence()) {
        args = a->Items();
      } else {
        // A single value stands for a list of one: "args: 5" means the same as "args: [5]".
        args.push_back(*a);
      }
    }
  } else {
    ctx.Error(n, "expected a call: \"Target Operation [arguments]\"");
    return;
  }
  call.text = n.IsScalar() ? n.Text() : targetPath + " " + operation;

  // "@Type": the single live instance of a type, looked up at each call (the run-wide pools and bars
  // that no stage file holds).
  if (targetPath.starts_with('@')) {
    std::string name = targetPath.substr(1);
    const TypeInfo* type = FindType(name);
    if (!type || type->kind != TypeKind::Component) {
      std::vector<std::string> names;
      for (const TypeInfo* t : AllTypes())
        if (t->kind == TypeKind::Component) names.push_back(t->name);
      std::string hint = ClosestName(name, names);
      ctx.Error(n, fmt::format("unknown component \"{}\"{}", name,
                               hint.empty() ? "" : fmt::format(" (did you mean \"@{}\"?)", hint)));
      return;
    }
    std::vector<const OperationInfo*> ops = type->FindOperations(operation);
    if (ops.empty()) {
      std::vector<std::string> names;
      type->ForEachOperation([&](const OperationInfo& op) { names.push_back(op.name); });
      std::string hint = ClosestName(operation, names);
      ctx.Error(n, fmt::format("{} has no operation \"{}\"{}", name, operation,
                               hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
      return;
    }
    // The target id stays unset. The type and operation are checked now, even if no instance
    // exists yet, and InvokeBound looks for one at each call.
    call.instanceOf = type;
    ChooseOperation(call, ctx, n, ops, operation, args, argTypes, argNames);
    return;
  }

  std::string typeName;
  // Split at the last colon: "/Panel:Narration" gives the path "/Panel" and the type "Narration".
  // Without a colon the type name stays empty and the operation decides the component.
  if (size_t colon = targetPath.rfind(':'); colon != std::string::npos) {
    typeName = targetPath.substr(colon + 1);
    targetPath = targetPath.substr(0, colon);
  }
  BoundCall* out = &call;
  LoadContext* c = &ctx;
  Node at = n;
  // The callback holds copies of the locals but only pointers to the call and the context, so both
  // must outlive it.
  ctx.ResolveObject(n, targetPath, [out, c, at, typeName, operation, args, argTypes, argNames](Object& o) {
    Thing* target = nullptr;
    std::vector<const OperationInfo*> ops;
    if (!typeName.empty()) {
      const TypeInfo* type = FindType(typeName);
      if (!type) {
        std::vector<std::string> names;
        for (const TypeInfo* t : AllTypes()) names.push_back(t->name);
        std::string hint = ClosestName(typeName, names);
        c->Error(at, fmt::format("unknown component \"{}\"{}", typeName,
                                 hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
        return;
      }
      for (Component* comp : o.Components()) {
        // A base type matches too, and the first fitting component in the object's order is taken.
        if (comp->Type().IsA(*type)) {
          target = comp;
          break;
        }
      }
      if (!target) {
        c->Error(at, fmt::format("object \"{}\" has no {}", o.Name(), typeName));
        return;
      }
      ops = type->FindOperations(operation);
      // When the written type is a base without this operation, the component's actual type may
      // still have it.
      if (ops.empty()) ops = static_cast<Component*>(target)->Type().FindOperations(operation);
    } else {
      // The object's own operations come first; components are searched only if it has none of
      // that name.
      ops = TypeOf<Object>().FindOperations(operation);
      if (!ops.empty()) {
        target = &o;
      } else {
        for (Component* comp : o.Components()) {
          auto found = comp->Type().FindOperations(operation);
          if (found.empty()) continue;
          // Two components with the same operation are an error instead of a silent pick of the
          // first. The message spells out the "Path:Type" form that settles it.
          if (target) {
            c->Error(at, fmt::format("both {} and {} of \"{}\" have {}; write \"{}:{} {}\"",
                                     static_cast<Component*>(target)->Type().name, comp->Type().name,
                                     o.Name(), operation, o.Name(), comp->Type().name, operation));
            return;
          }
          target = comp;
          ops = found;
        }
      }
    }
    if (ops.empty()) {
      std::vector<std::string> names;
      TypeOf<Object>().ForEachOperation([&](const OperationInfo& op) { names.push_back(op.name); });
      for (Component* comp : o.Components())
        comp->Type().ForEachOperation([&](const OperationInfo& op) { names.push_back(op.name); });
      std::string hint = ClosestName(operation, names);
      c->Error(at, fmt::format("\"{}\" has no operation \"{}\"{}", o.Name(), operation,
                               hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
      return;
    }
    ChooseOperation(*out, *c, at, ops, operation, args, argTypes, argNames);
    // An id, unlike a pointer, can be looked up after the target is gone, and Remap can exchange
    // it for another.
    out->target = target->Id();
  });
}

}  // namespace kavel::detail
