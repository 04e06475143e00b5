// The timed spawn controller: records for the switched-on kinds only, the
// intervals, the amounts, the scatter, and the cap on live toolkits.
#include "spawning/spawn_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/ai_utility.h"
#include "game_scene_fixture.h"
#include "spawning/spawn_struct.h"

namespace kestrin {
namespace {

// Drives a spawn controller inside a test scene with fixed quarter-second frames and checks what
// it leaves in the world. Each test passes the controller's fields as JSON text, steps the scene,
// then either reads the controller's spawn records or collects the live clones by name. Templates
// must be added before the controller is made from them, and stepping comes last, since spawning
// happens as frames pass.
constexpr float kDt = 0.25f;

class SpawnControllerTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    AddTemplate(R"({"name": "Foe"})");
    AddTemplate(R"({"name": "Crawler"})");
  }
  // A controller at (1, 5) with a toolkit before it, as in the scenes.
  SpawnController* MakeController(const std::string& fields) {
    // The fields text is pasted in as it stands, so it must be a complete JSON object; the closing
    // braces added after it end the components and the template.
    AddTemplate(R"({"name": "Controller", "position": [1, 5, 0], "components": {
        "AIUtility": {}, "SpawnController": )" +
                fields + "}}");
    return Instantiate(world, FindTemplate("Controller"), {1, 5, 0})->GetComponent<SpawnController>();
  }
  std::vector<Vec3> Positions(const std::string& name) const {
    std::vector<Vec3> found;
    for (const auto& o : world.objects()) {
      // The match is on the whole name, so "Foe(Clone)" finds spawned copies only. Objects already
      // asked to be destroyed are left out.
      if (o->name() == name && !o->destroy_requested()) found.push_back(o->position());
    }
    return found;
  }
};

TEST_F(SpawnControllerTest, OnlySwitchedOnKindsGetARecordInKindOrder) {
  // Brumel is written before pellun here, yet pellun's record comes first below: the order of the
  // fields does not matter.
  SpawnController* c = MakeController(R"({
      "enable_brumel": true, "prefab_brumel": "Crawler", "brumel_spawn_amount": 1,
      "enable_pellun": true, "prefab_pellun": "Foe",
      "prefab_vessik": "Foe", "vessik_spawn_amount": 4,
      "enable_merrik_wyrrin": true})");
  // Stops the test on a wrong count, because the lines below index the records 0 to 2.
  ASSERT_EQ(c->spawns.size(), 3u) << "vessik is not switched on: its other fields are ignored";
  EXPECT_EQ(c->spawns[0].enemy_type, SpawnStruct::pellun);
  EXPECT_EQ(c->spawns[1].enemy_type, SpawnStruct::brumel);
  EXPECT_EQ(c->spawns[2].enemy_type, SpawnStruct::merrik_wyrrin);
  // The pellun's interval has defaults; its first interval is drawn from it.
  EXPECT_EQ(c->spawns[0].spawn_interval_min, 5.0f);
  EXPECT_EQ(c->spawns[0].spawn_interval_max, 20.0f);
  EXPECT_GE(c->spawns[0].threshold(), 5.0f);
  EXPECT_LE(c->spawns[0].threshold(), 20.0f);
  // 1.5 units near; over the view's 9 units less one, halved, for the wide kinds.
  EXPECT_EQ(c->spawns[0].jitter(), 1.5f);
  EXPECT_NEAR(c->spawns[1].jitter(), 4.0f, 1e-5f);
  EXPECT_EQ(c->spawns[0].enemy_count_threshold, 64.0f);
  EXPECT_EQ(c->spawns[1].transform.get(), &c->game_object());

  // A record built directly with a negative jitter gives it back as a positive distance.
  const SpawnStruct negative(SpawnStruct::quarn, nullptr, &c->game_object(), 1, 1, 1, -2.5f);
  EXPECT_EQ(negative.jitter(), 2.5f);
}

TEST_F(SpawnControllerTest, SpawnsItsAmountEachIntervalAndAnAmountOfZeroStillRestarts) {
  SpawnController* c = MakeController(R"({
      "enable_pellun": true, "prefab_pellun": "Foe", "pellun_spawn_interval_min": 0.6,
      "pellun_spawn_interval_max": 0.6, "pellun_spawn_amount": 3,
      "enable_quarn": true, "prefab_quarn": "Crawler", "quarn_spawn_interval_min": 0.6,
      "quarn_spawn_interval_max": 0.6})");
  std::vector<std::size_t> foes;
  for (int i = 0; i < 7; ++i) {
    Step({}, kDt);
    foes.push_back(Positions("Foe(Clone)").size());
  }
  // Strictly past 0.6 s: in the third frame of each interval.
  EXPECT_EQ(foes, (std::vector<std::size_t>{0, 0, 3, 3, 3, 6, 6}));
  EXPECT_TRUE(Positions("Crawler(Clone)").empty());
  EXPECT_FLOAT_EQ(c->spawns[1].elapsed_time(), kDt) << "restarted with the pellun's, at frame 6";
}

TEST_F(SpawnControllerTest, CopiesScatterAroundTheAnchorAndGroundKindsKeepItsHeight) {
  // Equal minimum and maximum fix the interval at 0.1 s, so a single 0.25 s frame is enough for
  // both kinds.
  MakeController(R"({
      "enable_pellun": true, "prefab_pellun": "Foe", "pellun_spawn_interval_min": 0.1,
      "pellun_spawn_interval_max": 0.1, "pellun_spawn_amount": 20,
      "enable_hullock": true, "prefab_hullock": "Crawler", "hullock_spawn_interval_min": 0.1,
      "hullock_spawn_interval_max": 0.1, "hullock_spawn_amount": 20})");
  Step({}, kDt);
  const std::vector<Vec3> foes = Positions("Foe(Clone)");
  const std::vector<Vec3> crawlers = Positions("Crawler(Clone)");
  // The counts are checked first, since the loops below would pass on empty lists.
  ASSERT_EQ(foes.size(), 20u);
  ASSERT_EQ(crawlers.size(), 20u);
  bool foe_off_height = false;
  for (const Vec3& p : foes) {
    EXPECT_LE(std::fabs(p.x - 1.0f), 1.5f);
    EXPECT_LE(std::fabs(p.y - 5.0f), 1.5f);
    // One foe off the anchor's height is enough, as a single draw could land on it.
    foe_off_height |= p.y != 5.0f;
  }
  EXPECT_TRUE(foe_off_height);
  for (const Vec3& p : crawlers) {
    EXPECT_LE(std::fabs(p.x - 1.0f), 1.5f);
    EXPECT_EQ(p.y, 5.0f) << "a hullock is made at the anchor's height";
  }
}

TEST_F(SpawnControllerTest, WaitsWhileTheSceneHoldsSixtyFourToolkits) {
  SpawnController* c = MakeController(R"({
      "enable_pellun": true, "prefab_pellun": "Foe", "pellun_spawn_interval_min": 0.3,
      "pellun_spawn_interval_max": 0.3, "pellun_spawn_amount": 1})");
  // The controller's own toolkit and 63 others (enemies, shots, the craft's
  // launch points alike).
  std::vector<GameObject*> others;
  for (int i = 0; i < 63; ++i) {
    others.push_back(world.CreateObject("Other"));
    others.back()->AddComponent<AIUtility>();
  }
  Steps(8, kDt);
  EXPECT_TRUE(Positions("Foe(Clone)").empty());
  EXPECT_FLOAT_EQ(c->spawns[0].elapsed_time(), 8 * kDt) << "the time keeps adding up";
  others.back()->SetActive(false);  // an inactive object's toolkit does not count
  // About 2.25 s have built up against a 0.3 s interval, yet one foe appears: missed intervals are
  // not made up.
  Step({}, kDt);
  EXPECT_EQ(Positions("Foe(Clone)").size(), 1u) << "the first frame below the cap";
}

}  // namespace
}  // namespace kestrin
