// The parts of the field codecs (binding.h) that need the content: asset
// lookups by name, colours, and the name searches of compile and instance
// contexts.
#include "platform/content/binding.h"

#include "platform/content/content.h"
#include "platform/content/json.h"
#include "platform/core/format.h"

namespace kestrin {

std::string RangeText(double lo, double hi) {
  return "from " + FormatFloat(static_cast<float>(lo)) + " to " + FormatFloat(static_cast<float>(hi));
}

namespace {

// Lists are checked item by item, to any depth, and each level puts its index in front of the
// message, as in "item 2: item 0: expected a value ...".
void CheckRange(const Json& v, double lo, double hi) {
  if (v.is_array()) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      try {
        CheckRange(v[i], lo, hi);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    return;
  }
  if (!v.is_number()) return;  // the codec has already reported the shape
  const double x = v.get<double>();
  // Written as a negation so that a NaN, which fails both comparisons, is rejected too. Both ends
  // are allowed.
  if (!(x >= lo && x <= hi)) {
    throw FieldError("expected a value " + RangeText(lo, hi) + ", got " + v.dump());
  }
}

}  // namespace

void CheckRange(ValueView v, double lo, double hi) { CheckRange(JsonOf(v), lo, hi); }

// The bounds are stored here and enforced later by FieldInfo::Compile. Chain this directly onto
// Field: info_ refers to an element of the class's field vector, which may move when another field
// is added.
FieldDecl& FieldDecl::Range(double lo, double hi) {
  info_.expected += " " + RangeText(lo, hi);
  info_.ranged = true;
  info_.lo = lo;
  info_.hi = hi;
  return *this;
}

FieldSetter FieldInfo::Compile(ValueView v, CompileContext& c) const {
  // The codec runs first, so a value of the wrong shape gets the codec's own message, and
  // CheckRange can pass over anything that is not a number. The range is tested on the content
  // value, before the setter is applied to any component.
  FieldSetter set = compile(*this, v, c);
  if (ranged) CheckRange(v, lo, hi);
  return set;
}

std::string EnumNamesExpected(const std::vector<std::string>& names) {
  std::string s = "one of";
  for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", \"" : " \"") + names[i] + "\"";
  return s;
}

// Names must match exactly, including case. A number is an index into the names: with three names
// 0 to 2 pass, while -1 and 3 fall through to the error, as does a number with a fraction.
int ParseEnumName(ValueView v, const std::vector<std::string>& names) {
  if (v.is_string()) {
    const std::string s = v.get_string();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == s) return static_cast<int>(i);
    }
  } else if (v.is_number_integer()) {
    const auto n = v.get_integer();
    if (n >= 0 && n < static_cast<long long>(names.size())) return static_cast<int>(n);
  }
  throw FieldError("expected " + EnumNamesExpected(names));
}

// Text is gathered into one number laid out as red, green, blue, alpha from the top byte down.
// "#ff8000" gives 0xff8000, then 0xff8000ff once alpha is added, and so about {1, 0.5, 0, 1}. List
// parts are taken as they are, neither divided by 255 nor clamped.
Color FieldCodec<Color>::Parse(ValueView view) {
  const Json& v = JsonOf(view);
  auto fail = [] { return FieldError("expected " + Expected()); };
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw fail();
    unsigned value = 0;
    // At most eight digits get here, which just fill 32 bits.
    for (std::size_t i = 1; i < s.size(); ++i) {
      const char c = s[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) throw fail();
      value = value * 16 + static_cast<unsigned>(d);
    }
    // Six digits carry no alpha, so the colour is made opaque.
    if (s.size() == 7) value = (value << 8) | 0xFF;
    return {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
            (value & 0xFF) / 255.0f};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    for (const auto& x : v) {
      if (!x.is_number()) throw fail();
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
            v.size() == 4 ? v[3].get<float>() : 1.0f};
  }
  throw fail();
}

template <>
const Sprite* AssetCodec<Sprite>::Lookup(const Content& c, const std::string& n) {
  return c.FindSprite(n);
}
template <>
std::string AssetCodec<Sprite>::Kind() {
  return "sprite";
}
// A null pointer is written as null, which Compile also accepts, so the dump uses the same form as
// the content. The other asset kinds below do likewise.
template <>
void AssetCodec<Sprite>::Dump(const Sprite* f, ValueWriter out) {
  if (f) {
    out.string(f->name);
  } else {
    out.null();
  }
}

template <>
const AudioClip* AssetCodec<AudioClip>::Lookup(const Content& c, const std::string& n) {
  return c.FindClip(n);
}
template <>
std::string AssetCodec<AudioClip>::Kind() {
  return "sound clip";
}
template <>
void AssetCodec<AudioClip>::Dump(const AudioClip* f, ValueWriter out) {
  if (f) {
    out.string(f->name);
  } else {
    out.null();
  }
}

template <>
const TextAsset* AssetCodec<TextAsset>::Lookup(const Content& c, const std::string& n) {
  return c.FindText(n);
}
template <>
std::string AssetCodec<TextAsset>::Kind() {
  return "text";
}
template <>
void AssetCodec<TextAsset>::Dump(const TextAsset* f, ValueWriter out) {
  if (f) {
    out.string(f->name);
  } else {
    out.null();
  }
}

template <>
const Template* AssetCodec<Template>::Lookup(const Content& c, const std::string& n) {
  return c.FindTemplate(n);
}
template <>
std::string AssetCodec<Template>::Kind() {
  return "template";
}
template <>
void AssetCodec<Template>::Dump(const Template* f, ValueWriter out) {
  if (f) {
    out.string(f->name);
  } else {
    out.null();
  }
}

void FieldCodec<Ref<GameObject>>::Dump(const Ref<GameObject>& f, ValueWriter out) {
  if (f) {
    out.string(f->name());
  } else {
    out.null();
  }
}

// The description holds classes, not live components, so one throwaway component of each class is
// created for is_t to test, typically with a dynamic_cast. That also lets a reference to a base
// class accept a derived one.
bool DescHasComponent(const ObjectDesc& desc, const std::function<bool(Component&)>& is_t) {
  const ObjectDesc* d = &desc;
  // For an object made from a template, the template's root is searched in place of the object's
  // own component list.
  if (d->template_ref) d = &d->template_ref->root;
  for (const auto& c : d->components) {
    if (!c.cls) continue;
    auto scratch = c.cls->create();
    if (is_t(*scratch)) return true;
  }
  return false;
}

// Used at load to prove that a name exists. The setter keeps just the name and looks it up again
// through InstanceContext, so each instance gets its own object. When names repeat, the first in
// the list wins.
const ObjectDesc* CompileContext::FindObject(const std::string& name) const {
  for (const ObjectDesc* d : reachable) {
    if (d->name == name) return d;
  }
  return nullptr;
}

// Searches in hierarchy order, so the earliest of several objects with one name is taken. A null
// result leaves the reference field null instead of raising an error.
GameObject* InstanceContext::FindObject(const std::string& name) const {
  for (GameObject* o : objects) {
    if (o->name() == name) return o;
  }
  return nullptr;
}

}  // namespace kestrin
