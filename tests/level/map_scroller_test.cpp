// The map scroller: the first pass through the level and the wrap to area
// 7, the hand-over of segment lists to the spawner roles, pinpoint entries
// placed once at every speed, the pause, and the content warnings.
#include "level/map_scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/menu_controller.h"
#include "level/level_loader.h"
#include "level/scroller_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/draw/sprite_renderer.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin {
namespace {

using S = SpawnStruct;
using testing::LevelTexts;
using testing::ScrollerScene;

// A segment text with a table for every area 1..16.
std::string EveryAreaText(const char* entry) {
  std::string text = "# every area";
  for (int area = 1; area <= 16; ++area) text += "\narea_" + std::to_string(area) + "\n" + entry;
  return text;
}

// The segment and area lines of one pass from the start of `from` to the
// end of area 16, as the table of the first pass gives them.
std::vector<std::string> ExpectedPassLines(int from) {
  std::vector<std::string> lines;
  auto seg = [&](int area, int s) { lines.push_back(std::to_string(area) + ": " + std::to_string(s)); };
  if (from == 1) {
    for (int s = 1; s <= 80; ++s) seg(1, s);
    lines.push_back("next area: 2");
    seg(2, -1);
    seg(2, 0);
    from = 2;
  }
  for (int area = from; area <= 16; ++area) {
    for (int s = 1; s <= 100; ++s) seg(area, s);
    const int next = area == 16 ? 7 : area + 1;
    lines.push_back("next area: " + std::to_string(next));
    seg(next, 101);
    seg(next, 0);
  }
  return lines;
}

TEST(MapScrollerTest, FirstPassFollowsTheTableAndRepeatsAreas7To16) {
  LevelTexts texts;
  texts.dynamic = EveryAreaText("50: pellun");
  ScrollerScene scene(texts);
  MapScroller& m = *scene.scroller;

  // Creation: the intro at once, the music asked for 6.8 s later; both map
  // renderers hidden until the first set-up.
  ASSERT_EQ(AudioSource::Events().size(), 2u);
  EXPECT_EQ(AudioSource::Events()[0].kind, AudioEvent::Kind::play_one_shot);
  EXPECT_EQ(AudioSource::Events()[0].clip, "intro");
  EXPECT_EQ(AudioSource::Events()[1].kind, AudioEvent::Kind::play_delayed);
  EXPECT_EQ(AudioSource::Events()[1].clip, "music");
  EXPECT_FLOAT_EQ(AudioSource::Events()[1].delay, 6.8f);
  EXPECT_FALSE(scene.Renderer(0)->enabled());
  EXPECT_FALSE(scene.Renderer(1)->enabled());

  // First frame: set-up of area 1 on renderer 1 at y 42; segment 0 equals
  // the latch, so nothing is logged.
  EXPECT_TRUE(scene.Step().empty());
  EXPECT_FLOAT_EQ(scene.distance(), 0.01f);
  EXPECT_TRUE(scene.Renderer(1)->enabled());
  EXPECT_FALSE(scene.Renderer(0)->enabled());
  EXPECT_EQ(scene.Renderer(1)->sprite->name, "map1");
  EXPECT_EQ(scene.Renderer(1)->game_object().position(), Vec3(0.0f, 42.0f, 10.0f));
  EXPECT_EQ(scene.Renderer(1)->game_object().local_scale(), Vec3(5.0f, 5.0f, 1.0f));
  EXPECT_EQ(m.area_data_dynamic_spawner, &m.level_descriptor_dynamic_spawner.data.at(1));

  std::vector<std::string> log;
  int key_checks = 0;
  int music_frame = -1;
  std::map<int, int> setups_seen;  // area -> set-ups seen
  while (m.loop_count < 2) {
    ASSERT_LT(scene.world.frame_count(), 300000u);
    const int area_before = m.current_area;
    const std::vector<std::string> lines = scene.Step();
    log.insert(log.end(), lines.begin(), lines.end());
    const float d = scene.distance();
    const int c = m.GetCyclePosition();

    for (const AudioEvent& e : AudioSource::Events()) {
      if (e.kind == AudioEvent::Kind::started_after_delay && music_frame < 0) {
        music_frame = static_cast<int>(e.frame);
      }
    }

    // The frame in which the area number advances: the last segment of the
    // old area first, then "next area: ", at c = 80.
    if (m.current_area != area_before) {
      SCOPED_TRACE("advance at d " + std::to_string(d));
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[1], "next area: " + std::to_string(m.current_area));
      EXPECT_EQ(lines[0], std::to_string(area_before) + (area_before == 1 ? ": 80" : ": 100"));
      EXPECT_EQ(c, 80);
      EXPECT_FALSE(m.sprite_has_been_setup);
      EXPECT_EQ(m.current_area, area_before == 16 ? 7 : area_before + 1);
      EXPECT_EQ(m.map_deja_vu, area_before == 16);
    }

    // The set-up frame: renderer (area rem 2) shows the area's picture at
    // 62.5, and the area's tables take over.
    if (lines.size() == 1 && (lines[0] == "2: 0" || lines[0].ends_with(": 101"))) {
      SCOPED_TRACE("set-up at d " + std::to_string(d));
      const int area = m.current_area;
      ++setups_seen[area];
      SpriteRenderer* r = scene.Renderer(area % 2);
      EXPECT_TRUE(r->enabled());
      EXPECT_EQ(r->sprite->name, "map" + std::to_string(area));
      // Placed at 62.5 in world units (kept as a local position under the
      // scroller, so it reads back within float rounding).
      EXPECT_NEAR(r->game_object().position().y, 62.5f, 1e-4f);
      EXPECT_EQ(r->game_object().position().z, 10.0f);
      EXPECT_EQ(c, 81);
      EXPECT_EQ(m.area_data_dynamic_spawner, &m.level_descriptor_dynamic_spawner.data.at(area));
      EXPECT_FALSE(m.map_deja_vu);
      if (area == 7) {
        EXPECT_EQ(m.loop_count, setups_seen[7] - 1);
      }
    }

    // The key is 100 x the first-pass distance, or 10200 more in the first
    // two units of areas 3 to 16.
    const int passes = m.loop_count + (m.map_deja_vu ? 1 : 0);
    const double first_pass = d - 1020.0 * passes;
    const double offset = m.GetPinpointKey() - 100.0 * first_pass;
    const double into_area = std::fmod(first_pass - 80.0, 102.0);
    const bool window = first_pass > 182.0 && into_area < 2.0;
    if (std::fabs(offset) > 1.5 && std::fabs(offset - 10200.0) > 1.5) {
      ADD_FAILURE() << "key " << m.GetPinpointKey() << " at d " << d;
    } else if (std::fabs(into_area) > 0.02 && std::fabs(into_area - 2.0) > 0.02 && into_area < 101.98) {
      EXPECT_NEAR(offset, window ? 10200.0 : 0.0, 1.5) << "d " << d;
      ++key_checks;
    }
  }
  EXPECT_GT(key_checks, 100000);

  // Two passes: the first from area 1, the second from area 7, then the
  // start of the third.
  std::vector<std::string> expected = ExpectedPassLines(1);
  const std::vector<std::string> second = ExpectedPassLines(7);
  expected.insert(expected.end(), second.begin(), second.end());
  expected.pop_back();  // the run stops at the third pass's set-up, before its "7: 0"
  EXPECT_EQ(log, expected);
  EXPECT_EQ(m.current_area, 7);
  EXPECT_EQ(setups_seen[7], 3);  // first pass, second pass, start of the third
  EXPECT_EQ(setups_seen[16], 2);
  EXPECT_EQ(setups_seen[3], 1);

  // The music starts 6.8 s (408 frames of 1/60 s) after the start.
  EXPECT_GE(music_frame, 407);
  EXPECT_LE(music_frame, 409);
}

TEST(MapScrollerTest, SegmentListsReachTheRolesAsTheMapPassesThem) {
  LevelTexts texts;
  texts.dynamic =
      "area_1\n0: pellun\n5: vessik\n-1: quarn\n"
      "area_2\n0: dravin\n3: nibbet\n"
      "area_3\n100: orbel\n101: plennet";
  texts.static_top = "area_1\n2: orbel\narea_3\n1: quarn";  // no table for area 2
  texts.static_bottom = "area_1\n1: clear\n3: plennet, pellun";
  ScrollerScene scene(texts);
  // A second spawner of the dynamic role gets the same lists.
  GameObject* second = scene.world.CreateObject("Dynamic2");
  second->AddComponent<DynamicSpawner>()->interval_between_spawn = 1000.0f;
  DynamicSpawner* dynamic = scene.Spawner("Dynamic");
  DynamicSpawner* dynamic2 = second->GetComponent<DynamicSpawner>();
  DynamicSpawner* top = scene.Spawner("StaticTop");
  DynamicSpawner* bottom = scene.Spawner("StaticBottom");
  DynamicSpawner* pinpoint = scene.Spawner("Pinpoint");

  using List = std::vector<S::EnemyType>;
  auto run_to = [&](float d) {
    while (scene.distance() < d) scene.Step();
  };
  struct Check {
    float d;
    List dynamic, top, bottom;
    const char* why;
  };
  const Check checks[] = {
      {0.5f, {}, {}, {}, "area 1's segment 0 is not used at the start"},
      {1.5f, {}, {}, {S::clear}, "segment 1"},
      {3.5f, {}, {S::orbel}, {S::plennet, S::pellun}, "segments 2 and 3"},
      {5.5f, {S::vessik}, {S::orbel}, {S::plennet, S::pellun}, "segment 5"},
      {80.5f, {S::quarn}, {S::orbel}, {S::plennet, S::pellun}, "segment -1: area 1's table"},
      {81.5f, {S::pellun}, {S::orbel}, {S::plennet, S::pellun}, "segment 0: area 1's table"},
      {82.5f, {S::pellun}, {S::orbel}, {S::plennet, S::pellun}, "area 2's segment 0 unused"},
      {85.5f, {S::nibbet}, {S::orbel}, {S::plennet, S::pellun}, "area 2, segment 3"},
      {180.5f, {S::nibbet}, {S::orbel}, {S::plennet, S::pellun}, "no area 2 table: lists kept"},
      {185.5f, {S::nibbet}, {S::quarn}, {S::plennet, S::pellun}, "area 3, segment 1"},
      {284.5f, {S::orbel}, {S::quarn}, {S::plennet, S::pellun}, "area 3's 100 in area 4"},
      {285.5f, {S::plennet}, {S::quarn}, {S::plennet, S::pellun}, "area 3's 101 in area 4"},
      {400.0f, {S::plennet}, {S::quarn}, {S::plennet, S::pellun}, "no tables: lists kept"},
  };
  for (const Check& check : checks) {
    run_to(check.d);
    SCOPED_TRACE(check.why);
    EXPECT_EQ(dynamic->allowed_to_spawn, check.dynamic);
    EXPECT_EQ(dynamic2->allowed_to_spawn, check.dynamic);
    EXPECT_EQ(top->allowed_to_spawn, check.top);
    EXPECT_EQ(bottom->allowed_to_spawn, check.bottom);
    EXPECT_TRUE(pinpoint->allowed_to_spawn.empty());
  }
  EXPECT_EQ(scene.scroller->current_area, 5);
}

// Pinpoint entries spread over every area, dense enough that the key's
// rounding repeats and skips fall on them. Each entry's x, in hundredths,
// is its index.
struct PinpointPlan {
  std::string text;
  std::vector<float> y;   // by index
  std::vector<int> area;  // by index
};

PinpointPlan DensePinpointPlan() {
  PinpointPlan plan;
  std::ostringstream text;
  text << "# dense";
  for (int area = 1; area <= 16; ++area) {
    text << "\narea_" << area;
    // The stretch in which the area's own table meets its entries.
    const float start = area == 1 ? 0.0f : 80.0f + 102.0f * static_cast<float>(area - 2);
    const float low = area == 1 ? 0.0f : start + (area == 2 ? 1.0f : 2.0f);
    const float high = area == 1 ? 81.0f : start + 102.0f;
    const int step = 7 + area;  // hundredths
    // The first entry of each stretch is one hundredth in.
    for (int h = static_cast<int>(std::lround(low * 100.0f)) + 1; h <= std::lround(high * 100.0f);
         h += step) {
      const int index = static_cast<int>(plan.y.size());
      plan.y.push_back(static_cast<float>(h) / 100.0f);
      plan.area.push_back(area);
      text << "\n"
           << index / 100 << "." << (index % 100 < 10 ? "0" : "") << index % 100 << "," << h / 100 << "."
           << (h % 100 < 10 ? "0" : "") << h % 100 << ": brumel";
    }
  }
  plan.text = text.str();
  return plan;
}

class PinpointOnceTest : public ::testing::TestWithParam<float> {};

TEST_P(PinpointOnceTest, EveryEntryIsPlacedOnceWhenTheMapReachesIt) {
  const float speed = GetParam();
  static const PinpointPlan plan = DensePinpointPlan();
  LevelTexts texts;
  texts.pinpoint = plan.text;
  // The level starts at the normal speed; the developer keys change it
  // during play, so the faster runs go off the multiples of their step.
  ScrollerScene scene(texts);
  MapScroller& m = *scene.scroller;

  // Through the first pass and the second pass's areas 7 and 8.
  const float end = 1020.0f + 80.0f + 102.0f * 7.0f + 1.0f;
  std::vector<int> count(plan.y.size(), 0);
  std::vector<int> order;
  int repeated_keys = 0;
  int skipped_keys = 0;
  int previous_key = m.GetPinpointKey();
  while (scene.distance() < end) {
    const float before = scene.distance();
    if (before > 0.37f) m.scroll_speed = speed;
    scene.Step();
    const float after = scene.distance();
    const int key = m.GetPinpointKey();
    if (key == previous_key) ++repeated_keys;
    if (key == previous_key + 2) ++skipped_keys;
    previous_key = key;
    for (int index : scene.TakePlaced()) {
      ASSERT_GE(index, 0);
      ASSERT_LT(index, static_cast<int>(plan.y.size()));
      ++count[static_cast<std::size_t>(index)];
      order.push_back(index);
      // Placed in the frame in which the map reaches the entry.
      const float pass = after > 1611.0f ? 1020.0f : 0.0f;
      EXPECT_LE(before - pass, plan.y[static_cast<std::size_t>(index)] + 0.015f) << index;
      EXPECT_GE(after - pass, plan.y[static_cast<std::size_t>(index)] - 0.015f) << index;
    }
  }
  for (std::size_t i = 0; i < plan.y.size(); ++i) {
    const int expected = plan.area[i] == 7 || plan.area[i] == 8 ? 2 : 1;
    EXPECT_EQ(count[i], expected) << "entry " << i << " at y " << plan.y[i] << " in area " << plan.area[i];
  }
  // In the order the map meets them.
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (order[i] < order[i - 1]) {
      EXPECT_EQ(plan.area[static_cast<std::size_t>(order[i])], 7) << "placed out of order";
    }
  }
  // The plain key match would have placed entries twice or never here.
  if (speed == 0.01f) {
    EXPECT_GT(repeated_keys + skipped_keys, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, PinpointOnceTest, ::testing::Values(0.01f, 0.05f, 0.5f));

TEST(MapScrollerTest, PinpointPropertiesPlaceAsTheEntrySays) {
  LevelTexts texts;
  texts.pinpoint =
      "1.5,2: brumel\n-1,3: brumel, randomize_x\n2,4: brumel, from_below\n"
      "0.5,5: brumel, wyrrin\n-0.25,6: brumel, clear";
  ScrollerScene scene(texts);
  auto* random = new ScriptedRandom();
  scene.world.set_random(std::unique_ptr<RandomSource>(random));
  auto positions = [&](float d) {
    std::vector<Vec3> found;
    while (scene.distance() < d) scene.Step();
    for (const auto& o : scene.world.objects()) {
      if (o->name() == "Marker(Clone)" && !o->destroy_requested()) {
        found.push_back(o->position());
        scene.world.Destroy(o.get());
      }
    }
    return found;
  };
  EXPECT_EQ(positions(2.005f), std::vector<Vec3>{Vec3(1.5f, 0.0f, 0.0f)});
  random->Push(3.25);  // the random x
  EXPECT_EQ(positions(3.005f), std::vector<Vec3>{Vec3(3.25f, 0.0f, 0.0f)});
  EXPECT_EQ(positions(4.005f), std::vector<Vec3>{Vec3(2.0f, -24.0f, 0.0f)});
  EXPECT_EQ(positions(5.005f), std::vector<Vec3>{Vec3(0.5f, 0.0f, 0.0f)});  // a kind: clear
  EXPECT_EQ(positions(6.005f), std::vector<Vec3>{Vec3(-0.25f, 0.0f, 0.0f)});
}

TEST(MapScrollerTest, WhilePausedTheMapSegmentsAndEntriesStandStill) {
  LevelTexts texts;
  texts.dynamic = "1: pellun\n2: vessik";
  texts.pinpoint = "0,1.5: brumel";
  ScrollerScene scene(texts);
  while (scene.distance() < 1.2f) scene.Step();
  const float y = scene.scroller->position().y;
  MenuController* menu = scene.world.FindObjectOfType<MenuController>();
  menu->game_is_paused = true;
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(scene.Step().empty());
  EXPECT_EQ(scene.scroller->position().y, y);
  EXPECT_TRUE(scene.TakePlaced().empty());
  EXPECT_EQ(scene.Spawner("Dynamic")->allowed_to_spawn, std::vector<S::EnemyType>{S::pellun});
  menu->game_is_paused = false;
  std::vector<std::string> lines;
  while (scene.distance() < 2.0f) {
    for (const std::string& l : scene.Step()) lines.push_back(l);
  }
  EXPECT_EQ(lines, std::vector<std::string>{"1: 2"});
  EXPECT_EQ(scene.TakePlaced().size(), 1u);
}

TEST(MapScrollerTest, GeometryInSinglePrecision) {
  // Rounding half to even, as the keys are taken.
  EXPECT_EQ(MapScroller::RoundHalfEven(2.5f), 2);
  EXPECT_EQ(MapScroller::RoundHalfEven(3.5f), 4);
  EXPECT_EQ(MapScroller::RoundHalfEven(-2.5f), -2);
  EXPECT_EQ(MapScroller::RoundHalfEven(2.5001f), 3);
  // The segment and cycle formulas truncate toward zero.
  EXPECT_EQ(MapScroller::SegmentNumber(-80.5f, 2), -1);
  EXPECT_EQ(MapScroller::SegmentNumber(-81.5f, 2), 0);
  EXPECT_EQ(MapScroller::SegmentNumber(-183.5f, 3), 101);
  EXPECT_EQ(MapScroller::SegmentNumber(-184.5f, 3), 0);
  EXPECT_EQ(MapScroller::CyclePosition(-183.9f), 81);
  // The scaled position uses the float remainder of the float sum.
  const float y = -1611.37f;
  const float shifted = y - 1020.0f + 82.0f;
  EXPECT_EQ(MapScroller::ScaledPosition(y, 7, 1, 2), -(100.0f * std::fmod(shifted, 102.0f)));
  EXPECT_EQ(MapScroller::PinpointKeyAt(-183.5f, 3, 0), 28550);
  EXPECT_EQ(MapScroller::PinpointKeyAt(-184.5f, 3, 0), 18450);
}

TEST(MapScrollerValidateTest, WarnsAboutEntriesTheMapDoesNotPlaceWhereTheySay) {
  ComponentRegistry registry;
  Content content(registry);
  content.AddText("levels/pinpoint.txt",
                  "area_1\n0,40: brumel\narea_3\n0,183: brumel\n0,185: brumel\narea_17\n0,1700: brumel");
  content.AddText("levels/dynamic.txt", "5: pellun, skerrin, skerrin\n6: clear, pellun\n7: clear");
  std::vector<std::string> warnings;
  MapScroller::ValidatePinpointReach(content, warnings);
  LevelLoader::ValidateSpawnLists(content, warnings);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "content/levels/pinpoint.txt: area 3: the entry at y 183 is not placed at its y; "
                          "area 3 places entries from y 184 to 284",
                          "content/levels/pinpoint.txt: area 17: the map has no such area; its entries are "
                          "never placed",
                          "content/levels/dynamic.txt: area 1, segment 5: \"skerrin\" has no aggression "
                          "row; it spawns one at a time",
                          "content/levels/dynamic.txt: area 1, segment 6: \"clear\" shares its list with "
                          "other kinds; drawing it spawns nothing that time (a list of \"clear\" alone "
                          "silences the spawner)",
                      }));
}

}  // namespace
}  // namespace kestrin
