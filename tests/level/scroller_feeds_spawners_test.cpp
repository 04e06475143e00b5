// The map scroller and the timed spawners within one frame: the map moves
// and hands out the segment's list first, then the spawners count down on
// it, whatever the order of the objects in the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_components.h"
#include "level/map_scroller.h"
#include "platform/app/platform_components.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin {
namespace {

// A spawner that attempts every frame, listed before or after the scroller.
// Segment 1 hands it pellun, segment 2 vessik.
std::string Scene(bool spawner_first) {
  const std::string spawner = R"({"name": "Dynamic", "components": {"AIUtility": {},
      "DynamicSpawner": {"spawner_type": "dynamic", "interval_between_spawn": 0.001,
                         "enemy_prefab_banks": ["Pel", "Ves"]}}})";
  const std::string scroller = R"({"name": "Map", "components": {"AIUtility": {},
      "LevelLoader": {}, "MapScroller": {"scroll_speed": 0.01,
        "level_descriptor_dynamic_spawner_text": "levels/dynamic.txt"}}})";
  return R"({"name": "Level", "objects": [
      {"name": "Menu", "components": {"MenuController": {}}},
      {"name": "Aggression", "components": {"AggressionController": {}}}, )" +
         (spawner_first ? spawner + ", " + scroller : scroller + ", " + spawner) + "]}";
}

class ScrollerFeedsSpawnersTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScrollerFeedsSpawnersTest, SpawnersDrawFromTheListOfTheFrameTheMapReachesIt) {
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  RegisterGameComponents(registry);
  Content content(registry);
  Log::SetEcho(false);
  content.AddText("levels/dynamic.txt", "area_1\n1: pellun\n2: vessik\n");
  std::vector<std::string> errors;
  content.AddTemplateJson(R"({"name": "Pel", "components": {"ObjectIdentifier": {"enemy_type": "pellun"}}})",
                          "templates/pel.json", errors);
  content.AddTemplateJson(R"({"name": "Ves", "components": {"ObjectIdentifier": {"enemy_type": "vessik"}}})",
                          "templates/ves.json", errors);
  content.AddSceneJson(Scene(GetParam()), "scenes/level.json", errors);
  ASSERT_EQ(errors, std::vector<std::string>{});
  World world;
  world.set_content(&content);
  world.set_scene_provider(&content);
  world.LoadSceneNow(0);
  GameObject* map = world.Find("Map");

  auto count = [&](const std::string& name) {
    int n = 0;
    for (const auto& o : world.objects()) n += o->name() == name ? 1 : 0;
    return n;
  };
  // Up to the frame that reaches segment 2, only pellun; in that frame the
  // first vessik and no new pellun.
  int frames = 0;
  while (-map->position().y < 2.0f && frames < 400) {
    const int pellun_before = count("Pel(Clone)");
    world.Frame();
    ++frames;
    if (-map->position().y < 2.0f) {
      EXPECT_EQ(count("Ves(Clone)"), 0) << "frame " << frames;
    } else {
      EXPECT_EQ(count("Ves(Clone)"), 1) << "the frame the map reaches segment 2";
      EXPECT_EQ(count("Pel(Clone)"), pellun_before);
    }
  }
  EXPECT_GT(count("Pel(Clone)"), 0);
  Log::Clear();
}

INSTANTIATE_TEST_SUITE_P(SceneOrder, ScrollerFeedsSpawnersTest, ::testing::Values(true, false),
                         [](const auto& info) {
                           return std::string(info.param ? "SpawnerListedFirst" : "ScrollerListedFirst");
                         });

}  // namespace
}  // namespace kestrin
