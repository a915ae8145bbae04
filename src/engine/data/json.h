#pragma once
// JSON as plain values, for records that game code reads and writes (saved progress, the journal's
// files): objects, arrays, strings, and numbers, booleans and null so that a hand-edited file of the
// wrong shape is read and refused rather than mistaken for garbage. Object members keep their order.
// Writing is compact: no indentation, no blanks. The JSON library itself stays inside this folder.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavel::json {

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;  ///< a string's value, a number's digits, "true" or "false"
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;  ///< in the order written

  static Value String(std::string s) {
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
  }
  static Value Array() {
    Value v;
    v.kind = Kind::Array;
    return v;
  }
  static Value Object() {
    Value v;
    v.kind = Kind::Object;
    return v;
  }
  bool Is(Kind k) const { return kind == k; }
  /// The first member of that name, or null.
  const Value* Find(std::string_view name) const;
};

/// The value, or nothing when the text is not one whole JSON value (`error` says why).
std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);
/// Compact text.
std::string Write(const Value& v);
/// A JSON string literal, quotes included.
std::string Quote(std::string_view s);

}  // namespace kavel::json
