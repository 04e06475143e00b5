#include "platform/content/content.h"

#include <algorithm>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/content/text_files.h"

namespace kestrin {
namespace {

// nlohmann reports a byte offset; people want a line and column.
std::string LineColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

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

void CollectDescs(const ObjectDesc& d, std::vector<const ObjectDesc*>& out) {
  out.push_back(&d);
  for (const auto& child : d.children) CollectDescs(child, out);
}

}  // namespace

// --- Helpers declared in binding.h --------------------------------------------

Json DumpFloat(float f) {
  if (!std::isfinite(f)) return nullptr;
  // Shortest form that reads back as the same float, as the log prints it.
  return Json::parse(FormatFloat(f));
}

Color FieldCodec<Color>::Parse(const Json& v) {
  auto fail = [] { return FieldError("expected " + Expected()); };
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw fail();
    unsigned value = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
      const char c = s[i];
      int d = (c >= '0' && c <= '9') ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) throw fail();
      value = value * 16 + static_cast<unsigned>(d);
    }
    if (s.size() == 7) value = (value << 8) | 0xFF;
    return {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f,
            ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f};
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
std::string AssetCodec<Sprite>::Kind() { return "sprite"; }
template <>
Json AssetCodec<Sprite>::Dump(const Sprite* f) { return f ? Json(f->name) : Json(nullptr); }

template <>
const AudioClip* AssetCodec<AudioClip>::Lookup(const Content& c, const std::string& n) {
  return c.FindClip(n);
}
template <>
std::string AssetCodec<AudioClip>::Kind() { return "sound clip"; }
template <>
Json AssetCodec<AudioClip>::Dump(const AudioClip* f) { return f ? Json(f->name) : Json(nullptr); }

template <>
const TextAsset* AssetCodec<TextAsset>::Lookup(const Content& c, const std::string& n) {
  return c.FindText(n);
}
template <>
std::string AssetCodec<TextAsset>::Kind() { return "text"; }
template <>
Json AssetCodec<TextAsset>::Dump(const TextAsset* f) { return f ? Json(f->name) : Json(nullptr); }

template <>
const Template* AssetCodec<Template>::Lookup(const Content& c, const std::string& n) {
  return c.FindTemplate(n);
}
template <>
std::string AssetCodec<Template>::Kind() { return "template"; }
template <>
Json AssetCodec<Template>::Dump(const Template* f) { return f ? Json(f->name) : Json(nullptr); }

Json FieldCodec<Ref<GameObject>>::Dump(const Ref<GameObject>& f) {
  return f ? Json(f->name()) : Json(nullptr);
}

bool DescHasComponent(const ObjectDesc& desc, const std::function<bool(Component&)>& is_t) {
  const ObjectDesc* d = &desc;
  if (d->template_ref) d = &d->template_ref->root;
  for (const auto& c : d->components) {
    if (!c.cls) continue;
    auto scratch = c.cls->create();
    if (is_t(*scratch)) return true;
  }
  return false;
}

const ObjectDesc* CompileContext::FindObject(const std::string& name) const {
  for (const ObjectDesc* d : reachable) {
    if (d->name == name) return d;
  }
  return nullptr;
}

GameObject* InstanceContext::FindObject(const std::string& name) const {
  for (GameObject* o : objects) {
    if (o->name() == name) return o;
  }
  return nullptr;
}

// --- Loading --------------------------------------------------------------------

bool Content::ReadJson(const std::filesystem::path& path, const std::string& shown, Json& out,
                       std::vector<std::string>& errors) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    errors.push_back(shown + ": cannot be read");
    return false;
  }
  try {
    out = Json::parse(text);
    return true;
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Drop nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
    const auto colon = what.find(": ", what.find("parse error"));
    if (colon != std::string::npos) what = what.substr(colon + 2);
    errors.push_back(shown + ": " + LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what);
  } catch (const Json::exception& e) {
    errors.push_back(shown + ": " + e.what());
  }
  return false;
}

bool Content::Load(const std::filesystem::path& folder, const std::string& shown,
                   std::vector<std::string>& errors,
                   const std::vector<std::pair<std::string, AssetLoader>>& asset_loaders) {
  const std::size_t errors_before = errors.size();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    errors.push_back(shown + ": no such content folder");
    return false;
  }
  auto shown_of = [&](const std::filesystem::path& p) {
    return shown + "/" + std::filesystem::relative(p, folder, ec).generic_string();
  };

  // Texts first: level texts are plain files that scenes name.
  // A text is named by its path below the content folder ("levels/dynamic.txt").
  for (const std::string dir : {"levels", "text"}) {
    for (auto& f : ReadTextFiles(folder / dir, shown + "/" + dir, ".txt", errors)) {
      AddText(f.file.substr(shown.size() + 1), std::move(f.text));
    }
  }
  for (const auto& [sub, loader] : asset_loaders) loader(folder / sub, shown + "/" + sub, *this, errors);

  if (std::filesystem::exists(folder / "physics.json", ec)) {
    Json physics;
    if (ReadJson(folder / "physics.json", shown + "/physics.json", physics, errors)) {
      ReadPhysics(physics, shown + "/physics.json", errors);
    }
  }

  std::vector<PendingFile> files;
  for (const auto& p : SortedFiles(folder / "templates", ".json")) {
    Json j;
    if (ReadJson(p, shown_of(p), j, errors)) files.push_back({shown_of(p), std::move(j), false});
  }
  std::vector<std::string> build;
  const auto build_file = folder / "scenes" / "build.json";
  if (std::filesystem::exists(build_file, ec)) {
    Json j;
    if (ReadJson(build_file, shown + "/scenes/build.json", j, errors)) {
      if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        errors.push_back(shown + "/scenes/build.json: /scenes: expected a list of scene files");
      } else {
        for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
          const auto& s = j["scenes"][i];
          if (!s.is_string()) {
            errors.push_back(shown + "/scenes/build.json: /scenes/" + std::to_string(i) +
                             ": expected a scene file name");
            continue;
          }
          build.push_back(s.get<std::string>());
        }
      }
    }
  } else {
    errors.push_back(shown + "/scenes/build.json: missing (the build list of scenes)");
  }
  for (const auto& name : build) {
    const auto p = folder / "scenes" / name;
    Json j;
    if (ReadJson(p, shown + "/scenes/" + name, j, errors)) {
      files.push_back({shown + "/scenes/" + name, std::move(j), true});
    }
  }
  CompilePending(files, errors);
  return errors.size() == errors_before;
}

void Content::ReadPhysics(const Json& j, const std::string& file, std::vector<std::string>& errors) {
  if (!j.is_object()) {
    errors.push_back(file + ": expected an object with \"layers\" and \"ignore\"");
    return;
  }
  if (j.contains("layers")) {
    const auto& layers = j["layers"];
    if (!layers.is_array() || layers.size() > static_cast<std::size_t>(Physics::kMaxLayers)) {
      errors.push_back(file + ": /layers: expected a list of at most 32 layer names");
    } else {
      layer_names_.clear();
      for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].is_string()) {
          errors.push_back(file + ": /layers/" + std::to_string(i) + ": expected a layer name");
          continue;
        }
        layer_names_.push_back(layers[i].get<std::string>());
      }
    }
  }
  if (j.contains("ignore")) {
    const auto& ignore = j["ignore"];
    if (!ignore.is_array()) {
      errors.push_back(file + ": /ignore: expected a list of layer pairs");
      return;
    }
    for (std::size_t i = 0; i < ignore.size(); ++i) {
      const auto& pair = ignore[i];
      const std::string where = file + ": /ignore/" + std::to_string(i);
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        errors.push_back(where + ": expected a pair of layer names");
        continue;
      }
      const int a = LayerIndex(pair[0].get<std::string>());
      const int b = LayerIndex(pair[1].get<std::string>());
      if (a < 0 || b < 0) {
        errors.push_back(where + ": unknown layer \"" + pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
        continue;
      }
      ignored_layers_.emplace_back(a, b);
    }
  }
}

void Content::ApplyLayerMatrix(Physics& physics) const {
  for (auto [a, b] : ignored_layers_) physics.SetLayerCollision(a, b, false);
}

int Content::LayerIndex(const std::string& name) const {
  for (std::size_t i = 0; i < layer_names_.size(); ++i) {
    if (layer_names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool Content::AddTemplateJson(const std::string& text, const std::string& file,
                              std::vector<std::string>& errors) {
  return AddJson(text, file, false, errors);
}

bool Content::AddSceneJson(const std::string& text, const std::string& file,
                           std::vector<std::string>& errors) {
  return AddJson(text, file, true, errors);
}

bool Content::AddJson(const std::string& text, const std::string& file, bool is_scene,
                      std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  std::vector<PendingFile> files;
  try {
    files.push_back({file, Json::parse(text), is_scene});
  } catch (const Json::exception& e) {
    errors.push_back(file + ": " + e.what());
    return false;
  }
  CompilePending(files, errors);
  return errors.size() == before;
}

// Two passes: first every object tree's names (so templates and objects can
// refer to each other in any order), then every field value.
bool Content::CompilePending(std::vector<PendingFile>& files, std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  struct Unit {
    PendingFile* file;
    Template* tmpl = nullptr;
    SceneDesc* scene = nullptr;
  };
  std::vector<Unit> units;
  for (auto& f : files) {
    if (!f.json.is_object()) {
      errors.push_back(f.file + ": expected a JSON object");
      continue;
    }
    if (f.is_scene) {
      auto scene = std::make_unique<SceneDesc>();
      scene->file = f.file;
      if (!f.json.contains("name") || !f.json["name"].is_string()) {
        errors.push_back(f.file + ": /name: expected the scene's name");
        continue;
      }
      scene->name = f.json["name"].get<std::string>();
      if (!f.json.contains("objects") || !f.json["objects"].is_array()) {
        errors.push_back(f.file + ": /objects: expected a list of objects");
        continue;
      }
      units.push_back({&f, nullptr, scene.get()});
      build_list_.push_back(scene.get());
      scenes_.push_back(std::move(scene));
    } else {
      if (!f.json.contains("name") || !f.json["name"].is_string()) {
        errors.push_back(f.file + ": /name: expected the template's name");
        continue;
      }
      const std::string name = f.json["name"].get<std::string>();
      if (templates_.count(name)) {
        errors.push_back(f.file + ": /name: a template named \"" + name + "\" already exists in " +
                         templates_[name]->file);
        continue;
      }
      auto t = std::make_unique<Template>();
      t->name = name;
      t->file = f.file;
      units.push_back({&f, t.get(), nullptr});
      templates_[name] = std::move(t);
    }
  }
  // Pass 1: structure and names.
  for (auto& u : units) {
    if (u.tmpl) {
      ParseObject(u.file->json, u.file->file, "", u.tmpl->root, errors, false);
    } else {
      const auto& objects = u.file->json["objects"];
      u.scene->objects.resize(objects.size());
      for (std::size_t i = 0; i < objects.size(); ++i) {
        ParseObject(objects[i], u.file->file, "/objects/" + std::to_string(i), u.scene->objects[i],
                    errors, true);
      }
    }
  }
  // Pass 2: values.
  for (auto& u : units) {
    std::vector<const ObjectDesc*> reachable;
    if (u.tmpl) {
      CollectDescs(u.tmpl->root, reachable);
      CompileContext ctx{*this, registry_, reachable};
      CompileObject(u.file->json, u.file->file, "", u.tmpl->root, ctx, errors);
    } else {
      for (const auto& o : u.scene->objects) CollectDescs(o, reachable);
      CompileContext ctx{*this, registry_, reachable};
      const auto& objects = u.file->json["objects"];
      for (std::size_t i = 0; i < objects.size(); ++i) {
        CompileObject(objects[i], u.file->file, "/objects/" + std::to_string(i),
                      u.scene->objects[i], ctx, errors);
      }
    }
  }
  return errors.size() == before;
}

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

void ReadObject(const Json& j, const ObjectReading& parent_reading, const std::string& path, ObjectDesc& out) {
  const ObjectReading r{parent_reading.content, parent_reading.file, path,
                        out,                    parent_reading.errors, parent_reading.allow_template};
  if (!j.is_object()) {
    r.errors.push_back(r.file + ": " + (path.empty() ? "/" : path) + ": expected an object");
    return;
  }
  for (const auto& [key, value] : j.items()) {
    const bool known = std::any_of(kObjectKeys.begin(), kObjectKeys.end(),
                                   [&](const ObjectKey& k) { return key == k.key; });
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

void Content::ParseObject(const Json& j, const std::string& file, const std::string& path,
                          ObjectDesc& out, std::vector<std::string>& errors, bool allow_template) {
  const ObjectReading top{*this, file, path, out, errors, allow_template};
  ReadObject(j, top, path, out);
}

void Content::CompileObject(const Json& j, const std::string& file, const std::string& path,
                            ObjectDesc& desc, CompileContext& ctx,
                            std::vector<std::string>& errors) {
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
        if (!info || !info->compile) {
          errors.push_back(where + "/" + Escape(field) + ": unknown field of " + cd.cls->name);
          continue;
        }
        try {
          cd.setters.push_back(info->compile(v, ctx));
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
      CompileObject(children[i], file, path + "/children/" + std::to_string(i), desc.children[i],
                    ctx, errors);
    }
  }
}

// --- Assets -----------------------------------------------------------------------

const Template* Content::FindTemplate(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}
const Sprite* Content::FindSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second.get();
}
const AudioClip* Content::FindClip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}
const TextAsset* Content::FindText(const std::string& name) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? nullptr : it->second.get();
}
Sprite& Content::AddSprite(Sprite sprite) {
  sprite.texture_id = next_texture_id_++;
  auto& slot = sprites_[sprite.name];
  slot = std::make_unique<Sprite>(std::move(sprite));
  return *slot;
}
AudioClip& Content::AddClip(AudioClip clip) {
  auto& slot = clips_[clip.name];
  slot = std::make_unique<AudioClip>(std::move(clip));
  return *slot;
}
TextAsset& Content::AddText(std::string name, std::string text) {
  auto& slot = texts_[name];
  slot = std::make_unique<TextAsset>(TextAsset{name, std::move(text)});
  return *slot;
}

// --- Instances and scenes ---------------------------------------------------------

GameObject* Content::BuildTree(World& world, const ObjectDesc& desc, GameObject* parent,
                               InstanceContext& ic,
                               std::vector<std::pair<Component*, const CompDesc*>>& pending) const {
  if (desc.template_ref) {
    // A placed template: its own names resolve within its own tree.
    InstanceContext inner;
    std::vector<std::pair<Component*, const CompDesc*>> inner_pending;
    GameObject* o = BuildTree(world, desc.template_ref->root, parent, inner, inner_pending);
    for (auto& [c, cd] : inner_pending) {
      for (const auto& set : cd->setters) set(*c, inner);
    }
    o->set_name(desc.name);
    if (desc.has_position) o->set_local_position(desc.position);
    if (!desc.active) o->SetActive(false);
    ic.objects.push_back(o);
    for (const auto& child : desc.children) BuildTree(world, child, o, ic, pending);
    return o;
  }
  GameObject* o = world.CreateObject(desc.name, parent);
  o->set_tag(desc.tag);
  o->set_layer(desc.layer);
  o->set_local_position(desc.position);
  o->set_local_scale(desc.scale);
  o->SetActive(desc.active);
  ic.objects.push_back(o);
  for (const auto& cd : desc.components) {
    if (!cd.cls) continue;
    Component* c = o->AddComponent(cd.cls->create());
    c->set_enabled(cd.enabled);
    pending.emplace_back(c, &cd);
  }
  for (const auto& child : desc.children) BuildTree(world, child, o, ic, pending);
  return o;
}

GameObject* Content::Instantiate(World& world, const Template& t, Vec3 position,
                                 GameObject* parent) const {
  world.BeginConstruction();
  InstanceContext ic;
  std::vector<std::pair<Component*, const CompDesc*>> pending;
  GameObject* root = BuildTree(world, t.root, parent, ic, pending);
  // Field values first: a reference inside the template may name its root
  // by the template's name, which the instance only loses afterwards.
  for (auto& [c, cd] : pending) {
    for (const auto& set : cd->setters) set(*c, ic);
  }
  root->set_name(t.root.name + "(Clone)");
  root->set_position(position);
  world.FinishConstruction({root});
  return root;
}

GameObject* Content::Instantiate(World& world, const std::string& template_name,
                                 Vec3 position) const {
  const Template* t = FindTemplate(template_name);
  return t ? Instantiate(world, *t, position) : nullptr;
}

GameObject* Instantiate(World& world, const Template* t, Vec3 position, GameObject* parent) {
  if (!t || !world.content()) return nullptr;
  return world.content()->Instantiate(world, *t, position, parent);
}

int Content::SceneIndex(const std::string& name) const {
  for (std::size_t i = 0; i < build_list_.size(); ++i) {
    if (build_list_[i]->name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Content::SceneName(int index) const {
  if (index < 0 || index >= SceneCount()) return {};
  return build_list_[static_cast<std::size_t>(index)]->name;
}

void Content::BuildScene(World& world, int index) {
  if (index < 0 || index >= SceneCount()) return;
  const SceneDesc& scene = *build_list_[static_cast<std::size_t>(index)];
  world.set_content(this);
  ApplyLayerMatrix(Physics::Of(world));
  world.BeginConstruction();
  InstanceContext ic;
  std::vector<std::pair<Component*, const CompDesc*>> pending;
  std::vector<GameObject*> roots;
  for (const auto& desc : scene.objects) roots.push_back(BuildTree(world, desc, nullptr, ic, pending));
  for (auto& [c, cd] : pending) {
    for (const auto& set : cd->setters) set(*c, ic);
  }
  world.FinishConstruction(roots);
}

// --- Dump ---------------------------------------------------------------------------

namespace {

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
    if (const ClassInfo* info = registry.Of(*c)) {
      for (const auto& f : info->fields) fields[f.name] = f.dump(*c);
    }
    std::string key = name;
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
