#pragma once
// MapScroller carries the level: its object holds the map pictures and moves
// down by scroll_speed every unpaused frame (a step per frame, not per
// second). From the distance scrolled it derives the area, the segment of
// the area and the pinpoint key, and feeds the spawners:
//  - on a change of segment it hands each timed spawner role the list that
//    the role's segment table names for that segment (a segment the table
//    does not name changes nothing for that role);
//  - when the map reaches an entry of the area's pinpoint table it has the
//    pinpoint spawner place that entry;
//  - then it counts the timed spawners down, so that they draw from the
//    lists of this frame whatever their place in the scene.
// Areas run 1, 2, ..., 16, then 7..16 again without end (loop_count counts
// the restarts). Two sprite renderers under the scroller take turns showing
// the area pictures.
//
// Map geometry, in single-precision floats as the level texts assume. With
// y the scroller's world y (0 at the start, only decreasing):
//   cycle position  c = trunc(|y|) rem 102; the area advances when c is 80,
//                   the next set-up runs once c is past 80 (or below 2),
//                   and c = 40 re-arms the set-up;
//   segment         area 1: trunc(-y); else trunc(-82 - y) rem 102;
//   scaled position area 1: -(y * 10^acc);
//                   else -(10^acc * fmodf(y - 1020 * loop_count + 82, 102));
//   pinpoint key    the scaled position (acc 2) rounded half to even, plus
//                   current_area * 10200 - 12200 outside area 1.
// In the first pass the key is 100 x the distance scrolled, except in the
// first two units of areas 3 to 16, where it is 10200 higher.
//
// Pinpoint matching: the key does not step through every integer (at 0.01
// per frame float rounding repeats or skips some, faster speeds skip most),
// so an entry is placed when the key has passed it since the previous check:
// every entry with a key in (highest key reached, current key] is placed, in
// key order. The key's jumps by a whole area (10200 per area: the area
// number's offset when the area advances or wraps, the fmod wrap two units
// into an area) are no movement of the map and pass nothing; the highest key
// reached moves with them. A new area's table takes over at its set-up,
// after that frame's check; the set-up places the new entries that the check
// passed. So each entry that the map reaches is placed exactly once, at any
// speed below 50 units per frame.
#include <map>
#include <string>
#include <vector>

#include "level/level_descriptor.h"
#include "spawning/pinpoint_property.h"
#include "spawning/spawn_struct.h"
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shared/scroller.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin {

class AIUtility;
class AudioSource;
class Content;
class LevelLoader;
class SpriteRenderer;

class MapScroller : public Scroller {
 public:
  using PinpointProperty = kestrin::PinpointProperty;

  static constexpr int kCycleLength = 102;      // world units from one set-up to the next
  static constexpr int kAreaAdvanceCycle = 80;  // c at which the area number advances
  static constexpr int kSetupRearmCycle = 40;   // c at which the set-up latch opens
  static constexpr int kSegmentShift = 82;      // area >= 2: segment 0 starts 82 units in
  static constexpr int kKeyAreaStep = 10200;    // key offset per area (102 units x 100)
  static constexpr int kKeyAreaBase = 12200;
  static constexpr int kLoopLength = 1020;  // areas 7..16, in world units
  static constexpr int kLastArea = 16;
  static constexpr int kLoopFirstArea = 7;
  static constexpr float kMusicDelay = 6.8f;  // seconds from the start to the music
  static constexpr float kFirstMapY = 42.0f;  // area 1's picture, world y at set-up
  static constexpr float kMapY = 62.5f;       // every other area's picture
  static constexpr float kMapZ = 10.0f;

  Ref<AudioSource> my_audio_source;
  const AudioClip* intro_clip = nullptr;
  std::vector<const Sprite*> map_sprites;
  Ref<AIUtility> ai_util;
  const TextAsset* level_descriptor_dynamic_spawner_text = nullptr;
  const TextAsset* level_descriptor_static_top_spawner_text = nullptr;
  const TextAsset* level_descriptor_static_bottom_spawner_text = nullptr;
  const TextAsset* level_descriptor_pinpoint_text = nullptr;
  int loop_count = 0;
  Ref<LevelLoader> level_loader;
  LevelDescriptor level_descriptor_dynamic_spawner;
  LevelDescriptor level_descriptor_static_top_spawner;
  LevelDescriptor level_descriptor_static_bottom_spawner;
  LevelDescriptor level_descriptor_pinpoint_spawner;
  SharedEnemyTypeList allowed_enemy_types_in_dynamic_spawner;
  SharedEnemyTypeList allowed_enemy_types_in_static_top_spawner;
  SharedEnemyTypeList allowed_enemy_types_in_static_bottom_spawner;
  int latched_segment = 0;
  // The current area's tables; null when the descriptor has none for it.
  const SegmentTable* area_data_dynamic_spawner = nullptr;
  const SegmentTable* area_data_static_top_spawner = nullptr;
  const SegmentTable* area_data_static_bottom_spawner = nullptr;
  const PinpointTable* area_data_pinpoint_spawner = nullptr;
  std::vector<Ref<SpriteRenderer>> sprite_renderers;
  float sprite_scaling_factor = 5.0f;
  bool sprite_has_been_setup = false;
  bool one_shot_setup = false;
  bool map_deja_vu = false;
  std::map<int, int> pinpoint_x_position;  // key -> x in hundredths
  std::map<int, SpawnStruct::EnemyType> pinpoint_enemy_type;
  std::map<int, PinpointProperty> pinpoint_enemy_property;
  Ref<DynamicSpawner> pinpoint_spawner;

  void ScrollMap();
  void LoadEnemyBank();
  void LoadStaticEnemyBank();
  void UpdateArea();
  void SetupMap();
  void PostProcessPinpointSpawnerData();
  void SetDynamicSpawner(DynamicSpawner::SpawnerType spawner_type);

  // The segment number.
  int GetNormalizedMapPosition() const;
  // The scaled position, 10^acc times the distance into the geometry.
  float GetNormalizedMapPosition(int acc) const;
  // The cycle position c of the current y.
  int GetCyclePosition() const;
  // The pinpoint key of the current position and area.
  int GetPinpointKey() const;

  // The pure geometry, for a y, area and loop count.
  static int CyclePosition(float y);
  static int SegmentNumber(float y, int area);
  static float ScaledPosition(float y, int area, int loops, int acc);
  static int PinpointKeyAt(float y, int area, int loops);
  // The integer nearest to v, halves to the even neighbour (saturating).
  static int RoundHalfEven(float v);

  // --validate: pinpoint entries (levels/pinpoint*.txt) that the map never
  // reaches in the area whose table holds them (see the class note): warnings.
  static void ValidatePinpointReach(const Content& content, std::vector<std::string>& warnings);

  static void Bind(Binding<MapScroller>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void HandOver(const SegmentTable* table, int segment, SharedEnemyTypeList& allowed,
                DynamicSpawner::SpawnerType role);
  // The current area's tables, and its pinpoint entries by key.
  void LoadAreaTables();
  // Places the current area's entries with keys in (low, high].
  void PlacePinpointEntries(long long low, long long high);

  // Pinpoint matching state (see the class note).
  long long pinpoint_reached_key_ = 0;
  long long pinpoint_check_low_ = 0;  // the reached mark before the latest check
  int last_checked_key_ = 0;
  float last_checked_y_ = 0.0f;
};

}  // namespace kestrin
