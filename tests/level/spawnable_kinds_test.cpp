// The content check that every kind a level text names can be created by
// the spawner that reads it, reported at the level line.
#include "level/spawnable_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_components.h"
#include "platform/app/platform_components.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "spawning/spawn_struct.h"

namespace kestrin {
namespace {

// Covers both ways a named kind can fail: the scene has no spawner for the text's role, or that
// spawner's banks lack a template for the kind. A kind found in another role's bank doesn't count,
// since pellun passes in the pinpoint text and fails in the dynamic one.
TEST(SpawnableKindsTest, KindsWithoutATemplateInTheirSpawnersBanksAreErrorsAtTheirLine) {
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  RegisterGameComponents(registry);
  Content content(registry);
  Log::SetEcho(false);
  content.AddText("levels/pinpoint.txt",
                  "area_1\n"
                  "0,1: pellun\n"               // in the pinpoint bank
                  "0,2: vessik, randomize_x\n"  // not in it; the directive is no kind
                  "area_3\n"
                  "\n"
                  "0,250: vessik\n");
  // The template for pellun is only in the pinpoint bank, and the word after the comma must not be
  // reported as a kind.
  content.AddText("levels/dynamic.txt", "area_1\n1: pellun, clear\n");
  std::vector<std::string> errors;
  content.AddTemplateJson(R"({"name": "Pel", "components": {"ObjectIdentifier": {"enemy_type": "pellun"}}})",
                          "templates/pel.json", errors);
  content.AddSceneJson(R"({"name": "Level", "objects": [
      {"name": "Pinpoint", "components": {"AIUtility": {},
        "DynamicSpawner": {"spawner_type": "pinpoint", "enemy_prefab_banks": ["Pel"]}}},
      {"name": "Map", "components": {"AIUtility": {}, "LevelLoader": {}, "MapScroller": {
        "level_descriptor_dynamic_spawner_text": "levels/dynamic.txt",
        "level_descriptor_pinpoint_text": "levels/pinpoint.txt"}}}]})",
                       "scenes/level.json", errors);
  // The validator appends to this same vector, so it has to be empty here for the comparison below
  // to show the validator's messages alone.
  ASSERT_EQ(errors, std::vector<std::string>{});

  ValidateSpawnableKinds(content, errors);
  // Vectors compare element by element, so the order is checked too: the dynamic text's error
  // comes before those of the pinpoint text, although the pinpoint text was added first.
  const std::vector<std::string> expected = {
      "content/levels/dynamic.txt:2: area 1: \"pellun\" cannot be created in scene Level: the "
      "scene has no dynamic spawner",
      "content/levels/pinpoint.txt:3: area 1: \"vessik\" cannot be created in scene Level: no "
      "template in the banks of the pinpoint spawner",
      "content/levels/pinpoint.txt:6: area 3: \"vessik\" cannot be created in scene Level: no "
      "template in the banks of the pinpoint spawner",
  };
  EXPECT_EQ(errors, expected);
  Log::Clear();
}

// Looks at the kinds themselves rather than the entries of a text: the only text names just
// pellun, yet the two kinds left out must be reported.
TEST(SpawnableKindsTest, ALevelSceneWithoutATemplateForSomeKindIsAnErrorForEachMissingKind) {
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  RegisterGameComponents(registry);
  Content content(registry);
  Log::SetEcho(false);
  content.AddText("levels/pinpoint.txt", "0,1: pellun");
  std::vector<std::string> errors;
  // Templates for every kind but the askel and the merrik orbel, spread over
  // two spawners of different roles; one template names no kind at all.
  std::string pinpoint_bank = "\"Nothing\"";
  // Starts empty, unlike the pinpoint bank, which is why the separator below depends on whether
  // the bank has an entry yet.
  std::string dynamic_bank;
  content.AddTemplateJson(R"({"name": "Nothing"})", "templates/nothing.json", errors);
  // Walks the enum values from pellun to secret_life_up, both included, so a kind added between
  // them gets a template here without a change to the test.
  for (int k = SpawnStruct::pellun; k <= SpawnStruct::secret_life_up; ++k) {
    const std::string kind = EnemyTypeName(static_cast<SpawnStruct::EnemyType>(k));
    if (kind == "askel" || kind == "merrik_orbel") continue;
    content.AddTemplateJson(R"({"name": "T_)" + kind +
                                R"(", "components": {"ObjectIdentifier": {"enemy_type": ")" + kind +
                                R"("}}})",
                            "templates/" + kind + ".json", errors);
    // Odd values go to the pinpoint bank and even ones to the dynamic bank, so neither spawner
    // covers the kinds alone and the check passes only if it joins the banks of the scene's
    // spawners.
    std::string& bank = k % 2 ? pinpoint_bank : dynamic_bank;
    // The first name in an empty bank is written bare and later ones get a comma before them,
    // which keeps the JSON array valid.
    bank += (bank.empty() ? "\"T_" : ", \"T_") + kind + "\"";
  }
  // The same spawners go into both scenes below, so the scenes differ only in the map object.
  const std::string spawners = R"(
      {"name": "Pinpoint", "components": {"AIUtility": {},
        "DynamicSpawner": {"spawner_type": "pinpoint", "enemy_prefab_banks": [)" +
                               pinpoint_bank + R"(]}}},
      {"name": "Dynamic", "components": {"AIUtility": {},
        "DynamicSpawner": {"spawner_type": "dynamic", "enemy_prefab_banks": [)" +
                               dynamic_bank + R"(]}}})";
  content.AddSceneJson(R"({"name": "Level", "objects": [)" + spawners + R"(,
      {"name": "Map", "components": {"AIUtility": {}, "LevelLoader": {}, "MapScroller": {
        "level_descriptor_pinpoint_text": "levels/pinpoint.txt"}}}]})",
                       "scenes/level.json", errors);
  // A scene without a map scroller is no level: its spawners are not checked.
  content.AddSceneJson(R"({"name": "Range", "objects": [)" + spawners + "]}", "scenes/range.json", errors);
  ASSERT_EQ(errors, std::vector<std::string>{});

  ValidateEveryKindHasATemplate(content, errors);
  // One message for each omitted kind, and both name scene Level; a message for scene Range, whose
  // banks have the same gaps, would make the comparison fail.
  const std::vector<std::string> expected = {
      "scene Level: \"merrik_orbel\" has no template in the banks of its spawners, so its level can never "
      "place it",
      "scene Level: \"askel\" has no template in the banks of its spawners, so its level can never place it",
  };
  EXPECT_EQ(errors, expected);
  Log::Clear();
}

}  // namespace
}  // namespace kestrin
