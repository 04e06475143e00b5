// A map piece (or a target standing on the map) moving down with it.
#include <gtest/gtest.h>

#include "level/map_scroller_controller.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

TEST(MapScrollerControllerTest, StepsPerFrameAndGoesInTheFrameItPassesTheRemovalHeight) {
  World world;
  GameObject* piece = world.CreateObject("Piece");
  piece->set_position({0.0f, -80.0f, 0.0f});
  piece->AddComponent<MapScrollerController>()->scrollSpeed = -0.5f;
  Ref<GameObject> ref = piece;

  world.Frame(1.0f / 60.0f);  // -80.5
  ASSERT_TRUE(ref);
  EXPECT_FLOAT_EQ(piece->position().y, -80.5f);
  world.Frame(1.0f / 30.0f);  // a longer frame moves it just as far: -81
  EXPECT_FALSE(ref);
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
  EXPECT_FLOAT_EQ(piece->position().y, 2.75f);
  EXPECT_FLOAT_EQ(piece->position().x, 1.0f);
}

}  // namespace
}  // namespace kestrin
