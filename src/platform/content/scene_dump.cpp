// The live scene as JSON for --dump: every object with its components and
// the values of their bound fields.
#include "platform/content/content.h"

namespace kestrin {

// --- Dump ---------------------------------------------------------------------------

namespace {

// Goes down the tree depth first. "active" is the object's own flag, so a child can show true
// under an inactive parent.
Json DumpObject(const GameObject& o, const ComponentRegistry& registry) {
  Json j = Json::object();
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["layer"] = o.layer();
  j["active"] = o.active_self();
  j["position"] = FieldCodec<Vec3>::Dump(o.position());
  Json comps = Json::object();
  for (const auto& c : o.components()) {
    Json fields = Json::object();
    fields["enabled"] = c->enabled();
    std::string name = registry.NameOf(*c);
    // A component whose class the registry does not know still appears, with "enabled" alone.
    if (const ClassInfo* info = registry.Of(*c)) {
      for (const auto& f : info->fields) fields[f.name] = f.dump(*c);
    }
    std::string key = name;
    // Keys of a JSON object are unique, so a second AudioSource becomes "AudioSource 2" and a
    // third "AudioSource 3"; otherwise the later one would overwrite the earlier. Scene files use
    // the same form.
    for (int n = 2; comps.contains(key); ++n) key = name + " " + std::to_string(n);
    comps[key] = std::move(fields);
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  for (const GameObject* child : o.children()) children.push_back(DumpObject(*child, registry));
  j["children"] = std::move(children);
  return j;
}

}  // namespace

// Starts from the root objects only, since each one brings its descendants along through
// DumpObject.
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
