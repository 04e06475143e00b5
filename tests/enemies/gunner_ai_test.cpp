// The gunner: jittered intervals between self-aiming shots, the aiming
// animation before each shot, no shots while no craft is in play, and the
// pause. Its hold under a mothership is in ilmar_vastrel_ai_test.cpp.
#include "enemies/gunner_ai.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "platform/draw/animator.h"
#include "platform/content/content.h"
#include "platform/core/random.h"

namespace kestrin {
namespace {

// Runs guns built from small JSON templates through a test scene, one frame at a time, and checks
// when their shots appear. The fixture sets up the menu, sound clip, templates and craft; a test
// then makes its gun, and Run turns the following frames into lists of shot and aiming frames,
// which kFrame converts to seconds. Where the first interval matters, the random numbers must be
// scripted before the gun is made, since a gun draws that interval on creation.
constexpr float kFrame = 1.0f / 60.0f;

class GunnerAITest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
    AddCraftTemplates();
    AudioClip clip;
    clip.name = "brumel_gun";
    clip.SetSamples(std::vector<std::int16_t>(441, 0));
    content.AddClip(clip);
    AddTemplate(R"({"name": "Shot"})");
    AddTemplate(R"({"name": "Gun", "components": {
        "AIUtility": {"projectile_prefab": "Shot"},
        "GunnerAI": {"reload_time": 2, "jitter_between_fire": 0.5, "gun_clip": "brumel_gun"},
        "Animator": {"floats": {"AimDelay": 0.4}}, "AudioSource": {}}})");
    // Zero jitter fixes the interval at 0.5 s, and leaving out the Animator gives a gun whose
    // animator pointer is null.
    AddTemplate(R"({"name": "BareGun", "components": {
        "AIUtility": {"projectile_prefab": "Shot"},
        "GunnerAI": {"reload_time": 0.5, "jitter_between_fire": 0}}})");
    craft = Instantiate(world, FindTemplate("Player1"), {0, -6, 0});
  }
  // The gun adds each value to reload_time as an offset in seconds, so -0.5 on a reload_time of 2
  // gives 1.5. The world takes ownership of the generator, so the returned reference is good only
  // until that generator is replaced or destroyed.
  ScriptedRandom& Script(std::initializer_list<double> values) {
    auto random = std::make_unique<ScriptedRandom>();
    for (double v : values) random->Push(v);
    ScriptedRandom& r = *random;
    world.set_random(std::move(random));
    return r;
  }
  GunnerAI* MakeGun(const std::string& name = "Gun", Vec3 at = {1, 4, 0}) {
    return Instantiate(world, FindTemplate(name), at)->GetComponent<GunnerAI>();
  }
  // Runs n frames and notes the frames (1-based) at which a shot appeared
  // and those at which the aiming flag turned on.
  struct Trace {
    std::vector<int> shots;
    std::vector<int> aim_starts;
  };
  // A shot shows as a rise in the clone count since the previous frame, so clones present before
  // the call are left out and two shots in one frame give one entry. Without an animator,
  // aim_starts stays empty.
  Trace Run(GunnerAI* gun, int n) {
    Trace t;
    Animator* animator = gun->animator.get();
    bool aiming = false;
    int shots = CountNamed("Shot(Clone)");
    for (int frame = 1; frame <= n; ++frame) {
      Step();
      const int now = CountNamed("Shot(Clone)");
      if (now > shots) t.shots.push_back(frame);
      shots = now;
      const bool aim = animator && animator->GetBool(GunnerAI::kAimingParameter);
      if (aim && !aiming) t.aim_starts.push_back(frame);
      aiming = aim;
    }
    return t;
  }
  // The tolerance is one and a half frames, so 1.5 s, which is frame 90, accepts frames 89 to 91.
  static void ExpectFrameNear(int frame, float seconds) {
    EXPECT_NEAR(static_cast<float>(frame) * kFrame, seconds, 1.5f * kFrame);
  }
  MenuController* menu = nullptr;
  GameObject* craft = nullptr;
};

TEST_F(GunnerAITest, FiresAtJitteredIntervalsAndAimsShortlyBeforeEachShot) {
  Script({-0.5, 0.3, -0.2});  // intervals 1.5, 2.3, 1.8
  GunnerAI* gun = MakeGun();
  EXPECT_FLOAT_EQ(gun->time_since_last_shot, 1.5f);
  // The three intervals add up to 5.6 s, or 336 frames, so 360 leave room for the third shot.
  const Trace t = Run(gun, 360);
  ASSERT_EQ(t.shots.size(), 3u);
  ASSERT_EQ(t.aim_starts.size(), 3u) << "the flag goes off at each shot and on again";
  // Each countdown starts afresh in the frame after a shot.
  ExpectFrameNear(t.shots[0], 1.5f);
  ExpectFrameNear(t.shots[1] - t.shots[0], 2.3f);
  ExpectFrameNear(t.shots[2] - t.shots[1], 1.8f);
  for (int i = 0; i < 3; ++i) ExpectFrameNear(t.shots[i] - t.aim_starts[i], 0.4f);
  EXPECT_EQ(CountSounds("brumel_gun"), 3) << "one report per shot";
  // The shot leaves from the gun.
  for (const auto& o : world.objects()) {
    if (o->name() == "Shot(Clone)") {
      EXPECT_EQ(o->position(), Vec3(1, 4, -9));
    }
  }
}

TEST_F(GunnerAITest, SeededIntervalsStayWithinTheSpread) {
  GunnerAI* gun = MakeGun();
  // At the longest interval of 2.5 s, 70 s still hold 28 shots, which is where the lower bound
  // below comes from.
  const Trace t = Run(gun, 60 * 70);
  ASSERT_GE(t.shots.size(), 28u);
  float shortest = 10.0f;
  float longest = 0.0f;
  int previous = 0;
  for (int frame : t.shots) {
    const float interval = static_cast<float>(frame - previous) * kFrame;
    shortest = std::min(shortest, interval);
    longest = std::max(longest, interval);
    previous = frame;
  }
  EXPECT_GE(shortest, 1.5f - kFrame);
  EXPECT_LE(longest, 2.5f + kFrame);
  // A constant 2 s would pass both bounds above; only this check shows that jitter is applied.
  EXPECT_GT(longest - shortest, 0.3f) << "the intervals vary";
}

TEST_F(GunnerAITest, WithoutAimDelayOrAnimatorItFiresWithoutAiming) {
  GunnerAI* bare = MakeGun("BareGun");
  GunnerAI* flat = MakeGun();
  flat->animator->SetFloat(GunnerAI::kAimDelayParameter, 0.0f);
  const Trace t = Run(flat, 200);
  EXPECT_GE(t.shots.size(), 1u);
  EXPECT_TRUE(t.aim_starts.empty());
  EXPECT_EQ(bare->animator.get(), nullptr);
  EXPECT_GE(CountNamed("Shot(Clone)"), 4) << "the bare gun fires every 0.5 s";
}

TEST_F(GunnerAITest, AnIntervalAtOrBelowZeroFiresInTheNextFrame) {
  // The first value is used up on creation; ReRoll draws the second and doesn't clamp the result,
  // hence -0.4.
  Script({0.0, -0.5});  // created with 2 s, then 0.1 - 0.5
  auto* gun = Instantiate(world, FindTemplate("Gun"), {0, 0, 0})->GetComponent<GunnerAI>();
  gun->reload_time = 0.1f;
  gun->ReRoll();
  EXPECT_FLOAT_EQ(gun->time_since_last_shot, -0.4f);
  Step();
  EXPECT_EQ(CountNamed("Shot(Clone)"), 1);
}

TEST_F(GunnerAITest, WithNoCraftInPlayTheCountdownResetsWithoutShots) {
  world.Destroy(craft);
  // Lets the destruction take effect before the gun exists.
  Step();
  Script({0.0, 0.25});
  GunnerAI* gun = MakeGun();
  Steps(125);  // past the first expiry at 2 s
  EXPECT_EQ(CountNamed("Shot(Clone)"), 0);
  EXPECT_EQ(CountSounds("brumel_gun"), 0) << "silent without a shot";
  // The first countdown ends around frame 121, so about four frames of the second, 2 + 0.25 s,
  // have run by frame 125.
  EXPECT_NEAR(gun->time_since_last_shot, 2.25f - 4 * kFrame, 1.5f * kFrame) << "rerolled at the expiry";
  EXPECT_FALSE(gun->animator->GetBool(GunnerAI::kAimingParameter));
}

TEST_F(GunnerAITest, PauseStopsTheCountdown) {
  GunnerAI* gun = MakeGun();
  Steps(10);
  const float left = gun->time_since_last_shot;
  menu->Toggle();
  // 400 frames are well over the longest interval of 150, so a countdown still running would have
  // fired.
  Steps(400);
  EXPECT_EQ(gun->time_since_last_shot, left);
  EXPECT_EQ(CountNamed("Shot(Clone)"), 0);
  menu->Toggle();
  Step();
  // Only one frame is taken off after resuming; the paused time isn't caught up.
  EXPECT_NEAR(gun->time_since_last_shot, left - kFrame, 1e-6f);
}

}  // namespace
}  // namespace kestrin
