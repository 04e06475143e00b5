#pragma once
// Component bindings: each component class declares once, in a static
// Bind(Binding<T>&), the fields the content may set and the operations that
// on-screen controls may call. The same declaration serves loading (values
// are checked and pre-parsed when content loads, then applied to every
// instance), validation and the --dump inspector.
//
//   static void Bind(Binding<MapScroller>& b) {
//     b.Field("scroll_speed", &MapScroller::scroll_speed);
//     b.Operation("Toggle", &MenuController::Toggle);
//   }
//
// Supported field types: bool, int, float, std::string, Vec2, Vec3, Color,
// Key, PadButton, Ref<GameObject>, Ref<SomeComponent>, const Template*, const Sprite*,
// const AudioClip*, const TextAsset*, std::vector of any of those; enums via
// Enum()/EnumList() with their value names.
//
// Codecs read content values through ValueView and write the dump through
// ValueWriter (value.h): the JSON library itself stays in content/'s sources.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/value.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kestrin {

class Content;
class ComponentRegistry;
struct ObjectDesc;
struct Template;

// Thrown by a codec when a value has the wrong shape; the loader adds the
// file, JSON path and field to it.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a field value may refer to while content is compiled.
struct CompileContext {
  // All three members are references, so the context is only good while their targets live.
  // Content::CompileValues keeps the reachable list on its stack; a codec may use the context
  // during Compile but must not capture it in the setter it returns.
  const Content& content;
  const ComponentRegistry& registry;
  // Objects that name references may point at: the scene's objects, or the
  // template's own tree. Checked at load, resolved per instance.
  const std::vector<const ObjectDesc*>& reachable;
  const ObjectDesc* FindObject(const std::string& name) const;
};

// The objects of one instance (or scene) being built, for resolving names.
struct InstanceContext {
  // Plain pointers that own nothing. The objects a name may refer to have to be in this list
  // before setters run, or a reference field ends up null.
  std::vector<GameObject*> objects;  // hierarchy order
  GameObject* FindObject(const std::string& name) const;
};

// Setters get the InstanceContext even where the value is fixed at load, so that one signature
// fits every codec. The Ref codecs use it to resolve names, and the vector codec passes it on to
// its items.
template <class F>
using Setter = std::function<void(F&, InstanceContext&)>;

// The primary template has no definition, so binding a field of an unsupported type fails to
// compile. Enable gives partial specialisations a place for a condition, as the one for Ref<T>
// needs.
template <class F, class Enable = void>
struct FieldCodec;  // specialised below for each supported type

// A 64-bit FNV-1a hash of field values, for the replay checksums: fed the
// values themselves (a number's bytes, a text's length and characters)
// instead of their JSON, which costs far less than building the dump.
class FieldHasher {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 1099511628211ULL;
    }
  }
  // Whole numbers as 64 bits, so that a count hashes the same where
  // size_t has 32 (the browser build) as where it has 64.
  template <class V>
  void Value(const V& v) {
    static_assert(std::is_arithmetic_v<V> || std::is_enum_v<V>, "plain values only");
    if constexpr (std::is_enum_v<V>) {
      Value(static_cast<std::underlying_type_t<V>>(v));
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && !std::is_same_v<V, bool>) {
      const auto wide = static_cast<std::int64_t>(v);
      Bytes(&wide, sizeof wide);
    } else if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
      const auto wide = static_cast<std::uint64_t>(v);
      Bytes(&wide, sizeof wide);
    } else {
      Bytes(&v, sizeof v);
    }
  }
  void Text(const std::string& text) {
    Value(text.size());
    Bytes(text.data(), text.size());
  }
  // A value as the dump shows it: its kind, then its parts in order.
  void JsonValue(const Json& j);
  // The value that `dump` writes, fed as JsonValue feeds it.
  template <class Dump>
  void Dumped(const Dump& dump) {
    DumpedBy(&dump, [](const void* d, ValueWriter out) { (*static_cast<const Dump*>(d))(out); });
  }
  std::uint64_t value() const { return h_; }

 private:
  void DumpedBy(const void* dump, void (*call)(const void*, ValueWriter));
  std::uint64_t h_ = 1469598103934665603ULL;
};

// A compiled field value: sets it on one component of an instance.
using FieldSetter = std::function<void(Component&, InstanceContext&)>;

// A data member pointer of any class and type, kept as its bytes, so that
// one descriptor type serves every field.
class MemberSlot {
 public:
  template <class F, class C>
  static MemberSlot Of(F C::*member) {
    static_assert(sizeof member <= sizeof(Bytes), "member pointer larger than expected");
    MemberSlot slot;
    std::memcpy(slot.bytes_, &member, sizeof member);
    return slot;
  }
  template <class F, class C>
  F C::*Get() const {
    F C::*member;
    std::memcpy(&member, bytes_, sizeof member);
    return member;
  }

 private:
  using Bytes = int Component::*;
  alignas(Bytes) unsigned char bytes_[sizeof(Bytes)] = {};
};

// One bound field: its name, where it is, and how content sets it, --dump
// shows it and the checksum takes it. The functions are shared by every
// field of one class and type (FieldOf below), so a class's Bind adds
// descriptors, not code of its own per field.
struct FieldInfo {
  std::string name;
  std::string expected;  // empty for fields the content cannot set
  // Compiles a content value into a setter; null for fields the content
  // cannot set. Throws FieldError. Call through Compile.
  FieldSetter (*compile)(const FieldInfo& field, ValueView v, CompileContext& c) = nullptr;
  // Writes the value as --dump shows it.
  void (*dump)(const FieldInfo& field, const Component& comp, ValueWriter out) = nullptr;
  // Feeds the value into a checksum; where null, its dump is fed instead.
  void (*hash)(const FieldInfo& field, const Component& comp, FieldHasher& h) = nullptr;
  MemberSlot member;
  std::vector<std::string> names;  // an enumeration's value names
  // A Computed field's value (no member holds it).
  std::function<void(const Component&, ValueWriter)> computed;
  // Numbers outside [lo, hi] are content errors (FieldDecl::Range).
  bool ranged = false;
  double lo = 0.0;
  double hi = 0.0;

  bool settable() const { return compile != nullptr; }
  FieldSetter Compile(ValueView v, CompileContext& c) const;
  void Dump(const Component& comp, ValueWriter out) const { dump(*this, comp, out); }
};

// A field's value into a checksum: plain values directly, anything else
// (references, lists, assets) as its dump.
template <class F>
void HashField(const F& f, FieldHasher& h) {
  if constexpr (std::is_arithmetic_v<F> || std::is_enum_v<F>) {
    h.Value(f);
  } else if constexpr (std::is_same_v<F, std::string>) {
    h.Text(f);
  } else if constexpr (std::is_same_v<F, Vec2>) {
    h.Value(f.x);
    h.Value(f.y);
  } else if constexpr (std::is_same_v<F, Vec3>) {
    h.Value(f.x);
    h.Value(f.y);
    h.Value(f.z);
  } else if constexpr (std::is_same_v<F, Color>) {
    h.Value(f.r);
    h.Value(f.g);
    h.Value(f.b);
    h.Value(f.a);
  } else if constexpr (std::is_same_v<F, std::vector<float>> || std::is_same_v<F, std::vector<int>>) {
    h.Value(f.size());
    for (const auto& v : f) h.Value(v);
  } else {
    h.Dumped([&f](ValueWriter out) { FieldCodec<F>::Dump(f, out); });
  }
}

struct OperationInfo {
  std::string name;
  // Throws ValueError for an argument the operation cannot take.
  std::function<void(Component&, ValueView argument)> call;
};

struct ClassInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Returns the first match, so where a class and its base declare the same name, the one bound
  // first is found. The pointer is into the vector and is lost if another field is added.
  const FieldInfo* FindField(const std::string& n) const {
    for (const auto& f : fields) {
      if (f.name == n) return &f;
    }
    return nullptr;
  }
  const OperationInfo* FindOperation(const std::string& n) const {
    for (const auto& o : operations) {
      if (o.name == n) return &o;
    }
    return nullptr;
  }
};

// An enumeration value as the dump shows it: its name, or its number when it
// has none.
inline void DumpEnumName(int value, const std::vector<std::string>& names, ValueWriter out) {
  if (value >= 0 && value < static_cast<int>(names.size())) {
    out.string(names[value]);
  } else {
    out.integer(value);
  }
}

// "one of "a", "b"", what an enumeration field expects.
std::string EnumNamesExpected(const std::vector<std::string>& names);
// An enumeration value by name or number; FieldError for anything else.
int ParseEnumName(ValueView v, const std::vector<std::string>& names);

// An enumeration value with its names, as a Computed field may return it.
struct EnumValue {
  int value;
  std::vector<std::string> names;
};

// Returned by Binding::Field so that a numeric field can declare, once, the
// values that make sense for it: b.Field("lives", &T::lives).Range(1, 99).
// Values outside the range are content errors at load and in --validate,
// so a huge count or a zero interval never reaches the running game.
class FieldDecl {
 public:
  // Holds a reference to the last element of ClassInfo::fields, which the next push_back may move.
  // Chain Range onto Field in the same statement and don't keep the FieldDecl.
  explicit FieldDecl(FieldInfo& info) : info_(info) {}
  FieldDecl& Range(double lo, double hi);

 private:
  FieldInfo& info_;
};

// Checks one value (or each number of a list) against [lo, hi].
void CheckRange(ValueView v, double lo, double hi);
std::string RangeText(double lo, double hi);

// The functions of the fields of type F that class T reaches through
// members of C (T itself or a base of it).
template <class T, class F, class C>
struct FieldOf {
  static F& In(Component& comp, const FieldInfo& field) {
    return static_cast<T&>(comp).*(field.member.Get<F, C>());
  }
  static const F& In(const Component& comp, const FieldInfo& field) {
    return static_cast<const T&>(comp).*(field.member.Get<F, C>());
  }
  static FieldSetter Compile(const FieldInfo& field, ValueView v, CompileContext& c) {
    Setter<F> set = FieldCodec<F>::Compile(v, c);
    return [set, member = field.member.Get<F, C>()](Component& comp, InstanceContext& ic) {
      set(static_cast<T&>(comp).*member, ic);
    };
  }
  static void Dump(const FieldInfo& field, const Component& comp, ValueWriter out) {
    FieldCodec<F>::Dump(In(comp, field), out);
  }
  static void Hash(const FieldInfo& field, const Component& comp, FieldHasher& h) {
    HashField(In(comp, field), h);
  }
  // Enumerations: by value name or number, dumped by name.
  static FieldSetter CompileEnum(const FieldInfo& field, ValueView v, CompileContext&) {
    const F value = static_cast<F>(ParseEnumName(v, field.names));
    return [value, member = field.member.Get<F, C>()](Component& comp, InstanceContext&) {
      static_cast<T&>(comp).*member = value;
    };
  }
  static void DumpEnum(const FieldInfo& field, const Component& comp, ValueWriter out) {
    DumpEnumName(static_cast<int>(In(comp, field)), field.names, out);
  }
  static void HashEnum(const FieldInfo& field, const Component& comp, FieldHasher& h) {
    h.Value(static_cast<int>(In(comp, field)));
  }
  // Lists of enumerations (F is std::vector<E>).
  static FieldSetter CompileEnumList(const FieldInfo& field, ValueView v, CompileContext&) {
    using E = typename F::value_type;
    if (!v.is_array()) throw FieldError("expected a list of " + EnumNamesExpected(field.names));
    F values;
    for (std::size_t i = 0; i < v.size(); ++i)
      values.push_back(static_cast<E>(ParseEnumName(v[i], field.names)));
    return [values, member = field.member.Get<F, C>()](Component& comp, InstanceContext&) {
      static_cast<T&>(comp).*member = values;
    };
  }
  static void DumpEnumList(const FieldInfo& field, const Component& comp, ValueWriter out) {
    out.list();
    for (auto e : In(comp, field)) DumpEnumName(static_cast<int>(e), field.names, out.append());
  }
};

template <class T>
class Binding {
 public:
  explicit Binding(ClassInfo& info) : info_(info) {}

  template <class F, class C>
  FieldDecl Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    using Of = FieldOf<T, F, C>;
    FieldInfo& f = Add(name, member);
    f.expected = FieldCodec<F>::Expected();
    f.compile = &Of::Compile;
    f.dump = &Of::Dump;
    f.hash = &Of::Hash;
    return FieldDecl(f);
  }

  // An enumeration field; the content names a value or gives its number.
  template <class E, class C>
  void Enum(const char* name, E C::*member, const std::vector<std::string>& names) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    using Of = FieldOf<T, E, C>;
    FieldInfo& f = Add(name, member);
    f.expected = EnumExpected(names);
    f.names = names;
    f.compile = &Of::CompileEnum;
    f.dump = &Of::DumpEnum;
    f.hash = &Of::HashEnum;
  }

  template <class E, class C>
  void EnumList(const char* name, std::vector<E> C::*member, const std::vector<std::string>& names) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    using Of = FieldOf<T, std::vector<E>, C>;
    FieldInfo& f = Add(name, member);
    f.expected = "a list of " + EnumExpected(names);
    f.names = names;
    f.compile = &Of::CompileEnumList;
    f.dump = &Of::DumpEnumList;
  }

  // Fields that are shown by --dump but never set from content.
  template <class F, class C>
  void State(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    using Of = FieldOf<T, F, C>;
    FieldInfo& f = Add(name, member);
    f.dump = &Of::Dump;
    f.hash = &Of::Hash;
  }
  // A value shown by --dump that no member holds: `read` returns it as a
  // field type (dumped as a field of that type would be), or, taking a
  // ValueWriter too, writes a value of its own shape.
  template <class Read>
  void Computed(const char* name, Read read) {
    FieldInfo& f = info_.fields.emplace_back();
    f.name = name;
    f.dump = &DumpComputed;
    if constexpr (std::is_invocable_v<const Read&, const T&, ValueWriter>) {
      f.computed = [read](const Component& comp, ValueWriter out) { read(static_cast<const T&>(comp), out); };
    } else {
      using R = std::decay_t<std::invoke_result_t<const Read&, const T&>>;
      f.computed = [read](const Component& comp, ValueWriter out) {
        FieldCodec<R>::Dump(read(static_cast<const T&>(comp)), out);
      };
    }
  }

  void Operation(const char* name, void (T::*fn)()) {
    info_.operations.push_back({name, [fn](Component& c, ValueView) { (static_cast<T&>(c).*fn)(); }});
  }
  template <class A>
  void Operation(const char* name, void (T::*fn)(A)) {
    using Arg = std::decay_t<A>;
    info_.operations.push_back(
        {name, [fn](Component& c, ValueView arg) { (static_cast<T&>(c).*fn)(arg.template as<Arg>()); }});
  }

  static std::string EnumExpected(const std::vector<std::string>& names) { return EnumNamesExpected(names); }
  static int ParseEnum(ValueView v, const std::vector<std::string>& names) { return ParseEnumName(v, names); }
  static void DumpEnum(int value, const std::vector<std::string>& names, ValueWriter out) {
    DumpEnumName(value, names, out);
  }
  // The same, as a value a Computed field returns.
  static EnumValue DumpEnum(int value, const std::vector<std::string>& names) { return {value, names}; }

 private:
  template <class F, class C>
  FieldInfo& Add(const char* name, F C::*member) {
    FieldInfo& f = info_.fields.emplace_back();
    f.name = name;
    f.member = MemberSlot::Of(member);
    return f;
  }
  static void DumpComputed(const FieldInfo& field, const Component& comp, ValueWriter out) {
    field.computed(comp, out);
  }

  ClassInfo& info_;
};

class ComponentRegistry {
 public:
  template <class T>
  void Register(const std::string& name) {
    // The ClassInfo lives on the heap, so its address stays the same when ownership moves into
    // by_name_. by_type_ and the Binding both rely on that.
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->create = [] { return std::make_unique<T>(); };
    Binding<T> binding(*info);
    T::Bind(binding);
    // Must come before the next line, which moves info and leaves it null.
    by_type_[std::type_index(typeid(T))] = info.get();
    by_name_[name] = std::move(info);
  }
  const ClassInfo* Find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
  }
  const ClassInfo* Of(const Component& c) const {
    // typeid of a reference to a polymorphic object gives its actual class, and the match is
    // exact: an object of an unregistered subclass is not found through its registered base.
    auto it = by_type_.find(std::type_index(typeid(c)));
    return it == by_type_.end() ? nullptr : it->second;
  }
  std::string NameOf(const Component& c) const {
    const ClassInfo* info = Of(c);
    // An unregistered class falls back to the compiler's type name, which differs between
    // compilers and may be mangled. Use it for display, not as a key.
    return info ? info->name : std::string(typeid(c).name());
  }

 private:
  // Owns the ClassInfo objects; by_type_ only points at them.
  std::map<std::string, std::unique_ptr<ClassInfo>> by_name_;
  std::map<std::type_index, const ClassInfo*> by_type_;
};

// --- Codecs -------------------------------------------------------------------
//
// Each codec says what it expects, compiles a content value into a setter
// (throwing FieldError for a value of the wrong shape) and writes a field's
// value for the dump.

template <>
struct FieldCodec<bool> {
  static std::string Expected() { return "true or false"; }
  static Setter<bool> Compile(ValueView v, CompileContext&) {
    if (!v.is_boolean()) throw FieldError("expected true or false");
    const bool b = v.get_bool();
    return [b](bool& f, InstanceContext&) { f = b; };
  }
  static void Dump(bool f, ValueWriter out) { out.boolean(f); }
};

template <>
struct FieldCodec<int> {
  static std::string Expected() { return "an integer"; }
  static Setter<int> Compile(ValueView v, CompileContext&) {
    if (!v.is_number_integer()) throw FieldError("expected an integer");
    const auto n = v.get_integer();
    if (n < INT32_MIN || n > INT32_MAX) throw FieldError("expected an integer in range");
    const int i = static_cast<int>(n);
    return [i](int& f, InstanceContext&) { f = i; };
  }
  static void Dump(int f, ValueWriter out) { out.integer(f); }
};

template <>
struct FieldCodec<float> {
  static std::string Expected() { return "a number"; }
  static float Parse(ValueView v) {
    if (!v.is_number()) throw FieldError("expected a number");
    return v.get_float();
  }
  static Setter<float> Compile(ValueView v, CompileContext&) {
    const float x = Parse(v);
    return [x](float& f, InstanceContext&) { f = x; };
  }
  static void Dump(float f, ValueWriter out) { out.number(f); }
};

template <>
struct FieldCodec<std::string> {
  static std::string Expected() { return "a string"; }
  static Setter<std::string> Compile(ValueView v, CompileContext&) {
    if (!v.is_string()) throw FieldError("expected a string");
    std::string s = v.get_string();
    return [s](std::string& f, InstanceContext&) { f = s; };
  }
  static void Dump(const std::string& f, ValueWriter out) { out.string(f); }
};

template <>
struct FieldCodec<Vec2> {
  static std::string Expected() { return "a list of two numbers"; }
  static Setter<Vec2> Compile(ValueView v, CompileContext&) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      throw FieldError("expected a list of two numbers");
    }
    const Vec2 p{v[0].get_float(), v[1].get_float()};
    return [p](Vec2& f, InstanceContext&) { f = p; };
  }
  static void Dump(Vec2 f, ValueWriter out) {
    out.list();
    out.append().number(f.x);
    out.append().number(f.y);
  }
};

template <>
struct FieldCodec<Vec3> {
  static std::string Expected() { return "a list of two or three numbers"; }
  static Vec3 Parse(ValueView v) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) {
      throw FieldError("expected a list of two or three numbers");
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) throw FieldError("expected a list of two or three numbers");
    }
    return {v[0].get_float(), v[1].get_float(), v.size() == 3 ? v[2].get_float() : 0.0f};
  }
  static Setter<Vec3> Compile(ValueView v, CompileContext&) {
    const Vec3 p = Parse(v);
    return [p](Vec3& f, InstanceContext&) { f = p; };
  }
  static void Dump(Vec3 f, ValueWriter out) {
    out.list();
    out.append().number(f.x);
    out.append().number(f.y);
    out.append().number(f.z);
  }
};

template <>
struct FieldCodec<Color> {
  static std::string Expected() { return "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]"; }
  static Color Parse(ValueView v);
  static Setter<Color> Compile(ValueView v, CompileContext&) {
    const Color c = Parse(v);
    return [c](Color& f, InstanceContext&) { f = c; };
  }
  static void Dump(const Color& c, ValueWriter out) {
    out.list();
    out.append().number(c.r);
    out.append().number(c.g);
    out.append().number(c.b);
    out.append().number(c.a);
  }
};

template <>
struct FieldCodec<Key> {
  static std::string Expected() { return "a key name such as \"RightArrow\""; }
  static Setter<Key> Compile(ValueView v, CompileContext&) {
    std::optional<Key> key;
    if (v.is_string()) key = KeyFromName(v.get_string());
    if (!key) throw FieldError("expected a key name such as \"RightArrow\"");
    const Key k = *key;
    return [k](Key& f, InstanceContext&) { f = k; };
  }
  static void Dump(Key f, ValueWriter out) { out.string(std::string(KeyName(f))); }
};

template <>
struct FieldCodec<PadButton> {
  static std::string Expected() { return "a game controller button name such as \"A\" or \"Start\""; }
  static Setter<PadButton> Compile(ValueView v, CompileContext&) {
    std::optional<PadButton> button;
    if (v.is_string()) button = PadButtonFromName(v.get_string());
    if (!button) throw FieldError("expected " + Expected());
    const PadButton b = *button;
    return [b](PadButton& f, InstanceContext&) { f = b; };
  }
  static void Dump(PadButton f, ValueWriter out) { out.string(std::string(PadButtonName(f))); }
};

// An enumeration value as a Computed field writes it.
template <>
struct FieldCodec<EnumValue> {
  static void Dump(const EnumValue& e, ValueWriter out) { DumpEnumName(e.value, e.names, out); }
};

// Asset pointers: the content names the asset.
template <class A>
struct AssetCodec {
  static const A* Lookup(const Content& content, const std::string& name);
  static std::string Kind();
  static std::string Expected() { return "the name of a " + Kind() + " or null"; }
  static Setter<const A*> Compile(ValueView v, CompileContext& c) {
    if (v.is_null()) return [](const A*& f, InstanceContext&) { f = nullptr; };
    if (!v.is_string()) throw FieldError("expected the name of a " + Kind());
    const std::string name = v.get_string();
    const A* asset = Lookup(c.content, name);
    if (!asset) throw FieldError("no " + Kind() + " named \"" + name + "\"");
    return [asset](const A*& f, InstanceContext&) { f = asset; };
  }
  static void Dump(const A* f, ValueWriter out);
};

template <>
struct FieldCodec<const Sprite*> : AssetCodec<Sprite> {};
template <>
struct FieldCodec<const AudioClip*> : AssetCodec<AudioClip> {};
template <>
struct FieldCodec<const TextAsset*> : AssetCodec<TextAsset> {};
template <>
struct FieldCodec<const Template*> : AssetCodec<Template> {};

// Checks, at load, that `desc` (or one of its components) can stand for T.
bool DescHasComponent(const ObjectDesc& desc, const std::function<bool(Component&)>& is_t);

template <>
struct FieldCodec<Ref<GameObject>> {
  static std::string Expected() { return "an object name or null"; }
  static Setter<Ref<GameObject>> Compile(ValueView v, CompileContext& c) {
    if (v.is_null()) return [](Ref<GameObject>& f, InstanceContext&) { f = nullptr; };
    if (!v.is_string()) throw FieldError("expected an object name or null");
    const std::string name = v.get_string();
    if (!c.FindObject(name)) throw FieldError("no object named \"" + name + "\" here");
    return [name](Ref<GameObject>& f, InstanceContext& ic) { f = ic.FindObject(name); };
  }
  static void Dump(const Ref<GameObject>& f, ValueWriter out);
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string Expected() { return "the name of an object with the component, or null"; }
  static Setter<Ref<T>> Compile(ValueView v, CompileContext& c) {
    if (v.is_null()) return [](Ref<T>& f, InstanceContext&) { f = nullptr; };
    if (!v.is_string()) throw FieldError("expected an object name or null");
    const std::string name = v.get_string();
    const ObjectDesc* desc = c.FindObject(name);
    if (!desc) throw FieldError("no object named \"" + name + "\" here");
    if (!DescHasComponent(*desc, [](Component& comp) { return dynamic_cast<T*>(&comp) != nullptr; })) {
      throw FieldError("object \"" + name + "\" has no component of the expected kind");
    }
    return [name](Ref<T>& f, InstanceContext& ic) {
      GameObject* o = ic.FindObject(name);
      f = o ? o->GetComponent<T>() : nullptr;
    };
  }
  static void Dump(const Ref<T>& f, ValueWriter out) {
    if (f) {
      out.string(f->game_object().name());
    } else {
      out.null();
    }
  }
};

template <class F>
struct FieldCodec<std::vector<F>> {
  static std::string Expected() { return "a list of " + FieldCodec<F>::Expected(); }
  static Setter<std::vector<F>> Compile(ValueView v, CompileContext& c) {
    if (!v.is_array()) throw FieldError("expected a list");
    std::vector<Setter<F>> items;
    for (std::size_t i = 0; i < v.size(); ++i) {
      try {
        items.push_back(FieldCodec<F>::Compile(v[i], c));
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    return [items](std::vector<F>& f, InstanceContext& ic) {
      f.assign(items.size(), F{});
      for (std::size_t i = 0; i < items.size(); ++i) items[i](f[i], ic);
    };
  }
  static void Dump(const std::vector<F>& f, ValueWriter out) {
    out.list();
    for (const auto& x : f) FieldCodec<F>::Dump(x, out.append());
  }
};

}  // namespace kestrin
