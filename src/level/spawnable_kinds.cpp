/*
 * Compares the kinds that level texts name with the templates the spawners of a built scene hold,
 * and appends one readable line to the caller's error list for each gap. Both public checks run
 * through ForEachScene, which loads the scenes one at a time and hands each world to a callback.
 * One callback passes a scroller's texts to CheckText with the role that reads them; the other
 * ignores the texts and tests a range of the enum against all banks pooled.
 */
#include "level/spawnable_kinds.h"

#include <set>
#include <utility>

#include "combat/object_identifier.h"
#include "level/level_loader.h"
#include "level/map_scroller.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin {
namespace {

using S = SpawnStruct;
using Role = DynamicSpawner::SpawnerType;

// Pools the banks of every spawner with this role first, so a kind held by any one of them passes,
// then walks the mentions the parser found in the text.
void CheckText(World& world, const std::string& scene, Role role, const TextAsset& text,
               std::vector<std::string>& errors) {
  std::set<S::EnemyType> creatable;
  // Kept apart from an empty set, so that the error can tell a missing spawner from one whose
  // banks lack the kind.
  bool has_spawner = false;
  for (DynamicSpawner* s : world.FindObjectsOfType<DynamicSpawner>()) {
    if (s->spawner_type != role) continue;
    has_spawner = true;
    for (const Template* t : s->enemy_prefab_banks) {
      if (!t) continue;
      if (const auto kind = ObjectIdentifier::KindOfTemplate(*t)) creatable.insert(*kind);
    }
  }
  const std::string role_name = DynamicSpawner::SpawnerTypeNames()[static_cast<std::size_t>(role)];
  const std::string why = has_spawner ? "no template in the banks of the " + role_name + " spawner"
                                      : "the scene has no " + role_name + " spawner";
  const std::string path = text.shown_file();
  const LevelLoader::ParseResult parsed = LevelLoader::Parse(text.text, role == Role::pinpoint, path);
  std::set<std::pair<int, S::EnemyType>> reported;  // once per line and kind
  for (const auto& m : parsed.mentions) {
    if (!IsSpawnableKind(m.kind) || creatable.count(m.kind) > 0) continue;
    if (!reported.insert({m.line, m.kind}).second) continue;
    errors.push_back(path + ":" + std::to_string(m.line) + ": area " + std::to_string(m.area) + ": \"" +
                     EnemyTypeName(m.kind) + "\" cannot be created in scene " + scene + ": " + why);
  }
}

// Builds each scene of the build list in a scratch world, as the checks
// need the spawners and scrollers with their fields set.
template <class Check>
void ForEachScene(const Content& content, Check check) {
  // Building a scene runs creation hooks, which may log; that is no part of
  // the check's report.
  const bool echo = Log::echo();
  Log::SetEcho(false);
  for (int i = 0; i < content.SceneCount(); ++i) {
    // A new world for each scene keeps one scene's spawners out of the next; pointers into it must
    // not outlive the callback.
    World world;
    world.set_content(&content);
    world.set_scene_provider(const_cast<Content*>(&content));  // building reads the content only
    world.LoadSceneNow(i);
    check(world, content.SceneName(i));
  }
  Log::SetEcho(echo);
}

}  // namespace

void ValidateEveryKindHasATemplate(const Content& content, std::vector<std::string>& errors) {
  ForEachScene(content, [&](World& world, const std::string& scene) {
    // Without this return, a scene with no spawners would report each kind in the range.
    if (world.FindObjectsOfType<MapScroller>().empty()) return;
    std::set<S::EnemyType> creatable;
    for (DynamicSpawner* s : world.FindObjectsOfType<DynamicSpawner>()) {
      for (const Template* t : s->enemy_prefab_banks) {
        if (!t) continue;
        if (const auto kind = ObjectIdentifier::KindOfTemplate(*t)) creatable.insert(*kind);
      }
    }
    // Counts through the enum, so a kind added outside these two ends is not tested.
    for (int k = S::pellun; k <= S::secret_life_up; ++k) {
      const auto kind = static_cast<S::EnemyType>(k);
      if (creatable.count(kind) > 0) continue;
      errors.push_back("scene " + scene + ": \"" + EnemyTypeName(kind) +
                       "\" has no template in the banks of its spawners, so its level can never place it");
    }
  });
}

void ValidateSpawnableKinds(const Content& content, std::vector<std::string>& errors) {
  ForEachScene(content, [&](World& world, const std::string& scene) {
    for (MapScroller* scroller : world.FindObjectsOfType<MapScroller>()) {
      const std::pair<Role, const TextAsset*> texts[] = {
          {Role::dynamic, scroller->level_descriptor_dynamic_spawner_text},
          {Role::static_top, scroller->level_descriptor_static_top_spawner_text},
          {Role::static_bottom, scroller->level_descriptor_static_bottom_spawner_text},
          {Role::pinpoint, scroller->level_descriptor_pinpoint_text},
      };
      for (const auto& [role, text] : texts) {
        if (text) CheckText(world, scene, role, *text, errors);
      }
    }
  });
}

}  // namespace kestrin
