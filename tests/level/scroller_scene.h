/*
 * Builds a whole level in memory and drives it frame by frame, so a test can feed in level texts
 * and read back what the scroller did with them. The constructor fills the content with the texts,
 * stub sprites, silent clips, one template and the scene, then loads that scene into the world. A
 * test then alternates Step, which advances the world and yields the new log lines, with
 * TakePlaced, which collects and removes the markers placed so far. The log and the kept audio
 * events are static state shared with other tests, so the destructor clears the one and switches
 * off the other.
 */
#pragma once
// A level scene reduced to the scroller and its partners: an aggression
// controller, one spawner of each role, the map scroller with its loader,
// audio source and two map renderers, and the four level texts a test gives.
// The pinpoint spawner places "Marker" objects; a marker's x offset from the
// spawner, in hundredths, tells which entry it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_components.h"
#include "level/map_scroller.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/core/world.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin::testing {

// The defaults hold an area header and no entries, so a test sets only the texts it is about and
// the other spawners get nothing to place.
struct LevelTexts {
  std::string dynamic = "area_1";
  std::string static_top = "area_1";
  std::string static_bottom = "area_1";
  std::string pinpoint = "area_1";
};

class ScrollerScene {
 public:
  explicit ScrollerScene(const LevelTexts& texts, float scroll_speed = 0.01f) : content(registry) {
    RegisterPlatformComponents(registry);
    RegisterGameComponents(registry);
    Log::SetEcho(false);
    Log::Clear();
    AudioSource::SetKeep(true);  // these tests read what was played
    content.AddText("levels/dynamic.txt", texts.dynamic);
    content.AddText("levels/static_top.txt", texts.static_top);
    content.AddText("levels/static_bottom.txt", texts.static_bottom);
    content.AddText("levels/pinpoint.txt", texts.pinpoint);
    // The list starts with null so that an area's number is its index: map1 sits at 1 and map16 at
    // 16.
    std::string sprites = "[null";
    for (int area = 1; area <= 16; ++area) {
      Sprite s;
      s.name = "map" + std::to_string(area);
      s.width = s.height = 1;
      s.SetPixels({0xffffffffu});
      content.AddSprite(s);
      sprites += ", \"" + s.name + "\"";
    }
    sprites += "]";
    for (const char* name : {"intro", "music"}) {
      AudioClip c;
      c.name = name;
      c.SetSamples(std::vector<std::int16_t>(44100, 0));
      content.AddClip(c);
    }
    std::vector<std::string> errors;
    content.AddTemplateJson(
        R"({"name": "Marker", "components": {"ObjectIdentifier": {"enemy_type": "brumel"}}})",
        "templates/marker.json", errors);
    // Only the pinpoint spawner has a bank; the other three have none and an interval of 1000, far
    // longer than the 1/60 steps a test runs. The speed goes through std::to_string, which writes
    // six decimals: 0.01 becomes 0.010000, and digits beyond a millionth are lost.
    const std::string scene = R"({"name": "Level", "objects": [
      {"name": "Menu", "components": {"MenuController": {}}},
      {"name": "Aggression", "components": {"AggressionController": {}}},
      {"name": "Dynamic", "components": {"AIUtility": {}, "DynamicSpawner": {"spawner_type": "dynamic", "interval_between_spawn": 1000}}},
      {"name": "StaticTop", "components": {"AIUtility": {}, "DynamicSpawner": {"spawner_type": "static_top", "interval_between_spawn": 1000}}},
      {"name": "StaticBottom", "components": {"AIUtility": {}, "DynamicSpawner": {"spawner_type": "static_bottom", "interval_between_spawn": 1000}}},
      {"name": "Pinpoint", "components": {"AIUtility": {}, "DynamicSpawner": {"spawner_type": "pinpoint", "enemy_prefab_banks": ["Marker"]}}},
      {"name": "Map", "components": {
        "AIUtility": {},
        "LevelLoader": {},
        "AudioSource": {"clip": "music"},
        "MapScroller": {"intro_clip": "intro", "map_sprites": )" +
                              sprites + R"(,
          "scroll_speed": )" + std::to_string(scroll_speed) +
                              R"(,
          "level_descriptor_dynamic_spawner_text": "levels/dynamic.txt",
          "level_descriptor_static_top_spawner_text": "levels/static_top.txt",
          "level_descriptor_static_bottom_spawner_text": "levels/static_bottom.txt",
          "level_descriptor_pinpoint_text": "levels/pinpoint.txt"}},
       "children": [
         {"name": "MapA", "components": {"SpriteRenderer": {}}},
         {"name": "MapB", "components": {"SpriteRenderer": {}}}]}
    ]})";
    content.AddSceneJson(scene, "scenes/level.json", errors);
    // A constructor can't use ASSERT, so a content error is recorded here and the scene is still
    // loaded.
    EXPECT_EQ(errors, std::vector<std::string>{});
    world.set_content(&content);
    world.set_scene_provider(&content);
    world.LoadSceneNow(0);
    // Borrowed pointers: the objects belong to the world.
    scroller = world.FindObjectOfType<MapScroller>();
    for (DynamicSpawner* s : world.FindObjectsOfType<DynamicSpawner>()) spawners.push_back(s);
  }
  ~ScrollerScene() {
    Log::Clear();
    AudioSource::SetKeep(false);
  }

  DynamicSpawner* Spawner(const std::string& name) const {
    GameObject* o = world.Find(name);
    return o ? o->GetComponent<DynamicSpawner>() : nullptr;
  }
  // Index 0 gives MapA and any other value MapB.
  SpriteRenderer* Renderer(int index) const {
    return world.Find(index == 0 ? "MapA" : "MapB")->GetComponent<SpriteRenderer>();
  }
  // The distance scrolled.
  float distance() const { return -scroller->position().y; }

  // Runs one frame; returns the log lines it wrote.
  std::vector<std::string> Step() {
    // The log only has to grow during the frame: with 3 lines before and 5 after, the last 2 are
    // returned, as copies that outlive a later Log::Clear.
    const std::size_t before = Log::Lines().size();
    world.Frame(1.0f / 60.0f);
    return {Log::Lines().begin() + static_cast<std::ptrdiff_t>(before), Log::Lines().end()};
  }

  // The entries placed since the last call, as the markers' x offsets in
  // hundredths; the markers are removed.
  std::vector<int> TakePlaced() {
    std::vector<int> placed;
    for (const auto& o : world.objects()) {
      // Skipping markers already marked for destruction keeps a second call without a Step between
      // from reporting an entry twice.
      if (o->name() != "Marker(Clone)" || o->destroy_requested()) continue;
      // Rounding absorbs float error: a product of 6.9999 gives 7, where truncation would give 6.
      placed.push_back(MapScroller::RoundHalfEven(o->position().x * 100.0f));
      world.Destroy(o.get());
    }
    return placed;
  }

  // The order matters: content is constructed from the registry, and the world holds a pointer to
  // the content. Members are destroyed in reverse, so the world goes first.
  ComponentRegistry registry;
  Content content;
  World world;
  MapScroller* scroller = nullptr;
  std::vector<DynamicSpawner*> spawners;
};

}  // namespace kestrin::testing
