/*
 * Builds a world by hand, from inline templates instead of the shipped content, so each test
 * controls exactly what meets what. A test places objects with Spawn or fires them from a
 * Launcher, advances time with Steps, then reads the result from object counts, life counts, log
 * lines and destruction records. Instances are looked up as "Name(Clone)", not by the template's
 * bare name. The log, the audio keep switch and the probe's records are shared by the whole
 * process, so the fixture sets them up on entry and resets them on exit.
 */
#pragma once
// A small battlefield for the weapon and target tests: two lives trackers,
// templates for the player's gun shot, bomb and burst, targets of every
// kind, and a probe that records each scoring object's credit at the moment
// it is destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/mass_driver.h"
#include "enemies/ai_utility.h"
#include "flow/life_controller.h"
#include "flow/score_adder.h"
#include "game_components.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/camera.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/core/world.h"

namespace kestrin::testing {

using Owner = LifeController::Owner;

// What a scoring object's ScoreAdder held when its destruction hooks ran.
struct Destruction {
  std::string object;
  bool by_player;
  Owner destructor;
  Vec3 position;
};

class DestructionProbe : public Component {
 public:
  // Static, because the records must outlive the objects and components that write them.
  static std::vector<Destruction>& Records() {
    static std::vector<Destruction> records;
    return records;
  }
  // Takes no settings, which is why the templates give this component an empty body.
  static void Bind(Binding<DestructionProbe>&) {}

 protected:
  // Copies the values out, since the object and its ScoreAdder are about to go. Without a
  // ScoreAdder the record says not by the player and p1, so p1 alone proves no credit; read it
  // together with by_player.
  void OnDestroy() override {
    const ScoreAdder* sa = GetComponent<ScoreAdder>();
    Records().push_back({game_object().name(), sa && sa->is_destroyed_by_player,
                         sa ? sa->destructor : Owner::p1, game_object().position()});
  }
};

inline constexpr const char* kCombatTemplates[] = {
    // Templates named by others come first.
    R"({"name": "Boom"})",
    R"({"name": "CraftBoom"})",
    R"({"name": "Crater"})",
    R"({"name": "Bonus"})",
    R"({"name": "Burst", "components": {"ExplosionPhysics": {"explosion_duration": 0.5},
        "AIUtility": {}, "CircleArea": {"radius": 1.5}}})",
    R"({"name": "Shot", "components": {"MassDriver": {}, "GunObject": {}, "AIUtility": {},
        "BoxArea": {"size": [0.2, 0.4]}, "AudioSource": {"clip": "gatling"}, "PlayBulletAudio": {}}})",
    R"({"name": "Bomb", "tag": "bomb_missle", "components": {"MassDriver": {}, "AIUtility": {},
        "ExplosionMaker": {"explosion_prefab": "Burst"}, "BoxArea": {"size": [0.3, 0.3]}}})",
    R"({"name": "Craft", "tag": "Player", "components": {
        "PlayerController": {"owner": "p1", "explosion_prefab": "CraftBoom"},
        "BoxArea": {"size": [1, 1]}}})",
    R"({"name": "AirTarget", "components": {"GunnableObject": {"explosion_prefab": "Boom"},
        "ScoreAdder": {"score": 10}, "BoxArea": {"size": [1, 1]}, "DestructionProbe": {}}})",
    R"({"name": "Absorber", "components": {"GunAbsorber": {}, "AudioSource": {"clip": "clank"},
        "BoxArea": {"size": [1, 1]}}})",
    R"({"name": "Shredder", "tag": "shredder", "components": {"BoxArea": {"size": [1, 1]}}})",
    R"({"name": "Rock", "components": {"BoxArea": {"size": [1, 1]}}})",
    R"({"name": "GroundTarget", "components": {
        "BombableObject": {"explosion_prefab": "Boom", "crater_prefab": "Crater"},
        "ScoreAdder": {"score": 20}, "BoxArea": {"size": [0.5, 0.5]}, "DestructionProbe": {}}})",
    R"({"name": "HiddenTarget", "components": {
        "BombableObject": {}, "InvisibleRespawn": {"Respawn": "Bonus", "highlight_reticule": true},
        "ScoreAdder": {}, "BoxArea": {"size": [0.5, 0.5]}}})",
};

class CombatTest : public ::testing::Test {
 protected:
  // Order matters: component types are registered and the clips added before the templates that
  // name them are parsed.
  CombatTest() : content(registry) {
    RegisterPlatformComponents(registry);
    RegisterGameComponents(registry);
    registry.Register<DestructionProbe>("DestructionProbe");
    world.set_content(&content);
    Log::SetEcho(false);
    Log::Clear();
    AudioSource::SetKeep(true);  // these tests read what was played
    DestructionProbe::Records().clear();
    for (const char* name : {"gatling", "clank"}) {
      AudioClip clip;
      clip.name = name;
      // Silence is enough: the tests look at which clip was played, not at its samples.
      clip.SetSamples(std::vector<std::int16_t>(4410, 0));
      content.AddClip(clip);
    }
    for (const char* json : kCombatTemplates) AddTemplate(json);

    GameObject* camera = world.CreateObject("Main Camera");
    camera->set_tag("MainCamera");
    camera->set_position({0.0f, 0.0f, -10.0f});
    camera->AddComponent<Camera>()->orthographic_size = 8.0f;
    lives_p1 = AddLives("LifeTrackerP1", Owner::p1);
    lives_p2 = AddLives("LifeTrackerP2", Owner::p2);
  }
  ~CombatTest() override {
    Log::Clear();
    AudioSource::SetKeep(false);
    DestructionProbe::Records().clear();
  }

  void AddTemplate(const std::string& json) {
    std::vector<std::string> errors;
    content.AddTemplateJson(json, "templates/combat_test.json", errors);
    // In a helper, a fatal assertion leaves only this function. The constructor goes on with the
    // next template, so one bad template is reported without hiding errors in later ones.
    ASSERT_EQ(errors, std::vector<std::string>{});
  }
  LifeController* AddLives(const std::string& name, Owner owner) {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<AIUtility>();
    auto* lives = o->AddComponent<LifeController>();
    lives->owner = owner;
    // Three lives under a limit of five leave room to see a change in either direction; one death
    // shows as 2.
    lives->starting_life_count = 3;
    lives->life_limit = 5;
    return lives;
  }
  GameObject* Spawn(const std::string& name, Vec3 position) {
    GameObject* o = content.Instantiate(world, name, position);
    // Not fatal, since the fatal form cannot be used in a function that returns a value. After a
    // failure the caller still receives null.
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  // A launch point of the given player's craft, firing `prefab`.
  AIUtility* Launcher(const std::string& prefab, Owner owner) {
    GameObject* o = world.CreateObject("Launcher");
    auto* launcher = o->AddComponent<AIUtility>();
    launcher->projectile_prefab = content.FindTemplate(prefab);
    launcher->owner = owner;
    return launcher;
  }

  void Steps(int n) {
    // A fixed step makes times exact in frames: 30 steps are half a second, whatever the speed of
    // the machine.
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  // Live objects of that name (not about to be removed).
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : world.objects()) {
      if (o->name() == name && !o->destroy_requested()) ++n;
    }
    return n;
  }
  // Returns the first match in the world's order, or null. Where several objects share a name, use
  // Count or walk the objects instead.
  GameObject* FindLive(const std::string& name) const {
    for (const auto& o : world.objects()) {
      if (o->name() == name && !o->destroy_requested()) return o.get();
    }
    return nullptr;
  }
  static int CountLines(const std::string& line) {
    int n = 0;
    // Compares whole lines, so a longer line that merely contains the text is not counted.
    for (const std::string& l : Log::Lines()) n += l == line ? 1 : 0;
    return n;
  }
  // Gives the first record of that name. The pointer goes into a growing vector, so read it before
  // further steps can add records.
  static const Destruction* Record(const std::string& object) {
    for (const Destruction& d : DestructionProbe::Records()) {
      if (d.object == object) return &d;
    }
    return nullptr;
  }

  // Declaration order is a rule here: the content is built on the registry and the world points to
  // the content, so the world must be destroyed first.
  ComponentRegistry registry;
  Content content;
  World world;
  LifeController* lives_p1 = nullptr;
  LifeController* lives_p2 = nullptr;
};

}  // namespace kestrin::testing
