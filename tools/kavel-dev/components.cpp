// kavel-dev components: prints every registered type, with its fields, operations and base, as JSON.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "engine/scene/type.h"
#include "kavel-dev/command.h"

namespace {
// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind; until it is named here it prints as "?".
const char* KindName(kavel::TypeKind k) {
  switch (k) {
    case kavel::TypeKind::Component:
      return "component";
    case kavel::TypeKind::Record:
      return "record";
    case kavel::TypeKind::Object:
      return "object";
    case kavel::TypeKind::DataAsset:
      return "data asset";
  }
  return "?";
}
}  // namespace

KAVEL_DEV_COMMAND(components, "prints the registered types as JSON") {
  return [] {
    // The ordered variant keeps keys as inserted, where plain nlohmann::json would sort them;
    // types come out in the order of AllTypes.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const kavel::TypeInfo* t : kavel::AllTypes()) {
      nlohmann::ordered_json type;
      type["kind"] = KindName(t->kind);
      nlohmann::ordered_json fields = nlohmann::ordered_json::array();
      for (const kavel::FieldInfo& f : t->fields) {
        nlohmann::ordered_json field = {{"name", f.name}, {"type", f.typeName}};
        // Written only when true, so a reader must take a missing key as not required.
        if (f.required) field["required"] = true;
        fields.push_back(std::move(field));
      }
      type["fields"] = std::move(fields);
      nlohmann::ordered_json ops = nlohmann::ordered_json::array();
      for (const kavel::OperationInfo& op : t->operations) {
        nlohmann::ordered_json params = nlohmann::ordered_json::array();
        for (const kavel::ParamInfo& p : op.params) params.push_back(p.typeName);
        ops.push_back({{"name", op.name}, {"params", std::move(params)}});
      }
      type["operations"] = std::move(ops);
      // A type without a base gets an explicit null, so the key is present for every type. Both
      // branches are wrapped to give the conditional one type.
      type["base"] = t->Base() ? nlohmann::ordered_json(t->Base()->name) : nlohmann::ordered_json(nullptr);
      // Keyed by name: a second type of the same name would replace the first one's entry.
      out[t->name] = std::move(type);
    }
    std::puts(out.dump(2).c_str());
    return 0;
  };
}
