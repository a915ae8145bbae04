/*
 * Turns a type's registration into type-erased closures, so that loading, copying, remapping and
 * animating can work on void pointers without knowing the type. RegisterType files an entry with a
 * description to run later; that description drives a TypeBuilder, whose Field, Operation and
 * CheckData fill the entry in. What a field can do is read off its FieldTraits at compile time,
 * and a closure the traits do not support stays empty, so callers test before calling. Lists,
 * tables and records hand the work on to the traits of their elements. TypeOf leads from a C++
 * type to its entry and has descriptions run only after that entry is known.
 */
#pragma once
// Template parts of type.h: the field traits of the plain types and the registration machinery.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace kavel {

using Color = glm::vec4;

namespace detail {

// Left undefined on purpose of matching: only a plain signature such as void(bool) has a
// specialisation, giving void (T::*)(bool). A signature ending in const matches nothing and fails
// to compile.
template <class T, class Sig>
struct MemberOfT;
template <class T, class R, class... P>
struct MemberOfT<T, R(P...)> {
  using type = R (T::*)(P...);
};
template <class T, class Sig>
using MemberOf = typename MemberOfT<T, Sig>::type;

bool ParseFloat(const Node& n, float& out, LoadContext& ctx);
bool ParseInt(const Node& n, int& out, LoadContext& ctx);
bool ParseBool(const Node& n, bool& out, LoadContext& ctx);
bool ParseFloats(const Node& n, float* out, int count, LoadContext& ctx, std::string_view what);
bool ParseColor(const Node& n, Color& out, LoadContext& ctx);
/// Splits "A, B, C" (an enumeration's declared names, "= value" parts ignored).
std::vector<std::string> SplitEnumNames(std::string_view names);
bool ParseEnum(const Node& n, int& out, std::string_view names, std::string_view typeName, LoadContext& ctx);
void LoadRecord(const Node& n, void* record, const TypeInfo& type, LoadContext& ctx);

template <class T>
concept HasChannels = requires {
  FieldTraits<T>::kChannels;
};
template <class T>
concept HasRefTraits = requires {
  FieldTraits<T>::kHasRefs;
};
// Traits without kHasRefs count as holding no references, so plain types need not declare it.
template <class T>
constexpr bool FieldHasRefs() {
  if constexpr (HasRefTraits<T>) {
    return FieldTraits<T>::kHasRefs;
  } else {
    return false;
  }
}

// Gives an empty function for types without references. The pointer form of any_cast yields null
// on a type mismatch, so an argument holding some other type is left as it is instead of throwing.
template <class D>
std::function<void(std::any&, const RefRemap&)> ParamRemap() {
  if constexpr (FieldHasRefs<D>()) {
    return [](std::any& a, const RefRemap& m) {
      if (D* d = std::any_cast<D>(&a)) FieldTraits<D>::Remap(*d, m);
    };
  } else {
    return {};
  }
}

// Runs during static initialisation, as the initialiser of the macro's constant; the bool exists
// only to give that constant a value. Abstract types and those without a default constructor are
// registered with an empty `create`.
template <class T>
bool RegisterType(const char* name, TypeKind kind, void (*describe)(TypeBuilder<T>&)) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = typeid(T);
  info->kind = kind;
  // Decided at compile time: a record is no Thing, so the Thing casts must not even be compiled for it.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    if constexpr (!std::is_base_of_v<Thing, T>) {
      info->create = [] { return static_cast<void*>(new T()); };
    } else {
      // A void pointer forgets its type, and the T and Thing parts of one object may lie at
      // different addresses. Things therefore travel as Thing*, and whoever takes the pointer back
      // must cast to Thing* first, as toSelf does below.
      info->create = [] { return static_cast<void*>(static_cast<Thing*>(new T())); };
    }
  }
  if constexpr (!std::is_base_of_v<Thing, T>) {
    info->toSelf = [](void* p) { return p; };
  } else {
    info->toSelf = [](void* p) { return static_cast<void*>(static_cast<T*>(static_cast<Thing*>(p))); };
  }
  // Described on first lookup, once every registration has run, so that fields may name other types.
  TypeInfo* raw = info.get();
  // Moving the unique_ptr leaves the TypeInfo where it is, so `raw`, taken before the move, still
  // points at the entry when the description runs.
  AddType(std::move(info), [raw, describe] {
    TypeBuilder<T> builder(*raw);
    describe(builder);
  });
  return true;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  // The first lookup must not describe types: a description naming a record asks TypeOf for it, which
  // would re-enter this initialiser. Describing comes after, once the entry is known.
  static const TypeInfo* info = [] {
    if (const TypeInfo* t = detail::FindRegistered(std::type_index(typeid(T)))) return t;
    // Not registered: a nameless entry, so that plain test components still work.
    auto made = std::make_unique<TypeInfo>();
    made->name = std::string(detail::DemangledName(typeid(T)));
    made->type = typeid(T);
    made->toSelf = [](void* p) { return p; };
    const TypeInfo* raw = made.get();
    detail::AddType(std::move(made));
    return raw;
  }();
  // Called on each use, not just the first, and also from inside a description: Field asks a
  // record's traits for their name, and that name comes from TypeOf.
  detail::EnsureDescribed();
  return *info;
}

// The closures capture just the pointer to member, so one set serves all instances. Their `self`
// must already be the T part, as toSelf returns it, not the Thing pointer. The returned builder
// refers to the last element of `fields`, which the next Field call may move, so chain Required()
// at once and do not keep the builder.
template <class T>
template <class F>
FieldBuilder<T> TypeBuilder<T>::Field(std::string name, F T::*member) {
  using Traits = FieldTraits<F>;
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = Traits::Name();
  // Loads straight into the member, so whatever the traits leave untouched keeps the default from
  // the class.
  f.load = [member](void* self, const Node& n, LoadContext& ctx) {
    Traits::Load(n, static_cast<T*>(self)->*member, ctx);
  };
  f.copy = [member](const void* src, void* dst) {
    static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member;
  };
  if constexpr (detail::FieldHasRefs<F>()) {
    f.hasRefs = true;
    f.remap = [member](void* self, const RefRemap& map) {
      Traits::Remap(static_cast<T*>(self)->*member, map);
    };
  }
  // Only traits with IsSet fill this in; for other types it stays empty even if the field is
  // marked Required().
  if constexpr (requires(const F& v) { Traits::IsSet(v); }) {
    f.isSet = [member](const void* self) { return Traits::IsSet(static_cast<const T*>(self)->*member); };
  }
  if constexpr (detail::HasChannels<F>) {
    f.channels = Traits::kChannels;
    f.getChannel = [member](const void* self, int c) {
      return Traits::Get(static_cast<const T*>(self)->*member, c);
    };
    f.setChannel = [member](void* self, int c, float v) {
      Traits::Set(static_cast<T*>(self)->*member, c, v);
    };
  }
  info_.fields.push_back(std::move(f));
  return FieldBuilder<T>(info_.fields.back());
}

// Stores the parameters with const and references stripped, and `invoke` asks for exactly those
// types. For a method taking (const std::string&, float), the arguments must hold a std::string
// and a float; an int in place of the float throws std::bad_any_cast.
template <class T>
template <class Fn, class... P>
void TypeBuilder<T>::AddOperation(std::string name, Fn call) {
  OperationInfo op;
  op.name = std::move(name);
  op.owner = &info_;
  (op.params.push_back(ParamInfo{typeid(std::remove_cvref_t<P>), FieldTraits<std::remove_cvref_t<P>>::Name(),
                                 [](const Node& n, std::any& out, LoadContext& ctx) {
                                   using D = std::remove_cvref_t<P>;
                                   // The any must hold a D before loading, or the any_cast in the
                                   // next line would return null. It also gives the argument its
                                   // default value when Load writes nothing.
                                   out = D{};
                                   FieldTraits<D>::Load(n, *std::any_cast<D>(&out), ctx);
                                   return true;
                                 },
                                 detail::ParamRemap<std::remove_cvref_t<P>>()}),
   ...);
  // `args` needs at least one entry per parameter, since the span is indexed without a check. The
  // cast to T is unchecked too, so `self` must really be a T.
  op.invoke = [call](Thing& self, std::span<std::any> args) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      call(static_cast<T&>(self), std::any_cast<std::remove_cvref_t<P>&>(args[I])...);
    }
    (std::index_sequence_for<P...>{});
  };
  info_.operations.push_back(std::move(op));
}

template <class T>
template <class R, class... P>
void TypeBuilder<T>::Operation(std::string name, R (T::*method)(P...)) {
  // Arguments reach the method as lvalues: by-value parameters copy them, so the same stored
  // arguments can serve the next call, while a non-const reference parameter writes into them. A
  // return value is dropped.
  auto call = [method](T& self, std::remove_cvref_t<P>&... a) { (self.*method)(a...); };
  AddOperation<decltype(call), P...>(std::move(name), call);
}

template <class T>
template <class R, class... P>
void TypeBuilder<T>::Operation(std::string name, R (T::*method)(P...) const) {
  auto call = [method](T& self, std::remove_cvref_t<P>&... a) { (self.*method)(a...); };
  AddOperation<decltype(call), P...>(std::move(name), call);
}

template <class T>
template <class... P>
void TypeBuilder<T>::Operation(std::string name, void (*fn)(T&, P...)) {
  auto call = [fn](T& self, std::remove_cvref_t<P>&... a) { fn(self, a...); };
  AddOperation<decltype(call), P...>(std::move(name), call);
}

// Keeps one check per type; a second call replaces the first. The cast mirrors `create`: things
// arrive as Thing*, everything else as a plain T*.
template <class T>
void TypeBuilder<T>::CheckData(void (T::*method)(std::vector<DataFault>&) const) {
  info_.checkData = [method](const void* p, std::vector<DataFault>& faults) {
    const T* self;
    if constexpr (std::is_base_of_v<Thing, T>) {
      self = static_cast<const T*>(static_cast<const Thing*>(p));
    } else {
      self = static_cast<const T*>(p);
    }
    (self->*method)(faults);
  };
}

// ---- Field traits of the plain types ----

template <>
struct FieldTraits<bool> {
  static std::string Name() { return "bool"; }
  static void Load(const Node& n, bool& v, LoadContext& ctx) { detail::ParseBool(n, v, ctx); }
  static constexpr int kChannels = 1;
  static float Get(const bool& v, int) { return v ? 1.f : 0.f; }
  static void Set(bool& v, int, float f) { v = f > 0.5f; }
};
template <>
struct FieldTraits<int> {
  static std::string Name() { return "int"; }
  static void Load(const Node& n, int& v, LoadContext& ctx) { detail::ParseInt(n, v, ctx); }
  static constexpr int kChannels = 1;
  static float Get(const int& v, int) { return static_cast<float>(v); }
  // Rounds to the nearest whole number, halves away from zero, because the cast only truncates:
  // 2.6 becomes 3.1 and then 3, -2.6 becomes -3.1 and then -3. Adding 0.5 to the negative value
  // would give -2.
  static void Set(int& v, int, float f) { v = static_cast<int>(f < 0 ? f - 0.5f : f + 0.5f); }
};
template <>
struct FieldTraits<float> {
  static std::string Name() { return "float"; }
  static void Load(const Node& n, float& v, LoadContext& ctx) { detail::ParseFloat(n, v, ctx); }
  static constexpr int kChannels = 1;
  static float Get(const float& v, int) { return v; }
  static void Set(float& v, int, float f) { v = f; }
};
template <>
struct FieldTraits<double> {
  static std::string Name() { return "double"; }
  static void Load(const Node& n, double& v, LoadContext& ctx) {
    // Parsed as a float, so stage data gives a double only float precision. Writing back only on
    // success keeps the old value at its full precision.
    float f = static_cast<float>(v);
    if (detail::ParseFloat(n, f, ctx)) v = f;
  }
  static constexpr int kChannels = 1;
  static float Get(const double& v, int) { return static_cast<float>(v); }
  static void Set(double& v, int, float f) { v = f; }
};
template <>
struct FieldTraits<std::string> {
  static std::string Name() { return "string"; }
  static void Load(const Node& n, std::string& v, LoadContext& ctx);
};
template <int N>
struct VecTraits {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string Name() { return "Vector" + std::to_string(N); }
  static constexpr int kChannels = N;
  static float Get(const V& v, int c) { return v[c]; }
  static void Set(V& v, int c, float f) { v[c] = f; }
};
template <>
struct FieldTraits<glm::vec2> : VecTraits<2> {
  static void Load(const Node& n, glm::vec2& v, LoadContext& ctx) {
    detail::ParseFloats(n, &v.x, 2, ctx, "[x, y]");
  }
};
template <>
struct FieldTraits<glm::vec3> : VecTraits<3> {
  static void Load(const Node& n, glm::vec3& v, LoadContext& ctx);
};
/// Four floats: written as [x, y, z, w], or as a colour ("#rrggbb", "#rrggbbaa", [r, g, b, a]).
template <>
struct FieldTraits<glm::vec4> : VecTraits<4> {
  // Hides the name from VecTraits, which would be "Vector4".
  static std::string Name() { return "Color"; }
  static void Load(const Node& n, glm::vec4& v, LoadContext& ctx) { detail::ParseColor(n, v, ctx); }
};
template <>
struct FieldTraits<glm::ivec2> {
  static std::string Name() { return "Vector2Int"; }
  static void Load(const Node& n, glm::ivec2& v, LoadContext& ctx);
};
/// Rotations are written as Euler angles in degrees: a number (about z) or [x, y, z].
template <>
struct FieldTraits<glm::quat> {
  static std::string Name() { return "Rotation"; }
  static void Load(const Node& n, glm::quat& v, LoadContext& ctx);
};

// Matches only enumerations that have KavelEnumNames. The null E* serves just to find that
// function by its argument type, which also reaches the friend declared by KAVEL_NESTED_ENUM.
template <class E>
requires std::is_enum_v<E> && requires(E* e) { KavelEnumNames(e); }
struct FieldTraits<E> {
  static std::string Name() { return std::string(detail::DemangledName(typeid(E))); }
  static void Load(const Node& n, E& v, LoadContext& ctx) {
    int i = static_cast<int>(v);
    if (detail::ParseEnum(n, i, KavelEnumNames(static_cast<E*>(nullptr)), Name(), ctx)) v = static_cast<E>(i);
  }
  static constexpr int kChannels = 1;
  static float Get(const E& v, int) { return static_cast<float>(static_cast<int>(v)); }
  static void Set(E& v, int, float f) { v = static_cast<E>(static_cast<int>(f + 0.5f)); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Name() { return "List<" + FieldTraits<T>::Name() + ">"; }
  // Null empties the list, but a node of the wrong shape is reported and leaves the old contents
  // alone. Clearing before resizing makes all elements start from their defaults, not from earlier
  // values.
  static void Load(const Node& n, std::vector<T>& v, LoadContext& ctx) {
    if (n.IsNull()) {
      v.clear();
      return;
    }
    if (!n.IsSequence()) {
      ctx.Error(n, "expected a list of " + FieldTraits<T>::Name());
      return;
    }
    // Sized first: references resolve into the elements later, so they must not move.
    v.clear();
    v.resize(n.Items().size());
    for (size_t i = 0; i < v.size(); ++i) FieldTraits<T>::Load(n.Items()[i], v[i], ctx);
  }
  static constexpr bool kHasRefs = detail::FieldHasRefs<T>();
  static void Remap(std::vector<T>& v, const RefRemap& m) {
    if constexpr (detail::FieldHasRefs<T>())
      for (auto& e : v) FieldTraits<T>::Remap(e, m);
  }
};

/// A list of flags. std::vector<bool> packs its bits, so its elements cannot be loaded in place.
template <>
struct FieldTraits<std::vector<bool>> {
  static std::string Name() { return "List<" + FieldTraits<bool>::Name() + ">"; }
  static void Load(const Node& n, std::vector<bool>& v, LoadContext& ctx) {
    v.clear();
    if (n.IsNull()) return;
    if (!n.IsSequence()) {
      ctx.Error(n, "expected a list of " + FieldTraits<bool>::Name());
      return;
    }
    for (const Node& item : n.Items()) {
      // An item that fails to parse still adds a false, so later flags keep their positions.
      bool b = false;
      FieldTraits<bool>::Load(item, b, ctx);
      v.push_back(b);
    }
  }
};

/// A string-keyed table whose entries stage data sets.
template <class T>
struct FieldTraits<std::map<std::string, T>> {
  static std::string Name() { return "Table<" + FieldTraits<T>::Name() + ">"; }
  static void Load(const Node& n, std::map<std::string, T>& v, LoadContext& ctx) {
    v.clear();
    if (n.IsNull()) return;
    if (!n.IsMap()) {
      ctx.Error(n, "expected a table of " + FieldTraits<T>::Name());
      return;
    }
    // Indexing creates the entry with its default before loading into it. Map nodes do not move on
    // insertion, so references taken into earlier entries hold while more are added.
    for (auto& [key, value] : n.Entries()) FieldTraits<T>::Load(value, v[key], ctx);
  }
  static constexpr bool kHasRefs = detail::FieldHasRefs<T>();
  static void Remap(std::map<std::string, T>& v, const RefRemap& m) {
    if constexpr (detail::FieldHasRefs<T>())
      for (auto& [k, e] : v) FieldTraits<T>::Remap(e, m);
  }
};

/// An asset that the data holding it loads along with itself and shares: a sprite, a texture, a clip, a
/// data asset. Stage data names it by its content key; the asset loader behind LoadContext finds or loads
/// it. Copies share it.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
  static std::string Name() { return "Asset<" + TypeOf<T>().name + ">"; }
  static void Load(const Node& n, std::shared_ptr<T>& v, LoadContext& ctx) {
    if (n.IsNull() || (n.IsScalar() && (n.Text().empty() || n.Text() == "~"))) {
      v.reset();
      return;
    }
    if (!n.IsScalar()) {
      ctx.Error(n, "expected the content key of an asset, such as \"art/robin/body\"");
      return;
    }
    std::shared_ptr<void> p = ctx.LoadAsset(n, typeid(T), n.Text());
    if constexpr (std::is_base_of_v<Thing, T>) {
      // Assets that are things are held as Thing*.
      T* t = p ? dynamic_cast<T*>(static_cast<Thing*>(p.get())) : nullptr;
      // Shares ownership with `p` but points at the T part, which may lie at another address. An
      // asset of a different type fails the dynamic_cast and leaves the field null.
      v = t ? std::shared_ptr<T>(p, t) : nullptr;
    } else {
      v = std::static_pointer_cast<T>(p);
    }
  }
  static bool IsSet(const std::shared_ptr<T>& v) { return static_cast<bool>(v); }
};

template <class T>
requires std::is_base_of_v<Record, T>
struct FieldTraits<T> {
  static std::string Name() { return TypeOf<T>().name; }
  static void Load(const Node& n, T& v, LoadContext& ctx) { detail::LoadRecord(n, &v, TypeOf<T>(), ctx); }
  // A record's fields are known only once it is described, so this constant has to say yes. Remap
  // then asks HasRefs() and returns early for records without references.
  static constexpr bool kHasRefs = true;  // decided per type at run time
  static void Remap(T& v, const RefRemap& m) {
    const TypeInfo& t = TypeOf<T>();
    if (!t.HasRefs()) return;
    t.ForEachField(&v, [&](const FieldInfo& f, void* self) {
      if (f.remap) f.remap(self, m);
    });
  }
};

}  // namespace kavel
