// A map piece (or a target standing on the map) moving down with it.
#include <gtest/gtest.h>

#include "level/map_scroller_controller.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// Drives single pieces through a bare World, one Frame call at a time, and checks how scrollSpeed
// moves them and at what height they are removed. A Ref taken before the frames tells whether the
// piece still exists, since it tests false once the object is gone.
TEST(MapScrollerControllerTest, StepsPerFrameAndGoesInTheFrameItPassesTheRemovalHeight) {
  World world;
  GameObject* piece = world.CreateObject("Piece");
  piece->set_position({0.0f, -80.0f, 0.0f});
  piece->AddComponent<MapScrollerController>()->scrollSpeed = -0.5f;
  Ref<GameObject> ref = piece;

  // The whole scrollSpeed is applied in one frame; scaled by the frame time it would move the
  // piece only about 0.008.
  world.Frame(1.0f / 60.0f);  // -80.5
  ASSERT_TRUE(ref);
  EXPECT_FLOAT_EQ(piece->position().y, -80.5f);
  world.Frame(1.0f / 30.0f);  // a longer frame moves it just as far: -81
  EXPECT_FALSE(ref);
}

TEST(MapScrollerControllerTest, RisingRiderGoesOnceWellAboveTheViewAFallingOneStays) {
  World world;
  GameObject* rising = world.CreateObject("Rising");
  rising->set_position({0.0f, 15.5f, 0.0f});
  rising->AddComponent<MapScrollerController>()->scrollSpeed = 0.4f;
  GameObject* falling = world.CreateObject("Falling");
  // After two frames this one is at 39.2, far above the height that removes the rising one, so the
  // upper limit must depend on direction.
  falling->set_position({0.0f, 40.0f, 0.0f});
  falling->AddComponent<MapScrollerController>()->scrollSpeed = -0.4f;
  Ref<GameObject> rising_ref = rising;
  Ref<GameObject> falling_ref = falling;

  world.Frame();  // 15.9: still there
  ASSERT_TRUE(rising_ref);
  world.Frame();  // 16.3: gone
  EXPECT_FALSE(rising_ref);
  EXPECT_TRUE(falling_ref) << "a piece above the view that moves down is on its way in";
}

TEST(MapScrollerControllerTest, StepIsInWorldUnitsUnderAScaledParent) {
  World world;
  GameObject* map = world.CreateObject("Map");
  map->set_local_scale({2.0f, 2.0f, 1.0f});
  GameObject* piece = world.CreateObject("Piece");
  piece->SetParent(map);
  piece->set_position({1.0f, 3.0f, 0.0f});
  piece->AddComponent<MapScrollerController>()->scrollSpeed = -0.25f;

  world.Frame(1.0f / 60.0f);
  // A step taken in local units would be doubled by the parent's scale and end at 2.5.
  EXPECT_FLOAT_EQ(piece->position().y, 2.75f);
  EXPECT_FLOAT_EQ(piece->position().x, 1.0f);
}

}  // namespace
}  // namespace kestrin
