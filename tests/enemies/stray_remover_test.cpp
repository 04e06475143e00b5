// The stray remover: an enemy more than its padding outside the view goes
// once its step carries it further out; one heading back in, standing
// still or paused stays.
#include "enemies/stray_remover.h"

#include <gtest/gtest.h>

#include <string>

#include "enemies/enemy_fixture.h"

namespace kestrin {
namespace {

class StrayRemoverTest : public testing::EnemyTest {};

TEST_F(StrayRemoverTest, RemovesWhatMovesAwayBeyondThePadding) {
  struct Case {
    Vec3 at;
    Vec3 step;
    bool removed;
  } cases[] = {
      {{0, -10.5f}, {0, -0.1f}, true},  // below the bottom, going down
      {{0, -10.5f}, {0.1f, 0}, true},   // below, sliding along the edge
      {{0, -10.5f}, {0, 0.1f}, false},  // below, coming back up
      {{0, -9.5f}, {0, -0.1f}, false},  // within the padding
      {{7, 0}, {0.1f, 0.1f}, true},     // right of the view, going right
      {{-7, 0}, {0.1f, 0}, false},      // left of it, coming in
      {{0, 11}, {0, 0}, false},         // above it, standing still
  };
  int n = 0;
  for (const Case& c : cases) {
    GameObject* o = MakeEnemy("Stray" + std::to_string(n++), R"("StrayRemover": {})", c.at);
    Ref<GameObject> ref = o;
    Step();  // records where it is
    o->set_position(o->position() + c.step);
    Step();
    EXPECT_EQ(!ref, c.removed) << c.at.x << ", " << c.at.y;
    if (ref) world.Destroy(o);
  }
}

TEST_F(StrayRemoverTest, HoldsStillWhilePaused) {
  GameObject* o = MakeEnemy("Stray", R"("StrayRemover": {})", {0, -10.5f});
  Ref<GameObject> ref = o;
  Step();
  menu->Toggle();
  o->set_position({0, -10.6f});
  Steps(3);
  EXPECT_TRUE(ref);
  menu->Toggle();
  Step();
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace kestrin
