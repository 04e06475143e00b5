// Loading a content folder: the texts, the asset folders, physics.json, then
// every template and the scenes of the build list, compiled in two passes;
// and the lookups of what was loaded.
#include "platform/content/content.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/content/json.h"
#include "platform/content/text_files.h"
#include "platform/core/contract.h"

namespace kestrin {

struct Content::PendingFile {
  std::string file;
  Json json;
  bool is_scene;
};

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

// Builds the document like Json::parse, but keeps the position of the first
// error: a number too large for a double is reported by nlohmann without one.
class PositionedParser {
 public:
  // The builder writes into out while parsing, so a failed parse can leave out half filled;
  // ReadJson clears it.
  explicit PositionedParser(Json& out) : dom_(out, false) {}
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  template <typename Exception>
  bool parse_error(std::size_t byte, const std::string& /*token*/, const Exception& e) {
    // The error is kept here and not handed on to dom_. Returning false stops the parse, so
    // nothing later overwrites it.
    error_byte = byte;
    error = e.what();
    return false;
  }

  std::size_t error_byte = 0;
  std::string error;

 private:
  // This type is in nlohmann's detail namespace, outside the library's public interface, so check
  // this class when the library is updated.
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
};

// Where the text first nests arrays and objects more than `max_depth` deep,
// if it does. Checked before parsing: copying, comparing or printing a value
// recurses once per level, so a value 50,000 deep would overflow the stack.
std::optional<std::size_t> FirstTooDeep(const std::string& text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

std::string TooDeepText() {
  return "values nest more than " + std::to_string(Content::kMaxJsonDepth) + " deep";
}

// A path that stays inside the folder it is read from: relative, with no
// ".." and no empty or "." part, so a build list cannot make the game read
// a file elsewhere on the machine.
bool IsPlainRelativePath(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

// Lists a parent before its children. The pointers go into the tree itself, so no children vector
// may grow or move while the list is in use.
void CollectDescs(const ObjectDesc& d, std::vector<const ObjectDesc*>& out) {
  out.push_back(&d);
  for (const auto& child : d.children) CollectDescs(child, out);
}

}  // namespace

// --- Loading --------------------------------------------------------------------

bool Content::ReadJson(const std::filesystem::path& path, const std::string& shown, Json& out,
                       std::vector<std::string>& errors) {
  std::string text;
  std::string why;
  if (!ReadWholeFile(path, text, &why)) {
    errors.push_back(shown + ": cannot be read (" + why + ")");
    return false;
  }
  if (const auto deep = FirstTooDeep(text, kMaxJsonDepth)) {
    errors.push_back(shown + ": " + LineColumn(text, *deep) + ": " + TooDeepText());
    return false;
  }
  PositionedParser parser(out);
  if (Json::sax_parse(text, &parser)) return true;
  std::string what = parser.error;
  // Drop nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: "
  // or "[json.exception.out_of_range.406] ".
  const auto parse_error = what.find("parse error");
  const auto colon = parse_error != std::string::npos ? what.find(": ", parse_error) : what.find("] ");
  if (colon != std::string::npos) what = what.substr(colon + 2);
  const std::size_t byte = parser.error_byte > 0 ? parser.error_byte - 1 : 0;
  errors.push_back(shown + ": " + LineColumn(text, byte) + ": " + what);
  out = Json();
  return false;
}

// The scene files of scenes/build.json, in build order (index 0 first).
std::vector<std::string> Content::ReadBuildList(const std::filesystem::path& folder, const std::string& shown,
                                                std::vector<std::string>& errors) {
  std::vector<std::string> build;
  std::error_code ec;
  const auto build_file = folder / "scenes" / "build.json";
  if (std::filesystem::exists(build_file, ec)) {
    Json j;
    if (ReadJson(build_file, shown + "/scenes/build.json", j, errors)) {
      if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        errors.push_back(shown + "/scenes/build.json: /scenes: expected a list of scene files");
      } else if (j["scenes"].empty()) {
        errors.push_back(shown +
                         "/scenes/build.json: /scenes: the build list names no scene (the game "
                         "starts with the first)");
      } else {
        for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
          const auto& s = j["scenes"][i];
          if (!s.is_string()) {
            errors.push_back(shown + "/scenes/build.json: /scenes/" + std::to_string(i) +
                             ": expected a scene file name");
            continue;
          }
          const std::string name = s.get<std::string>();
          if (!IsPlainRelativePath(name)) {
            errors.push_back(shown + "/scenes/build.json: /scenes/" + std::to_string(i) + ": \"" +
                             ShownWord(name) + "\" leaves the scenes folder (name a file inside it)");
            continue;
          }
          build.push_back(name);
        }
      }
    }
  } else {
    errors.push_back(shown + "/scenes/build.json: missing (the build list of scenes)");
  }
  return build;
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
    return shown + "/" + p.lexically_relative(folder).generic_string();
  };

  // Texts first: level texts are plain files that scenes name.
  // A text is named by its path below the content folder ("levels/dynamic.txt").
  for (const std::string dir : {"levels", "text"}) {
    for (auto& f : ReadTextFiles(folder / dir, shown + "/" + dir, ".txt", errors)) {
      AddText(f.file.substr(shown.size() + 1), std::move(f.text), f.file);
    }
  }
  // A missing asset folder is one error: the names that templates and
  // scenes give of its pictures or sounds would each be another.
  bool folders_missing = false;
  for (const auto& [sub, loader] : asset_loaders) {
    if (!std::filesystem::is_directory(folder / sub, ec)) {
      errors.push_back(shown + "/" + sub + ": missing (the folder of the " + sub +
                       " that templates and scenes name)");
      folders_missing = true;
    }
  }
  if (folders_missing) return false;
  for (const auto& [sub, loader] : asset_loaders) loader(folder / sub, shown + "/" + sub, *this, errors);

  // Without the layer names every object that names a layer would be an
  // error of its own; they are counted into the one error about the file.
  physics_missing_ = std::filesystem::symlink_status(folder / "physics.json", ec).type() ==
                     std::filesystem::file_type::not_found;
  if (!physics_missing_) {
    Json physics;
    if (ReadJson(folder / "physics.json", shown + "/physics.json", physics, errors)) {
      ReadPhysics(physics, shown + "/physics.json", errors);
    } else {
      physics_missing_ = true;
      physics_reported_ = true;
    }
  }

  std::vector<PendingFile> files;
  for (const auto& p : SortedFiles(folder / "templates", ".json", shown + "/templates", &errors)) {
    Json j;
    if (ReadJson(p, shown_of(p), j, errors)) files.push_back({shown_of(p), std::move(j), false});
  }
  const std::vector<std::string> build = ReadBuildList(folder, shown, errors);
  for (const auto& name : build) {
    const auto p = folder / "scenes" / name;
    Json j;
    if (ReadJson(p, shown + "/scenes/" + name, j, errors)) {
      files.push_back({shown + "/scenes/" + name, std::move(j), true});
    }
  }
  CompilePending(files, errors);
  if (physics_missing_ && !physics_reported_ && unknown_layers_ > 0) {
    errors.push_back(shown + "/physics.json: missing (the physics layers that objects name)");
  }
  physics_missing_ = false;
  physics_reported_ = false;
  unknown_layers_ = 0;
  return errors.size() == errors_before;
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
  if (const auto deep = FirstTooDeep(text, kMaxJsonDepth)) {
    errors.push_back(file + ": " + LineColumn(text, *deep) + ": " + TooDeepText());
    return false;
  }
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
  // Each Unit points into files, so that vector must not be resized or destroyed until both passes
  // are done.
  std::vector<Unit> units = TakeUnits(files, errors);
  for (auto& u : units) ReadStructure(u, errors);
  for (auto& u : units) CompileValues(u, errors);
  // Nothing is rolled back: after a false result, templates and scenes taken from the batch are
  // still registered.
  return errors.size() == before;
}

// Each file becomes a scene (added to the build list in order) or a
// template, once it has a name; the trees are read afterwards.
std::vector<Content::Unit> Content::TakeUnits(std::vector<PendingFile>& files,
                                              std::vector<std::string>& errors) {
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
      if (const auto same = std::find_if(scenes_.begin(), scenes_.end(),
                                         [&](const auto& other) { return other->name == scene->name; });
          same != scenes_.end()) {
        // Scenes are loaded by name too; the second could never be.
        errors.push_back(f.file + ": /name: a scene named \"" + ShownWord(scene->name) +
                         "\" already exists in " + (*same)->file);
        continue;
      }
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
  return units;
}

// Pass 1: structure and names.
void Content::ReadStructure(Unit& u, std::vector<std::string>& errors) {
  // A unit has either tmpl or scene set, never both; TakeUnits fills in one and leaves the other
  // null.
  if (u.tmpl) {
    ParseObject(u.file->json, u.file->file, "", u.tmpl->root, errors, false);
    return;
  }
  const auto& objects = u.file->json["objects"];
  // Sized once, before parsing, so object i of the JSON is always element i here. CompileValues
  // depends on that pairing and on the elements staying where they are.
  u.scene->objects.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    ParseObject(objects[i], u.file->file, "/objects/" + std::to_string(i), u.scene->objects[i], errors, true);
  }
}

// Pass 2: values. References by name may point at any object of the same
// template, or of the same scene.
void Content::CompileValues(Unit& u, std::vector<std::string>& errors) {
  std::vector<const ObjectDesc*> reachable;
  if (u.tmpl) {
    CollectDescs(u.tmpl->root, reachable);
    CompileContext ctx{*this, registry_, reachable};
    CompileObject(u.file->json, u.file->file, "", u.tmpl->root, ctx, errors);
    return;
  }
  for (const auto& o : u.scene->objects) CollectDescs(o, reachable);
  CompileContext ctx{*this, registry_, reachable};
  const auto& objects = u.file->json["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i) {
    CompileObject(objects[i], u.file->file, "/objects/" + std::to_string(i), u.scene->objects[i], ctx,
                  errors);
  }
}

// --- Checks ---------------------------------------------------------------------

void Content::ForEachComponentOf(const std::string& cls, const ComponentVisit& visit) const {
  std::function<void(const std::string&, const ObjectDesc&)> walk = [&](const std::string& file,
                                                                        const ObjectDesc& object) {
    for (const CompDesc& c : object.components) {
      if (c.cls && c.cls->name == cls) visit(file, object, c);
    }
    for (const ObjectDesc& child : object.children) walk(file, child);
  };
  for (const auto& [name, t] : templates_) walk(t->file, t->root);
  for (const auto& scene : scenes_) {
    for (const ObjectDesc& object : scene->objects) walk(scene->file, object);
  }
}

StoredValue Content::FieldValue(const CompDesc& component, const std::string& field) {
  const FieldInfo* info = component.cls ? component.cls->FindField(field) : nullptr;
  if (!info || !info->dump) return StoredValue();
  // A component of its own, on no object, with the compiled values: the
  // fields that name other objects find none and stay empty.
  std::unique_ptr<Component> probe = component.cls->create();
  InstanceContext no_objects;
  for (const auto& set : component.setters) set(*probe, no_objects);
  Json value;
  info->Dump(*probe, ValueWriter(value));
  return StoredValue(ValueView(value));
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
  KESTRIN_ASSERT(!background_,
                 "AddSprite after MakeAssetsInBackground: its thread may hold the one replaced");
  sprite.texture_id = next_texture_id_++;
  auto& slot = sprites_[sprite.name];
  slot = std::make_unique<Sprite>(std::move(sprite));
  return *slot;
}
AudioClip& Content::AddClip(AudioClip clip) {
  KESTRIN_ASSERT(!background_, "AddClip after MakeAssetsInBackground: its thread may hold the one replaced");
  auto& slot = clips_[clip.name];
  slot = std::make_unique<AudioClip>(std::move(clip));
  return *slot;
}
void Content::MakeAssetsInBackground() {
  if (background_) return;
  std::vector<const Sprite*> sprites;
  for (const auto& [name, sprite] : sprites_) sprites.push_back(sprite.get());
  std::vector<const AudioClip*> clips;
  for (const auto& [name, clip] : clips_) clips.push_back(clip.get());
  background_ = std::make_unique<BackgroundMaker>(std::move(sprites), std::move(clips));
}
TextAsset& Content::AddText(const std::string& name, std::string text, std::string file) {
  auto& slot = texts_[name];
  slot = std::make_unique<TextAsset>(TextAsset{name, std::move(text), std::move(file)});
  return *slot;
}

}  // namespace kestrin
