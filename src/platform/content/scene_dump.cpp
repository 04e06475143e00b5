// The live scene as JSON for --dump: every object with its components and
// the values of their bound fields; HashWorld, the same walk into a hash.
#include "platform/content/content.h"
#include "platform/content/json.h"

namespace kestrin {

// --- Dump ---------------------------------------------------------------------------

namespace {

// Builds one object's subtree by calling itself for the children, so the nesting of the JSON is
// the hierarchy. The position goes straight into the member that operator[] has just created.
Json DumpObject(const GameObject& o, const ComponentRegistry& registry) {
  Json j = Json::object();
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["layer"] = o.layer();
  j["active"] = o.active_self();
  FieldCodec<Vec3>::Dump(o.position(), ValueWriter(j["position"]));
  Json comps = Json::object();
  for (const auto& c : o.components()) {
    Json fields = Json::object();
    fields["enabled"] = c->enabled();
    std::string name = registry.NameOf(*c);
    // A component the registry has no ClassInfo for is still listed, with nothing but "enabled"
    // under its name.
    if (const ClassInfo* info = registry.Of(*c)) {
      for (const auto& f : info->fields) {
        Json value;
        f.Dump(*c, ValueWriter(value));
        fields[f.name] = std::move(value);
      }
    }
    std::string key = name;
    // Keys must be unique or a later component would overwrite an earlier one. Numbering starts at
    // 2 and stops at the first free key, so three components named "Gun" become "Gun", "Gun 2" and
    // "Gun 3".
    for (int n = 2; comps.contains(key); ++n) key = name + " " + std::to_string(n);
    comps[key] = std::move(fields);
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  for (const GameObject* child : o.children()) children.push_back(DumpObject(*child, registry));
  j["children"] = std::move(children);
  return j;
}

// What DumpObject writes, fed into a hash without building it.
void HashObject(const GameObject& o, const ComponentRegistry& registry, FieldHasher& h) {
  h.Text(o.name());
  h.Text(o.tag());
  h.Value(o.layer());
  h.Value(o.active_self());
  HashField(o.position(), h);
  // The count goes in ahead of the items, here and for the children below, so that a list's end is
  // part of the hash: a grandchild and a second child do not feed the same sequence.
  h.Value(o.components().size());
  for (const auto& c : o.components()) {
    h.Value(c->enabled());
    const ClassInfo* info = registry.Of(*c);
    h.Text(info ? info->name : registry.NameOf(*c));
    if (!info) continue;
    for (const auto& f : info->fields) {
      // A field with a hash function of its own skips the JSON; the others are dumped and the
      // dumped value is hashed.
      if (f.hash) {
        f.hash(f, *c, h);
      } else {
        h.Dumped([&](ValueWriter out) { f.Dump(*c, out); });
      }
    }
  }
  h.Value(o.children().size());
  for (const GameObject* child : o.children()) HashObject(*child, registry, h);
}

}  // namespace

void FieldHasher::JsonValue(const Json& j) {
  // The type is mixed in before the value, so an empty list and an empty object differ although
  // both then add a size of 0. A 5 stored as signed also hashes differently from a 5 stored as
  // unsigned.
  h_ ^= static_cast<std::uint64_t>(j.type());
  h_ *= 1099511628211ULL;
  switch (j.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return;
    case Json::value_t::boolean:
      return Value(j.get<bool>());
    case Json::value_t::number_integer:
      return Value(j.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return Value(j.get<std::uint64_t>());
    case Json::value_t::number_float:
      return Value(j.get<double>());
    case Json::value_t::string:
      return Text(j.get_ref<const std::string&>());
    case Json::value_t::binary:
      return Value(j.get_binary().size());
    case Json::value_t::array:
      Value(j.size());
      for (const Json& item : j) JsonValue(item);
      return;
    case Json::value_t::object:
      // Members are hashed in stored order, which ordered_json keeps as insertion order: the same
      // members added in another order give another hash.
      Value(j.size());
      for (const auto& [key, item] : j.items()) {
        Text(key);
        JsonValue(item);
      }
      return;
  }
}

// `dump` is an opaque pointer handed back to `call`, which knows its real type. The document is a
// local here, so the caller needs only the forward declaration of Json.
void FieldHasher::DumpedBy(const void* dump, void (*call)(const void*, ValueWriter)) {
  Json j;
  call(dump, ValueWriter(j));
  JsonValue(j);
}

// The frame count is part of the hash, so an unchanged scene hashes differently one frame later.
// Compare hashes taken at the same frame.
std::uint64_t HashWorld(const World& world, const ComponentRegistry& registry) {
  FieldHasher h;
  h.Text(world.scene_name());
  h.Value(static_cast<std::uint64_t>(world.frame_count()));
  const auto roots = world.RootObjects();
  h.Value(roots.size());
  for (const GameObject* root : roots) HashObject(*root, registry, h);
  return h.value();
}

std::string DumpWorldText(const World& world, const ComponentRegistry& registry, int indent) {
  return DumpWorld(world, registry).dump(indent);
}

// Starts from the root objects only; DumpObject reaches the rest through their children.
Json DumpWorld(const World& world, const ComponentRegistry& registry) {
  Json j = Json::object();
  j["scene"] = world.scene_name();
  j["frame"] = world.frame_count();
  Json objects = Json::array();
  for (const GameObject* root : world.RootObjects()) objects.push_back(DumpObject(*root, registry));
  j["objects"] = std::move(objects);
  return j;
}

}  // namespace kestrin
