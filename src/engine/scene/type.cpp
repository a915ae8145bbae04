/*
 * Holds the registry of described types and the parsers that fill their fields from document
 * nodes. AddType records a type and queues its description, and the public lookups run the queued
 * descriptions first through EnsureDescribed. LoadRecord matches the keys of a map to fields by
 * name, searching base types too, and calls each field's loader. Parsers report bad input through
 * the LoadContext and return, so one load can report several mistakes.
 */
#include "engine/scene/type.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/scene/log.h"

namespace kavel {
namespace {
// The vector owns the types; the two maps hold plain pointers, which stay valid when the vector
// grows because each TypeInfo is allocated on its own.
struct Registry {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::vector<std::function<void()>> pending;
  size_t nextPending = 0;
};
// Built on first use, so types can register during static initialisation in whatever order the
// source files run.
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

namespace detail {
// A type without a name or a describe function is stored under its type_index alone: it can't be
// found by name and AllTypes leaves it out.
void AddType(std::unique_ptr<TypeInfo> type, std::function<void()> describe) {
  Registry& r = Reg();
  TypeInfo* raw = type.get();
  r.byType[raw->type] = raw;
  if (!raw->name.empty() && describe) {
    auto [it, inserted] = r.byName.emplace(raw->name, raw);
    if (!inserted) {
      std::fprintf(stderr, "error: two types are registered as %s\n", raw->name.c_str());
      std::abort();
    }
    r.pending.push_back(std::move(describe));
  }
  r.types.push_back(std::move(type));
}

void EnsureDescribed() {
  Registry& r = Reg();
  // Describing a type may look others up; each thunk runs once, in registration order.
  while (r.nextPending < r.pending.size()) {
    // The index moves on and the function is moved out before the call. A nested EnsureDescribed
    // then carries on with the next entry instead of repeating this one, and the call survives a
    // reallocation of pending.
    auto fn = std::move(r.pending[r.nextPending++]);
    fn();
  }
}

// The returned view points into the cache, whose entries are not erased and whose strings stay put
// when the map rehashes.
std::string_view DemangledName(const std::type_info& t) {
  static std::mutex m;
  static std::unordered_map<std::type_index, std::string> cache;
  std::lock_guard lock(m);
  auto it = cache.find(t);
  if (it != cache.end()) return it->second;
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = d ? d : t.name();
  std::free(d);
  // Keep the last part: kavel::narration::Narration -> Narration (templates keep their arguments).
  size_t angle = name.find('<');
  // The search starts at the first angle bracket, so a "::" inside template arguments doesn't
  // count: ns::Box<ns::Item> becomes Box<ns::Item>.
  size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return cache.emplace(t, std::move(name)).first->second;
}

// Splits a comma-separated enumerator list, dropping initialisers, surrounding spaces and empty
// parts: "Left, Right = 4," gives Left and Right.
std::vector<std::string> SplitEnumNames(std::string_view names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t comma = names.find(',', start);
    std::string_view part = names.substr(start, comma == std::string_view::npos ? names.npos : comma - start);
    size_t eq = part.find('=');
    if (eq != std::string_view::npos) part = part.substr(0, eq);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
    if (!part.empty()) out.emplace_back(part);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

namespace {
bool ExpectScalar(const Node& n, LoadContext& ctx, std::string_view what) {
  if (n.IsScalar()) return true;
  ctx.Error(n, fmt::format("expected {}", what));
  return false;
}
}  // namespace

bool ParseFloat(const Node& n, float& out, LoadContext& ctx) {
  if (!ExpectScalar(n, ctx, "a number")) return false;
  const std::string& s = n.Text();
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  // The number has to use up the whole text, so "1.5x" fails, and so do infinities and NaN. The
  // output is written after this check and keeps its old value on failure.
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) {
    ctx.Error(n, fmt::format("expected a number, not \"{}\"", s));
    return false;
  }
  out = v;
  return true;
}

bool ParseInt(const Node& n, int& out, LoadContext& ctx) {
  if (!ExpectScalar(n, ctx, "a whole number")) return false;
  const std::string& s = n.Text();
  int v = 0;
  // from_chars stops at the first character that doesn't fit, so "12.5" ends at the dot and is
  // refused; a value too large for int comes back as an error code.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) {
    ctx.Error(n, fmt::format("expected a whole number, not \"{}\"", s));
    return false;
  }
  out = v;
  return true;
}

bool ParseBool(const Node& n, bool& out, LoadContext& ctx) {
  if (!ExpectScalar(n, ctx, "true or false")) return false;
  const std::string& s = n.Text();
  if (s == "true" || s == "True" || s == "yes") {
    out = true;
  } else if (s == "false" || s == "False" || s == "no") {
    out = false;
  } else {
    ctx.Error(n, fmt::format("expected true or false, not \"{}\"", s));
    return false;
  }
  return true;
}

bool ParseFloats(const Node& n, float* out, int count, LoadContext& ctx, std::string_view what) {
  if (!n.IsSequence() || static_cast<int>(n.Items().size()) != count) {
    ctx.Error(n, fmt::format("expected {}", what));
    return false;
  }
  bool ok = true;
  // ParseFloat stands before the && so that later items are still parsed and reported after a bad
  // one. On failure the output may therefore be partly written.
  for (int i = 0; i < count; ++i) ok = ParseFloat(n.Items()[i], out[i], ctx) && ok;
  return ok;
}

bool ParseColor(const Node& n, Color& out, LoadContext& ctx) {
  if (n.IsScalar() && !n.Text().empty() && n.Text()[0] == '#') {
    const std::string& s = n.Text();
    if (s.size() != 7 && s.size() != 9) {
      ctx.Error(n, fmt::format("expected a colour as #rrggbb or #rrggbbaa, not \"{}\"", s));
      return false;
    }
    unsigned v[4] = {0, 0, 0, 255};
    // Reads two hex digits per channel after the '#'. For "#ff8000" the loop runs three times and
    // gives 255, 128, 0; alpha keeps its preset 255, so the colour is opaque.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v[i], 16);
      if (ec != std::errc() || p != s.data() + 3 + i * 2) {
        ctx.Error(n, fmt::format("expected a colour as #rrggbb or #rrggbbaa, not \"{}\"", s));
        return false;
      }
    }
    out = Color(v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f);
    return true;
  }
  if (n.IsSequence() && n.Items().size() == 3) {
    glm::vec3 c;
    if (!ParseFloats(n, &c.x, 3, ctx, "[r, g, b]")) return false;
    out = Color(c, 1.f);
    return true;
  }
  return ParseFloats(n, &out.x, 4, ctx, "a colour: \"#rrggbb\", [r, g, b] or [r, g, b, a]");
}

// The result is the position of the name in the list, matched with case: "Right" in "Left, Right"
// gives 1.
bool ParseEnum(const Node& n, int& out, std::string_view names, std::string_view typeName, LoadContext& ctx) {
  if (!ExpectScalar(n, ctx, fmt::format("a {}", typeName))) return false;
  std::vector<std::string> all = SplitEnumNames(names);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == n.Text()) {
      out = static_cast<int>(i);
      return true;
    }
  }
  std::string list;
  for (auto& a : all) list += (list.empty() ? "" : ", ") + a;
  ctx.Error(n, fmt::format("{} has no value \"{}\" (choose one of {})", typeName, n.Text(), list));
  return false;
}

// A null node leaves the record as it was. Fields that are not mentioned keep their values, and an
// unknown key is reported without stopping the others from loading.
void LoadRecord(const Node& n, void* record, const TypeInfo& type, LoadContext& ctx) {
  if (n.IsNull()) return;
  if (!n.IsMap()) {
    ctx.Error(n, fmt::format("expected the fields of a {}", type.name));
    return;
  }
  for (auto& [key, value] : n.Entries()) {
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      std::vector<std::string> names;
      type.ForEachField([&](const FieldInfo& fi) { names.push_back(fi.name); });
      std::string hint = ClosestName(key, names);
      ctx.Error(value, fmt::format("{} has no field \"{}\"{}", type.name, key,
                                   hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
      continue;
    }
    // The field belongs to this type or a base; records are flat, so the pointer is the record's.
    f->load(record, value, ctx);
  }
}
}  // namespace detail

const TypeInfo* FindType(std::string_view name) {
  detail::EnsureDescribed();
  auto& r = Reg();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

namespace detail {
// Skips EnsureDescribed, so the type it returns may still have its description waiting in the
// queue.
const TypeInfo* FindRegistered(std::type_index type) {
  auto& r = Reg();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}
}  // namespace detail

const TypeInfo* FindType(std::type_index type) {
  detail::EnsureDescribed();
  auto& r = Reg();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

// Sorted by name, because byName is an ordered map.
std::vector<const TypeInfo*> AllTypes() {
  detail::EnsureDescribed();
  std::vector<const TypeInfo*> out;
  for (auto& [name, t] : Reg().byName) out.push_back(t);
  return out;
}

const TypeInfo* TypeInfo::Base() const {
  // void stands for no base. A base that is found is remembered; one that isn't registered is
  // looked up again on the next call.
  if (!base && baseType != typeid(void)) base = FindType(baseType);
  return base;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Compares addresses, which works because the registry keeps one TypeInfo object per
  // registration. A type counts as being itself.
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  // Starts at the most derived type, so a field there hides one of the same name in a base.
  for (const TypeInfo* t = this; t; t = t->Base())
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

// Collects every operation with that name, those of the most derived type first, and leaves the
// choice between them to the caller.
std::vector<const OperationInfo*> TypeInfo::FindOperations(std::string_view n) const {
  std::vector<const OperationInfo*> out;
  for (const TypeInfo* t = this; t; t = t->Base())
    for (const OperationInfo& op : t->operations)
      if (op.name == n) out.push_back(&op);
  return out;
}

// Visits base fields before the type's own. The instance pointer goes up to the base unconverted,
// as each level applies its own toSelf to it.
void TypeInfo::ForEachField(void* instance, const std::function<void(const FieldInfo&, void*)>& fn) const {
  if (const TypeInfo* b = Base()) b->ForEachField(instance, fn);
  if (fields.empty()) return;
  void* self = toSelf ? toSelf(instance) : instance;
  for (const FieldInfo& f : fields) fn(f, self);
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (const TypeInfo* b = Base()) b->ForEachField(fn);
  for (const FieldInfo& f : fields) fn(f);
}

void TypeInfo::ForEachOperation(const std::function<void(const OperationInfo&)>& fn) const {
  if (const TypeInfo* b = Base()) b->ForEachOperation(fn);
  for (const OperationInfo& op : operations) fn(op);
}

void TypeInfo::CopyFields(const void* from, void* to) const {
  if (const TypeInfo* b = Base()) b->CopyFields(from, to);
  if (fields.empty()) return;
  // The cast is there because toSelf takes a plain void pointer; the result is held as const again
  // and serves as the source of the copy.
  const void* src = toSelf ? toSelf(const_cast<void*>(from)) : from;
  void* dst = toSelf ? toSelf(to) : to;
  for (const FieldInfo& f : fields) f.copy(src, dst);
}

bool TypeInfo::HasRefs() const {
  // A negative value means not worked out yet. The answer covers base fields and is kept, so the
  // fields must be complete before the first call.
  if (hasRefs < 0) {
    bool any = false;
    ForEachField([&](const FieldInfo& f) { any = any || f.hasRefs; });
    hasRefs = any ? 1 : 0;
  }
  return hasRefs == 1;
}

// Finds the candidate with the smallest edit distance, ignoring case, or returns an empty string
// if none is close enough. On a tie the earlier candidate stays.
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates) {
  auto lower = [](std::string_view s) {
    std::string o(s);
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
  };
  std::string a = lower(name);
  std::string best;
  // One more than the largest distance accepted: a name of 4 letters allows 2 edits, one of 9
  // letters allows 3.
  size_t bestDistance = std::max<size_t>(2, a.size() / 3) + 1;
  for (const std::string& candidate : candidates) {
    std::string b = lower(candidate);
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    // Two rows of the edit-distance table are enough. The first holds the cost of building each
    // prefix of the candidate from nothing; after each swap prev is the row just finished.
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
      cur[0] = i;
      for (size_t j = 1; j <= b.size(); ++j)
        cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      std::swap(prev, cur);
    }
    if (prev[b.size()] < bestDistance) {
      bestDistance = prev[b.size()];
      best = candidate;
    }
  }
  return best;
}

// ---- plain field types ----

void FieldTraits<std::string>::Load(const Node& n, std::string& v, LoadContext& ctx) {
  // Null means an empty text here, whereas LoadRecord leaves its target alone on null.
  if (n.IsNull()) {
    v.clear();
    return;
  }
  if (!n.IsScalar()) {
    ctx.Error(n, "expected a text");
    return;
  }
  v = n.Text();
}

void FieldTraits<glm::vec3>::Load(const Node& n, glm::vec3& v, LoadContext& ctx) {
  // [x, y] keeps z at 0.
  if (n.IsSequence() && n.Items().size() == 2) {
    glm::vec2 xy;
    // Parsed into a temporary, so a bad pair leaves the vector unchanged.
    if (detail::ParseFloats(n, &xy.x, 2, ctx, "[x, y] or [x, y, z]")) v = glm::vec3(xy, 0);
    return;
  }
  detail::ParseFloats(n, &v.x, 3, ctx, "[x, y] or [x, y, z]");
}

void FieldTraits<glm::ivec2>::Load(const Node& n, glm::ivec2& v, LoadContext& ctx) {
  if (!n.IsSequence() || n.Items().size() != 2) {
    ctx.Error(n, "expected [x, y] as whole numbers");
    return;
  }
  // Both items are parsed whatever the first one gives, so each mistake is reported; a good item
  // is stored even when the other fails.
  detail::ParseInt(n.Items()[0], v.x, ctx);
  detail::ParseInt(n.Items()[1], v.y, ctx);
}

void FieldTraits<glm::quat>::Load(const Node& n, glm::quat& v, LoadContext& ctx) {
  glm::vec3 e(0);
  // A single number is a turn about z: 90 is read as [0, 0, 90].
  if (n.IsScalar()) {
    if (!detail::ParseFloat(n, e.z, ctx)) return;
  } else if (!detail::ParseFloats(n, &e.x, 3, ctx, "an angle in degrees, or [x, y, z] in degrees")) {
    return;
  }
  glm::vec3 r = glm::radians(e);
  // Applies z, then x, then y, the same order as Transform's Euler setters, so the same angles
  // give the same rotation in both places.
  v = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
      glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace kavel
