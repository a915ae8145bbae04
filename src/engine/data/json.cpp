/*
 * Converts between JSON text and Value trees, with the library's ordered type as the step between.
 * Parse runs the library parser under a depth limit and From then copies the result into Values;
 * Write goes the other way through To. Numbers are held as text in a Value, so To parses them
 * again on the way out.
 */
#include "engine/data/json.h"

#include <nlohmann/json.hpp>

namespace kavel::json {

const Value* Value::Find(std::string_view name) const {
  for (const auto& [k, v] : members)
    if (k == name) return &v;
  return nullptr;
}

namespace {

using Ordered = nlohmann::ordered_json;

/// Deeper nesting than any record has; refusing it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

bool From(const Ordered& j, Value& out, int depth) {
  if (depth > kMaxDepth) return false;
  switch (j.type()) {
    case Ordered::value_t::null:
      out.kind = Value::Kind::Null;
      return true;
    case Ordered::value_t::boolean:
      out.kind = Value::Kind::Bool;
      out.text = j.get<bool>() ? "true" : "false";
      return true;
    case Ordered::value_t::number_integer:
    case Ordered::value_t::number_unsigned:
    case Ordered::value_t::number_float:
      out.kind = Value::Kind::Number;
      // The digits are the library's own rendering, not the source text: 1.50 is kept as "1.5".
      out.text = j.dump();
      return true;
    case Ordered::value_t::string:
      out.kind = Value::Kind::String;
      out.text = j.get<std::string>();
      return true;
    case Ordered::value_t::array:
      out.kind = Value::Kind::Array;
      out.items.resize(j.size());
      for (size_t i = 0; i < j.size(); ++i)
        if (!From(j[i], out.items[i], depth + 1)) return false;
      return true;
    case Ordered::value_t::object:
      out.kind = Value::Kind::Object;
      for (auto it = j.begin(); it != j.end(); ++it) {
        // The member is added first and filled in place. The reference from back() stays valid
        // during the call, since the recursion only grows the child's own lists.
        out.members.emplace_back(it.key(), Value());
        if (!From(it.value(), out.members.back().second, depth + 1)) return false;
      }
      return true;
    default:
      return false;
  }
}

Ordered To(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return nullptr;
    case Value::Kind::Bool:
      return v.text == "true";
    case Value::Kind::Number:
      // Empty text is not JSON, so a number without digits is written as 0.
      return Ordered::parse(v.text.empty() ? "0" : v.text, nullptr, false);
    case Value::Kind::String:
      return v.text;
    case Value::Kind::Array: {
      Ordered a = Ordered::array();
      for (const Value& item : v.items) a.push_back(To(item));
      return a;
    }
    case Value::Kind::Object: {
      Ordered o = Ordered::object();
      // A repeated name keeps its first value, as Find does.
      for (const auto& [k, m] : v.members)
        if (!o.contains(k)) o[k] = To(m);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<Value> Parse(std::string_view text, std::string* error) {
  // Depth is checked while parsing, before the tree exists, so a hostile file cannot exhaust the stack.
  bool tooDeep = false;
  // Once the limit is passed, every later event is rejected too, so the rest of the text adds
  // nothing to the tree.
  Ordered::parser_callback_t limit = [&](int d, Ordered::parse_event_t event, Ordered&) {
    if (event == Ordered::parse_event_t::object_start || event == Ordered::parse_event_t::array_start) {
      if (d > kMaxDepth) tooDeep = true;
    }
    return !tooDeep;
  };
  Ordered j;
  try {
    j = Ordered::parse(text.begin(), text.end(), limit, true);
  } catch (const Ordered::exception& e) {
    // The flag is looked at first because text that nests too deeply may also be malformed further
    // on, and the depth is the more useful reason.
    if (error) *error = tooDeep ? "nested too deeply" : e.what();
    return std::nullopt;
  }
  // Rejecting an event in the callback discards values without throwing, so a parse that seems to
  // succeed still has to be checked here.
  if (tooDeep) {
    if (error) *error = "nested too deeply";
    return std::nullopt;
  }
  Value v;
  // From counts scalars as a level as well. 65 nested arrays sit at depths 0 to 64 and pass both
  // checks when the innermost is empty, but a number inside it is at depth 65 and is refused here.
  if (!From(j, v, 0)) {
    if (error) *error = "nested too deeply";
    return std::nullopt;
  }
  return v;
}

std::string Write(const Value& v) {
  // Text that is not valid UTF-8 is written with replacement characters rather than refused.
  return To(v).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

std::string Quote(std::string_view s) {
  // Wrapping the text in a JSON string leaves the escaping to the library: a"b comes out as
  // "a\"b".
  return Ordered(std::string(s)).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

}  // namespace kavel::json
