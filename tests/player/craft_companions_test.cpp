// The craft's small companions: the sprite blinker, the temporary
// invincibility of a circle area, and the blinking text label.
#include <gtest/gtest.h>

#include "game_scene_fixture.h"
#include "platform/physics/physics.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "player/blinker.h"
#include "player/player_sprite.h"
#include "player/sprite_blinker.h"
#include "player/temporary_invincibility.h"

namespace kestrin {
namespace {

class CraftCompanionsTest : public testing::GameSceneTest {};

TEST_F(CraftCompanionsTest, SpriteBlinkerSwitchesTheMarkedPictureAndShowsItWhenDisabled) {
  GameObject* craft = world.CreateObject("Craft");
  GameObject* shadow = world.CreateObject("Shadow", craft);
  auto* unmarked = shadow->AddComponent<SpriteRenderer>();
  GameObject* picture = world.CreateObject("Picture", craft);
  auto* sprite = picture->AddComponent<SpriteRenderer>();
  picture->AddComponent<PlayerSprite>();
  auto* blinker = craft->AddComponent<SpriteBlinker>();
  blinker->state_switch_delay = 0.1f;

  std::vector<bool> shown;
  for (int i = 0; i < 8; ++i) {
    Step({}, 0.04f);
    shown.push_back(sprite->enabled());
  }
  // 0.04, 0.08, 0.12 > 0.1: switch and start again from 0.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, true, true, true}));
  EXPECT_TRUE(unmarked->enabled());
  blinker->set_enabled(false);
  EXPECT_TRUE(sprite->enabled());
}

TEST_F(CraftCompanionsTest, TemporaryInvincibilityKeepsTheCircleOffForItsPeriod) {
  GameObject* o = world.CreateObject("Shield");
  auto* circle = o->AddComponent<CircleArea>();
  o->AddComponent<TemporaryInvincibility>()->invincibility_period = 0.5f;
  Step({}, 0.25f);
  EXPECT_FALSE(circle->enabled());
  Step({}, 0.25f);  // 0.5: not yet more than the period
  EXPECT_FALSE(circle->enabled());
  Step({}, 0.25f);
  EXPECT_TRUE(circle->enabled());
  circle->set_enabled(false);
  Step({}, 0.25f);
  EXPECT_TRUE(circle->enabled()) << "enabled again every frame after the period";
}

TEST_F(CraftCompanionsTest, BlinkerSwitchesItsTextLabel) {
  GameObject* o = world.CreateObject("Indicator");
  auto* label = o->AddComponent<TextLabel>();
  o->AddComponent<Blinker>()->state_switch_delay = 0.3f;
  Steps(3, 0.1f);  // 0.3: not more than the delay
  EXPECT_TRUE(label->enabled());
  Step({}, 0.1f);
  EXPECT_FALSE(label->enabled());
  Steps(4, 0.1f);
  EXPECT_TRUE(label->enabled());
}

// Counts the contacts its object's areas begin.
class HitCounter : public Component {
 public:
  int hits = 0;

 protected:
  void OnContactBegin(TriggerArea&) override { ++hits; }
};

// Brings a craft in from its frame hook, the way a respawn does.
class CraftMaker : public Component {
 public:
  const Template* craft = nullptr;
  Ref<GameObject> made;

 protected:
  void Update() override {
    if (made || !craft) return;
    made = Instantiate(world(), craft, Vec3{0.0f, 0.0f, 0.0f});
    made->AddComponent<HitCounter>();
  }
};

TEST_F(CraftCompanionsTest, FreshCraftCannotBeHitBeforeItsInvincibilityStarts) {
  AddTemplate(R"({"name": "FreshCraft", "components": {
      "CircleArea": {"radius": 0.5}, "TemporaryInvincibility": {"invincibility_period": 1}}})");
  GameObject* shot = world.CreateObject("Shot");
  shot->AddComponent<BoxArea>()->size = {2.0f, 2.0f};
  auto* maker = world.CreateObject("Respawner")->AddComponent<CraftMaker>();
  maker->craft = FindTemplate("FreshCraft");
  Step({}, 0.01f);  // no fixed step: the craft appears over the shot
  ASSERT_TRUE(maker->made);
  Step({}, 0.04f);  // two fixed steps in the craft's first frame
  EXPECT_EQ(maker->made->GetComponent<HitCounter>()->hits, 0);
  EXPECT_FALSE(maker->made->GetComponent<CircleArea>()->enabled());
}

}  // namespace
}  // namespace kestrin
