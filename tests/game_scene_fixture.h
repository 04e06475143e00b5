#pragma once
// A small game scene built in code for the flow, player and enemy tests: the
// registry of every component, content with the templates a test adds, and
// a camera like the game's (at z -10, orthographic size 8: a view of 9 x 16
// units from (-4.5, -8) to (4.5, 8)).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game_components.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/camera.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/core/world.h"

namespace kestrin::testing {

// The game's craft, reduced to what the tests look at.
inline constexpr const char* kCraftTemplate = R"({
  "name": "Player1", "tag": "Player",
  "components": {
    "PlayerController": {"move_up": "UpArrow", "move_down": "DownArrow", "move_left": "LeftArrow",
                         "move_right": "RightArrow", "gatling_reload_time": 0.1,
                         "gatling_projectile_speed": 0.3, "bomb_reload_time": 1.5,
                         "bomb_projectile_speed": 0.25, "move_speed_scaler": 0.5,
                         "on_land_reticule_prefab": "Marker", "explosion_prefab": "Boom",
                         "gatling_audio_clip": "gun", "bomb_audio_clip": "bomb",
                         "life_picked_up_clip": "life"},
    "BoxArea": {"size": [1, 1]},
    "SpriteBlinker": {"state_switch_delay": 0.1},
    "AudioSource": {},
    "AIUtility": {}
  },
  "children": [
    {"name": "Picture", "components": {"SpriteRenderer": {}, "PlayerSprite": {}}},
    {"name": "Gun", "tag": "gatling", "position": [0, 0.5],
     "components": {"AIUtility": {"projectile_prefab": "Bullet"}}},
    {"name": "BombBay", "tag": "bomb", "components": {"AIUtility": {"projectile_prefab": "Bomb"}}},
    {"name": "Reticule", "position": [0, 10], "components": {"ReticuleHighlighter": {}}}
  ]})";

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() : content(registry) {
    RegisterPlatformComponents(registry);
    RegisterGameComponents(registry);
    world.set_content(&content);
    Log::SetEcho(false);
    Log::Clear();
    AudioSource::SetKeep(true);  // these tests read what was played
    for (const char* clip : {"gun", "bomb", "life"}) {
      AudioClip c;
      c.name = clip;
      c.SetSamples(std::vector<std::int16_t>(441, 0));
      content.AddClip(c);
    }
    camera = world.CreateObject("Main Camera");
    camera->set_tag("MainCamera");
    camera->set_position({0.0f, 0.0f, -10.0f});
    camera->AddComponent<Camera>()->orthographic_size = 8.0f;
  }
  ~GameSceneTest() override {
    Log::Clear();
    AudioSource::SetKeep(false);
  }

  void AddTemplate(const std::string& json) {
    std::vector<std::string> errors;
    content.AddTemplateJson(json, "templates/test.json", errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
  }
  // The craft and the plain templates it names.
  void AddCraftTemplates() {
    AddTemplate(R"({"name": "Bullet"})");
    AddTemplate(R"({"name": "Bomb"})");
    AddTemplate(R"({"name": "Marker", "tag": "on_land_reticule"})");
    AddTemplate(R"({"name": "Boom"})");
    AddTemplate(kCraftTemplate);
  }
  const Template* FindTemplate(const std::string& name) const {
    const Template* t = content.FindTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    return t;
  }

  // One frame with the keys `tapped` pressed at its start and let go after it.
  void Step(std::initializer_list<Key> tapped = {}, float dt = 1.0f / 60.0f) {
    world.input().BeginFrame();
    for (Key k : tapped) world.input().Press(k);
    world.Frame(dt);
    for (Key k : tapped) world.input().Release(k);
  }
  void Steps(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Step({}, dt);
  }
  void Release(Key k) { world.input().Release(k); }

  int CountNamed(const std::string& name) const {
    int n = 0;
    for (const auto& o : world.objects()) {
      if (o->name() == name && !o->destroy_requested()) ++n;
    }
    return n;
  }
  int CountSounds(const std::string& clip) const {
    int n = 0;
    for (const AudioEvent& e : AudioSource::Events()) n += e.clip == clip ? 1 : 0;
    return n;
  }

  ComponentRegistry registry;
  Content content;
  World world;
  GameObject* camera = nullptr;
};

}  // namespace kestrin::testing
