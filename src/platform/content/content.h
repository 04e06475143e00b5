#pragma once
// Content: scenes and templates read from JSON, level texts, and the assets
// (sprites, clips) that loaders for content/art and content/sound produce.
//
// Loading checks everything up front and collects every error it finds, each
// naming the file, the JSON path and what was expected:
//   content/scenes/game.json: /objects/3/components/PellunAI/fire_rate: expected an integer
// Field values are compiled once at load into setters; an instance of a
// template runs them after building its tree, then creation and activation.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/background_maker.h"
#include "platform/content/binding.h"
#include "platform/core/world.h"

namespace kestrin {

class LayerMatrix;

struct CompDesc {
  const ClassInfo* cls = nullptr;
  bool enabled = true;
  std::vector<std::function<void(Component&, InstanceContext&)>> setters;
};

struct ObjectDesc {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  bool has_position = false;
  std::vector<CompDesc> components;
  std::vector<ObjectDesc> children;
  const Template* template_ref = nullptr;  // a placed template instance
};

struct Template {
  std::string name;
  std::string file;
  ObjectDesc root;
};

struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> objects;
};

class Content;
// Reads one content folder (art, sound) into the content; reports errors.
using AssetLoader = std::function<void(const std::filesystem::path& folder, const std::string& shown,
                                       Content& content, std::vector<std::string>& errors)>;

class Content final : public SceneProvider {
 public:
  // The deepest nesting of objects in one template or scene file.
  static constexpr int kMaxObjectDepth = 64;
  // The deepest nesting of JSON arrays and objects in one content file
  // (an object of the deepest tree takes about three levels).
  static constexpr int kMaxJsonDepth = 256;

  explicit Content(const ComponentRegistry& registry) : registry_(registry) {}

  // Loads a content folder; returns false and fills `errors` on any problem.
  // `shown` is how the folder is named in messages (e.g. "content").
  bool Load(const std::filesystem::path& folder, const std::string& shown, std::vector<std::string>& errors,
            const std::vector<std::pair<std::string, AssetLoader>>& asset_loaders = {});

  // Adds a scene or template from JSON text (tests build small fixtures so).
  bool AddTemplateJson(const std::string& text, const std::string& file, std::vector<std::string>& errors);
  bool AddSceneJson(const std::string& text, const std::string& file, std::vector<std::string>& errors);

  GameObject* Instantiate(World& world, const Template& t, Vec3 position, GameObject* parent = nullptr) const;
  GameObject* Instantiate(World& world, const std::string& template_name, Vec3 position) const;

  const Template* FindTemplate(const std::string& name) const;
  const Sprite* FindSprite(const std::string& name) const;
  const AudioClip* FindClip(const std::string& name) const;
  const TextAsset* FindText(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<TextAsset>>& texts() const { return texts_; }
  const std::map<std::string, std::unique_ptr<Template>>& templates() const { return templates_; }
  const std::map<std::string, std::unique_ptr<Sprite>>& sprites() const { return sprites_; }
  const std::map<std::string, std::unique_ptr<AudioClip>>& clips() const { return clips_; }
  Sprite& AddSprite(Sprite sprite);
  AudioClip& AddClip(AudioClip clip);
  TextAsset& AddText(const std::string& name, std::string text, std::string file = {});
  // Starts making every loaded picture and clip ahead of its first use
  // (BackgroundMaker): on a thread of its own, or where there are no
  // threads, one at each MakeNextAsset. For a run with a window and sound.
  // Called once the loading is over: no asset may be added after it.
  void MakeAssetsInBackground();
  // Without threads (the browser build), the host calls this between
  // pictures; elsewhere it does nothing.
  void MakeNextAsset() {
    if (background_) background_->MakeNext();
  }
  const BackgroundMaker* background_maker() const { return background_.get(); }

  int LayerIndex(const std::string& name) const;  // -1 when unknown
  // True (and counted) while loading a folder whose physics.json is missing
  // or unreadable: an unknown layer name is then reported once, for the file.
  bool CountUnknownLayer() const {
    if (physics_missing_) ++unknown_layers_;
    return physics_missing_;
  }
  const std::vector<std::string>& layer_names() const { return layer_names_; }
  void ApplyLayerMatrix(LayerMatrix& physics) const;

  // SceneProvider
  int SceneCount() const override { return static_cast<int>(build_list_.size()); }
  int SceneIndex(const std::string& name) const override;
  std::string SceneName(int index) const override;
  void BuildScene(World& world, int index) override;

  const ComponentRegistry& registry() const { return registry_; }

  // For the checks of --validate: every component of class `cls` in the
  // loaded templates and scenes (with the file and the object it is on),
  // and a compiled field value as --dump shows it (its default when the
  // content does not set it; null when the class has no such field).
  using ComponentVisit =
      std::function<void(const std::string& file, const ObjectDesc& object, const CompDesc& component)>;
  void ForEachComponentOf(const std::string& cls, const ComponentVisit& visit) const;
  static StoredValue FieldValue(const CompDesc& component, const std::string& field);

 private:
  struct PendingFile;  // a file read, waiting to be compiled (content.cpp)
  bool ReadJson(const std::filesystem::path& path, const std::string& shown, Json& out,
                std::vector<std::string>& errors);
  // One template or scene given as text (the fixtures of tests).
  bool AddJson(const std::string& text, const std::string& file, bool is_scene,
               std::vector<std::string>& errors);
  std::vector<std::string> ReadBuildList(const std::filesystem::path& folder, const std::string& shown,
                                         std::vector<std::string>& errors);
  void ReadPhysics(const Json& json, const std::string& file, std::vector<std::string>& errors);
  void ParseObject(const Json& j, const std::string& file, const std::string& path, ObjectDesc& out,
                   std::vector<std::string>& errors, bool allow_template);
  void CompileObject(const Json& j, const std::string& file, const std::string& path, ObjectDesc& desc,
                     CompileContext& ctx, std::vector<std::string>& errors);
  GameObject* BuildTree(World& world, const ObjectDesc& desc, GameObject* parent, InstanceContext& ic,
                        std::vector<std::pair<Component*, const CompDesc*>>& pending) const;
  bool CompilePending(std::vector<PendingFile>& files, std::vector<std::string>& errors);
  // One file being compiled: a template or a scene.
  struct Unit {
    PendingFile* file;
    Template* tmpl = nullptr;
    SceneDesc* scene = nullptr;
  };
  std::vector<Unit> TakeUnits(std::vector<PendingFile>& files, std::vector<std::string>& errors);
  void ReadStructure(Unit& unit, std::vector<std::string>& errors);
  void CompileValues(Unit& unit, std::vector<std::string>& errors);

  const ComponentRegistry& registry_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
  std::vector<std::unique_ptr<SceneDesc>> scenes_;
  std::vector<const SceneDesc*> build_list_;
  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::map<std::string, std::unique_ptr<TextAsset>> texts_;
  std::vector<std::string> layer_names_{"Default"};
  std::vector<std::pair<int, int>> ignored_layers_;
  std::uint32_t next_texture_id_ = 1;
  // While a folder without a usable physics.json loads: layer names are not
  // errors of their own objects but counted into one about the file.
  bool physics_missing_ = false;
  bool physics_reported_ = false;
  mutable int unknown_layers_ = 0;
  // Last, so that its thread is stopped before the assets it makes go.
  std::unique_ptr<BackgroundMaker> background_;
};

// Creates an instance of a template of the world's content at a world
// position; null when the template is null.
GameObject* Instantiate(World& world, const Template* t, Vec3 position, GameObject* parent = nullptr);

// The live scene as JSON (objects, components and their bound fields); the
// JSON library's document, complete where platform/content/json.h is included.
Json DumpWorld(const World& world, const ComponentRegistry& registry);
// The same as JSON text: compact, or indented by `indent` spaces.
std::string DumpWorldText(const World& world, const ComponentRegistry& registry, int indent = -1);
// A hash of everything DumpWorld shows, made without building the JSON:
// two scenes whose dumps differ have different hashes.
std::uint64_t HashWorld(const World& world, const ComponentRegistry& registry);

}  // namespace kestrin
