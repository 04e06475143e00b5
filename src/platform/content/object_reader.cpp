// The objects of templates and scenes, read in two passes: their keys and
// components' classes first (so anything can name anything), then the
// components' field values, compiled into setters.
#include "platform/content/content.h"
#include "platform/content/json.h"

#include <algorithm>

namespace kestrin {

namespace {

std::string Escape(const std::string& key) {
  // JSON pointer escaping of one path element.
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

}  // namespace

// --- The values of an object ----------------------------------------------------
//
// Every key an object of a scene or template may have is one row of
// kObjectKeys: its name and what it reads into the object's description. A
// row throws FieldError for a value of the wrong shape and ReadObject adds
// the file and the path, so every key reports its faults the same way.

namespace {

struct ObjectReading {
  const Content& content;
  const std::string& file;
  const std::string& path;
  ObjectDesc& out;
  std::vector<std::string>& errors;
  bool allow_template;  // scenes place templates; templates do not nest them
  int depth = 0;        // 0 for the top object of the file

  void Error(const std::string& key, const std::string& what) const {
    errors.push_back(file + ": " + path + "/" + key + ": " + what);
  }
};

void ReadObject(const Json& j, const ObjectReading& parent_reading, const std::string& path, ObjectDesc& out);

std::string String(const Json& v) {
  if (!v.is_string()) throw FieldError("expected a string");
  return v.get<std::string>();
}

void ReadTemplate(const ObjectReading& r, const Json& v) {
  if (!r.allow_template) throw FieldError("templates cannot be placed inside templates");
  const Template* t = v.is_string() ? r.content.FindTemplate(v.get<std::string>()) : nullptr;
  if (!t) throw FieldError("expected the name of a template");
  r.out.template_ref = t;
  r.out.name = t->root.name;
}

void ReadLayer(const ObjectReading& r, const Json& v) {
  const int layer = v.is_string() ? r.content.LayerIndex(v.get<std::string>()) : -1;
  if (layer < 0 && r.content.CountUnknownLayer()) return;
  if (layer < 0) throw FieldError("expected a layer name from physics.json");
  r.out.layer = layer;
}

void ReadActive(const ObjectReading& r, const Json& v) {
  if (!v.is_boolean()) throw FieldError("expected true or false");
  r.out.active = v.get<bool>();
}

// Only the classes here; their field values are compiled in the second pass.
void ReadComponents(const ObjectReading& r, const Json& v) {
  if (!v.is_object()) throw FieldError("expected an object of components by class name");
  for (const auto& [key, value] : v.items()) {
    // "AudioSource 2" is a second AudioSource on the same object.
    const std::string cls_name = key.substr(0, key.find(' '));
    CompDesc cd;
    cd.cls = r.content.registry().Find(cls_name);
    if (!cd.cls) r.Error("components/" + Escape(key), "unknown component \"" + cls_name + "\"");
    r.out.components.push_back(std::move(cd));
  }
}

void ReadChildren(const ObjectReading& r, const Json& v) {
  if (!v.is_array()) throw FieldError("expected a list of objects");
  // Deeper trees are content faults, and reading, building and destroying
  // them would recurse once per level.
  if (r.depth + 1 >= Content::kMaxObjectDepth) {
    throw FieldError("objects nest more than " + std::to_string(Content::kMaxObjectDepth) +
                     " deep; the children are left out");
  }
  r.out.children.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    ReadObject(v[i], r, r.path + "/children/" + std::to_string(i), r.out.children[i]);
  }
}

struct ObjectKey {
  const char* key;
  void (*read)(const ObjectReading& r, const Json& value);
  // A placed template gives the object its defaults (its name), so it is
  // read before the keys that may override them.
  bool gives_defaults = false;
};

const std::vector<ObjectKey> kObjectKeys{
    {"name", [](const ObjectReading& r, const Json& v) { r.out.name = String(v); }},
    {"tag", [](const ObjectReading& r, const Json& v) { r.out.tag = String(v); }},
    {"layer", ReadLayer},
    {"active", ReadActive},
    {"position",
     [](const ObjectReading& r, const Json& v) {
       r.out.position = FieldCodec<Vec3>::Parse(v);
       r.out.has_position = true;
     }},
    {"scale", [](const ObjectReading& r, const Json& v) { r.out.scale = FieldCodec<Vec3>::Parse(v); }},
    {"components", ReadComponents},
    {"children", ReadChildren},
    {"template", ReadTemplate, true},
};

std::string KnownKeys() {
  std::string list;
  for (const ObjectKey& k : kObjectKeys) list += (list.empty() ? "" : ", ") + std::string(k.key);
  return list;
}

void ReadObject(const Json& j, const ObjectReading& parent_reading, const std::string& path,
                ObjectDesc& out) {
  const ObjectReading r{
      parent_reading.content,        parent_reading.file,     path, out, parent_reading.errors,
      parent_reading.allow_template, parent_reading.depth + 1};
  if (!j.is_object()) {
    r.errors.push_back(r.file + ": " + (path.empty() ? "/" : path) + ": expected an object");
    return;
  }
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    const bool known =
        std::any_of(kObjectKeys.begin(), kObjectKeys.end(), [&](const ObjectKey& k) { return key == k.key; });
    if (!known) r.Error(Escape(key), "unknown key (expected one of " + KnownKeys() + ")");
  }
  for (const bool defaults : {true, false}) {
    for (const ObjectKey& k : kObjectKeys) {
      if (k.gives_defaults != defaults || !j.contains(k.key)) continue;
      try {
        k.read(r, j[k.key]);
      } catch (const FieldError& e) {
        r.Error(k.key, e.what());
      }
    }
  }
}

}  // namespace

void Content::ParseObject(const Json& j, const std::string& file, const std::string& path, ObjectDesc& out,
                          std::vector<std::string>& errors, bool allow_template) {
  const ObjectReading top{*this, file, path, out, errors, allow_template, -1};  // ReadObject adds 1
  ReadObject(j, top, path, out);
}

void Content::CompileObject(const Json& j, const std::string& file, const std::string& path, ObjectDesc& desc,
                            CompileContext& ctx, std::vector<std::string>& errors) {
  if (!j.is_object()) return;
  if (j.contains("components") && j["components"].is_object()) {
    std::size_t index = 0;
    for (const auto& [key, value] : j["components"].items()) {
      CompDesc& cd = desc.components[index++];
      const std::string where = file + ": " + path + "/components/" + Escape(key);
      if (!cd.cls) continue;
      if (!value.is_object()) {
        errors.push_back(where + ": expected an object of field values");
        continue;
      }
      for (const auto& [field, v] : value.items()) {
        if (field == "enabled") {
          if (!v.is_boolean()) errors.push_back(where + "/enabled: expected true or false");
          else cd.enabled = v.get<bool>();
          continue;
        }
        const FieldInfo* info = cd.cls->FindField(field);
        if (!info || !info->settable()) {
          errors.push_back(where + "/" + Escape(field) + ": unknown field of " + cd.cls->name);
          continue;
        }
        try {
          cd.setters.push_back(info->Compile(v, ctx));
        } catch (const FieldError& e) {
          errors.push_back(where + "/" + Escape(field) + ": " + e.what());
        } catch (const Json::exception& e) {
          errors.push_back(where + "/" + Escape(field) + ": expected " + info->expected);
        }
      }
    }
  }
  if (j.contains("children") && j["children"].is_array()) {
    const auto& children = j["children"];
    for (std::size_t i = 0; i < children.size() && i < desc.children.size(); ++i) {
      CompileObject(children[i], file, path + "/children/" + std::to_string(i), desc.children[i], ctx,
                    errors);
    }
  }
}

}  // namespace kestrin
