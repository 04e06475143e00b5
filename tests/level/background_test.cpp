// The flowing background and the chain of map pieces: the texture offset
// follows frame time, a piece creates the next one at the marker once, and
// pieces go far below.
#include <gtest/gtest.h>

#include "game_scene_fixture.h"
#include "level/bg_scroll.h"
#include "level/map_switch.h"
#include "platform/draw/tiled_background.h"

namespace kestrin {
namespace {

class BackgroundTest : public testing::GameSceneTest {};

TEST_F(BackgroundTest, TheTextureMovesByScrollSpeedPerSecondWhateverTheFrameRate) {
  for (int fps : {30, 60, 144}) {
    SCOPED_TRACE(fps);
    GameObject* o = world.CreateObject("Background");
    auto* tiles = o->AddComponent<TiledBackground>();
    auto* scroll = o->AddComponent<BGscroll>();
    EXPECT_FLOAT_EQ(scroll->ScrollSpeed, 0.5f);
    for (int i = 0; i < fps; ++i) world.Frame(1.0f / static_cast<float>(fps));
    EXPECT_NEAR(tiles->texture_offset.y, 0.5f, 1e-4f);
    EXPECT_EQ(tiles->texture_offset.x, 0.0f);
    world.Destroy(o);
    world.Frame(0.0f);
  }
}

TEST_F(BackgroundTest, APieceCreatesTheNextAtTheMarkerOnceAndGoesFarBelow) {
  AddTemplate(R"({"name": "Piece", "components": {
      "MapScrollerController": {"scrollSpeed": -0.5}, "MapSwitch": {"NextMap": "Piece"}}})");
  GameObject* marker = world.CreateObject("NextMapSpawner");
  marker->set_position({0.0f, 9.7f, 0.0f});
  GameObject* first = Instantiate(world, FindTemplate("Piece"), {0.0f, -9.0f, 0.0f});
  Ref<GameObject> first_ref = first;

  Step();  // -9.5
  Step();  // -10
  EXPECT_EQ(CountNamed("Piece(Clone)"), 1);
  Step();  // -10.5: below -10.3, the next piece at the marker
  ASSERT_EQ(CountNamed("Piece(Clone)"), 2);
  Steps(20);  // the first piece stays below the line: still one next piece
  int count = 0;
  for (const auto& o : world.objects()) {
    if (o->name() != "Piece(Clone)" || o.get() == first) continue;
    ++count;
    EXPECT_FLOAT_EQ(o->position().y, 9.7f - 0.5f * 20) << "created at the marker, moving since";
  }
  EXPECT_EQ(count, 1);

  // Far below the view the first piece goes: after its move below -80.7.
  first->set_position({0.0f, -80.0f, 0.0f});
  Step();
  EXPECT_TRUE(first_ref);
  Step();
  EXPECT_FALSE(first_ref);
}

TEST_F(BackgroundTest, WithoutAMarkerNoPieceIsCreatedUntilOneAppears) {
  AddTemplate(R"({"name": "Next"})");
  GameObject* piece = world.CreateObject("Piece");
  piece->set_position({0.0f, -11.0f, 0.0f});
  auto* map_switch = piece->AddComponent<MapSwitch>();
  map_switch->NextMap = FindTemplate("Next");
  Steps(5);
  EXPECT_EQ(CountNamed("Next(Clone)"), 0);
  GameObject* marker = world.CreateObject("NextMapSpawner");
  marker->SetActive(false);
  Steps(2);
  EXPECT_EQ(CountNamed("Next(Clone)"), 0) << "an inactive marker does not count";
  marker->SetActive(true);
  Steps(3);
  EXPECT_EQ(CountNamed("Next(Clone)"), 1);
}

}  // namespace
}  // namespace kestrin
