/*
 * Scrolls the level and feeds its spawners from the position reached. OnCreate copies the parsed
 * level texts into descriptors and picks the starting area's tables; Update then moves the object
 * through ScrollMap, which checks segments and pinpoint entries before UpdateArea may change the
 * area. The area tables are raw pointers into the descriptors, so changing a descriptor calls for
 * LoadAreaTables again. The static geometry functions keep no state, so the content check at the
 * end rounds exactly as play does.
 */
#include "level/map_scroller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "enemies/ai_utility.h"
#include "level/level_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/core/world.h"

namespace kestrin {

using S = SpawnStruct;

namespace {

// Truncation toward zero, saturating instead of overflowing.
int TruncToInt(float v) {
  // Casting NaN or a value outside int's range is undefined in C++, so those are answered first.
  // 2147483520 is the largest float below 2^31, and -2^31 is itself a float.
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

float PowerOfTen(int acc) {
  float p = 1.0f;
  for (int i = 0; i < acc; ++i) p *= 10.0f;
  for (int i = 0; i > acc; --i) p /= 10.0f;
  return p;
}

const SegmentTable* SegmentTableOf(const LevelDescriptor& d, int area) {
  auto it = d.data.find(area);
  return it == d.data.end() ? nullptr : &it->second;
}

const PinpointTable* PinpointTableOf(const LevelDescriptor& d, int area) {
  auto it = d.static_data.find(area);
  return it == d.static_data.end() ? nullptr : &it->second;
}

}  // namespace

void MapScroller::Bind(Binding<MapScroller>& b) {
  b.State("my_audio_source", &MapScroller::my_audio_source);
  b.Field("intro_clip", &MapScroller::intro_clip);
  b.Field("map_sprites", &MapScroller::map_sprites);
  b.State("ai_util", &MapScroller::ai_util);
  b.Field("level_descriptor_dynamic_spawner_text", &MapScroller::level_descriptor_dynamic_spawner_text);
  b.Field("level_descriptor_static_top_spawner_text", &MapScroller::level_descriptor_static_top_spawner_text);
  b.Field("level_descriptor_static_bottom_spawner_text",
          &MapScroller::level_descriptor_static_bottom_spawner_text);
  b.Field("level_descriptor_pinpoint_text", &MapScroller::level_descriptor_pinpoint_text);
  b.Field("scroll_speed", &MapScroller::scroll_speed);
  b.Field("current_area", &MapScroller::current_area);
  b.State("loop_count", &MapScroller::loop_count);
  b.State("latched_segment", &MapScroller::latched_segment);
  b.State("sprite_has_been_setup", &MapScroller::sprite_has_been_setup);
  b.State("one_shot_setup", &MapScroller::one_shot_setup);
  b.State("map_deja_vu", &MapScroller::map_deja_vu);
  b.State("pinpoint_spawner", &MapScroller::pinpoint_spawner);
  b.Computed("segment", [](const MapScroller& m) { return m.GetNormalizedMapPosition(); });
  b.Computed("pinpoint_key", [](const MapScroller& m) { return m.GetPinpointKey(); });
}

// --- Geometry -------------------------------------------------------------------

int MapScroller::CyclePosition(float y) { return TruncToInt(std::fabs(y)) % kCycleLength; }

// The remainder keeps its dividend's sign, so early in area 2, at y -80.5, the result is -1. In
// area 3, y -182.5 gives 100 and y -184 gives 0: the numbering starts over two units in.
int MapScroller::SegmentNumber(float y, int area) {
  if (area == 1) return TruncToInt(-y);
  return TruncToInt(-static_cast<float>(kSegmentShift) - y) % kCycleLength;
}

float MapScroller::ScaledPosition(float y, int area, int loops, int acc) {
  const float scale = PowerOfTen(acc);
  if (area == 1) return -(y * scale);
  // Left to right in float: (y - 1020 * loops) + 82, then the float remainder.
  const float shifted = y - static_cast<float>(kLoopLength * loops) + static_cast<float>(kSegmentShift);
  // fmod keeps the sign of its first operand, and the leading minus turns the falling y into a
  // rising result. In area 3 at y -190, loops 0 and acc 2, shifted is -108, the remainder -6 and
  // the result 600.
  return -(scale * std::fmod(shifted, static_cast<float>(kCycleLength)));
}

int MapScroller::RoundHalfEven(float v) {
  if (std::isnan(v)) return 0;
  float r = std::floor(v);
  const float fraction = v - r;  // exact for a float and its floor
  // Exactly one half goes up only from an odd floor: 2.5 becomes 2, 3.5 becomes 4, and -2.5, whose
  // floor is -3, becomes -2.
  if (fraction > 0.5f || (fraction == 0.5f && std::fmod(r, 2.0f) != 0.0f)) r += 1.0f;
  return TruncToInt(r);
}

// The area offset makes up for the remainder's wrap: 600 in area 3 at y -190 becomes 600 + 30600 -
// 12200 = 19000. Areas 1 and 2 join without a gap, both giving 8000 at y -80.
int MapScroller::PinpointKeyAt(float y, int area, int loops) {
  const int key = RoundHalfEven(ScaledPosition(y, area, loops, 2));
  if (area == 1) return key;
  return key + area * kKeyAreaStep - kKeyAreaBase;
}

int MapScroller::GetCyclePosition() const { return CyclePosition(position().y); }
int MapScroller::GetNormalizedMapPosition() const { return SegmentNumber(position().y, current_area); }
float MapScroller::GetNormalizedMapPosition(int acc) const {
  return ScaledPosition(position().y, current_area, loop_count, acc);
}
int MapScroller::GetPinpointKey() const { return PinpointKeyAt(position().y, current_area, loop_count); }

// --- Creation and the frame -------------------------------------------------------

void MapScroller::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  level_loader = GetComponent<LevelLoader>();
  if (level_loader) {
    // A missing text loads as nothing: the role just never gets a list.
    auto load = [this](const TextAsset* text, bool is_pinpoint, LevelDescriptor& into) {
      if (text) {
        level_loader->load(*text, is_pinpoint);
        // The loader has a single ld for all roles, so each result is copied out before the next
        // text is loaded.
        into = level_loader->ld;
      } else {
        Log::Write("MapScroller: no level text for the " + std::string(is_pinpoint ? "pinpoint" : "spawner") +
                   " role on " + game_object().name());
      }
    };
    load(level_descriptor_dynamic_spawner_text, false, level_descriptor_dynamic_spawner);
    load(level_descriptor_static_top_spawner_text, false, level_descriptor_static_top_spawner);
    load(level_descriptor_static_bottom_spawner_text, false, level_descriptor_static_bottom_spawner);
    load(level_descriptor_pinpoint_text, true, level_descriptor_pinpoint_spawner);
  } else {
    Log::Write("MapScroller: no LevelLoader on " + game_object().name() + "; the level is empty");
  }

  LoadAreaTables();

  // Segment 0 counts as handed out already, so the first lists go out once the number differs from
  // 0.
  latched_segment = 0;
  sprite_renderers.clear();
  for (SpriteRenderer* r : game_object().GetComponentsInChildren<SpriteRenderer>()) {
    r->set_enabled(false);
    sprite_renderers.emplace_back(r);
  }
  map_deja_vu = false;
  sprite_has_been_setup = false;
  one_shot_setup = false;

  pinpoint_spawner = nullptr;
  // The spawners that exist already are counted down by this scroller from
  // the first frame on (later ones from the scroller's next frame hook).
  for (DynamicSpawner* s : world().FindObjectsOfType<DynamicSpawner>()) s->fed_by = this;
  for (DynamicSpawner* s : world().FindObjectsOfType<DynamicSpawner>()) {
    if (s->spawner_type == DynamicSpawner::SpawnerType::pinpoint) {
      pinpoint_spawner = s;
      break;
    }
  }

  // Nothing has been passed yet; an entry at the very start counts as
  // reached on the first frame.
  last_checked_key_ = GetPinpointKey();
  last_checked_y_ = position().y;
  // With y at 0 in area 1 the key is 0 and the mark -1, so the first check covers (-1, k] and
  // takes in an entry with key 0.
  pinpoint_reached_key_ = static_cast<long long>(last_checked_key_) - 1;
  pinpoint_check_low_ = pinpoint_reached_key_;

  my_audio_source = GetComponent<AudioSource>();
  if (my_audio_source) {
    // The intro first, as a one-shot; the source's own clip (the music)
    // waits 6.8 s. One-shots do not hold back the delayed start.
    my_audio_source->PlayOneShot(intro_clip);
    my_audio_source->PlayDelayed(kMusicDelay);
  }
}

void MapScroller::Update() {
  if (ai_util && ai_util->is_paused()) return;
  ScrollMap();
  // Then the spawners count down, on the lists just handed out.
  for (DynamicSpawner* s : world().FindObjectsOfType<DynamicSpawner>()) {
    s->fed_by = this;
    if (s->started() && s->is_active_and_enabled()) s->CountDown();
  }
}

void MapScroller::ScrollMap() {
  // Both checks below see the new position with the tables of the area set up earlier. UpdateArea
  // must come last: the catch-up in SetupMap relies on the key range that LoadStaticEnemyBank
  // recorded in the same frame.
  set_position(position() + Vec3(0.0f, -scroll_speed, 0.0f));
  LoadEnemyBank();
  LoadStaticEnemyBank();
  UpdateArea();
}

// --- Segment tables ---------------------------------------------------------------

void MapScroller::LoadEnemyBank() {
  const int s = GetNormalizedMapPosition();
  // Tests for a difference, not a rise, because the number falls from 101 to 0 inside an area. The
  // latch keeps a segment that lasts many frames from being handed over again on each.
  if (s == latched_segment) return;
  Log::Write(std::to_string(current_area) + ": " + std::to_string(s));
  HandOver(area_data_dynamic_spawner, s, allowed_enemy_types_in_dynamic_spawner,
           DynamicSpawner::SpawnerType::dynamic);
  HandOver(area_data_static_top_spawner, s, allowed_enemy_types_in_static_top_spawner,
           DynamicSpawner::SpawnerType::static_top);
  HandOver(area_data_static_bottom_spawner, s, allowed_enemy_types_in_static_bottom_spawner,
           DynamicSpawner::SpawnerType::static_bottom);
  latched_segment = s;
}

void MapScroller::HandOver(const SegmentTable* table, int segment, SharedEnemyTypeList& allowed,
                           DynamicSpawner::SpawnerType role) {
  if (!table) return;
  auto it = table->find(segment);
  if (it == table->end()) return;
  allowed = it->second;
  SetDynamicSpawner(role);
}

void MapScroller::SetDynamicSpawner(DynamicSpawner::SpawnerType spawner_type) {
  const SharedEnemyTypeList* list = nullptr;
  switch (spawner_type) {
    case DynamicSpawner::SpawnerType::dynamic:
      list = &allowed_enemy_types_in_dynamic_spawner;
      break;
    case DynamicSpawner::SpawnerType::static_top:
      list = &allowed_enemy_types_in_static_top_spawner;
      break;
    case DynamicSpawner::SpawnerType::static_bottom:
      list = &allowed_enemy_types_in_static_bottom_spawner;
      break;
    case DynamicSpawner::SpawnerType::pinpoint:
      return;  // never handed a list
  }
  for (DynamicSpawner* s : world().FindObjectsOfType<DynamicSpawner>()) {
    if (s->spawner_type != spawner_type) continue;
    // A segment named with a null list empties the role's spawners, unlike one missing from the
    // table, which HandOver turns away before this point.
    if (*list) {
      s->allowed_to_spawn = **list;
    } else {
      s->allowed_to_spawn.clear();
    }
  }
}

// --- Pinpoint entries ---------------------------------------------------------------

void MapScroller::LoadStaticEnemyBank() {
  const int k = GetPinpointKey();
  const float y = position().y;
  // Whatever the key moved beyond the map's own movement is a jump by whole
  // areas; it carries the reached mark along and passes nothing.
  const double moved = 100.0 * (static_cast<double>(last_checked_y_) - static_cast<double>(y));
  const double jump = static_cast<double>(k) - static_cast<double>(last_checked_key_) - moved;
  // In area 3, moving from y -183.99 to -184 takes the key from 28599 to 18400. The movement
  // explains 1, leaving a jump of -10200, or -1 area: the mark drops from 28599 to 18399, and only
  // key 18400 is passed. Rounding to whole areas absorbs small float errors.
  const long long areas = std::llround(jump / kKeyAreaStep);
  pinpoint_reached_key_ += areas * kKeyAreaStep;
  last_checked_key_ = k;
  last_checked_y_ = y;
  // Set before the early return, so that on a frame without a new key SetupMap finds an empty
  // range, not that of an older check.
  pinpoint_check_low_ = pinpoint_reached_key_;
  if (k <= pinpoint_reached_key_) return;
  PlacePinpointEntries(pinpoint_reached_key_, k);
  pinpoint_reached_key_ = k;
}

void MapScroller::PlacePinpointEntries(long long low, long long high) {
  // The entries with keys in (low, high], in the order the map meets them.
  std::vector<int> passed;
  // The mark is a long long and can lie below int's range, so it is clamped before the cast to the
  // map's key type.
  const long long from = std::max<long long>(low, std::numeric_limits<int>::min());
  for (auto it = pinpoint_x_position.upper_bound(static_cast<int>(from));
       it != pinpoint_x_position.end() && it->first <= high; ++it) {
    passed.push_back(it->first);
  }

  for (int key : passed) {
    auto kind = pinpoint_enemy_type.find(key);
    if (kind == pinpoint_enemy_type.end()) continue;
    auto property = pinpoint_enemy_property.find(key);
    const PinpointProperty p =
        property == pinpoint_enemy_property.end() ? PinpointProperty::clear : property->second;
    const float x = static_cast<float>(pinpoint_x_position[key]) / 100.0f;
    if (pinpoint_spawner) {
      pinpoint_spawner->PlaceEnemy(kind->second, x, p);
    } else {
      Log::Write("MapScroller: no pinpoint spawner for " + std::string(EnemyTypeName(kind->second)) + " at " +
                 FormatFloat(static_cast<float>(key) / 100.0f));
    }
  }
}

void MapScroller::PostProcessPinpointSpawnerData() {
  // Splits the table into three maps under one key, in hundredths: an entry at x 3.25, y 90.5 gets
  // key 9050 and x 325. When two entries round to the same key, the later in table order replaces
  // x and kind.
  if (!area_data_pinpoint_spawner) return;
  for (const auto& [coordinates, kinds] : *area_data_pinpoint_spawner) {
    // A content check refuses empty entries; a loaded one places nothing.
    if (!kinds || kinds->empty()) continue;
    const int xi = RoundHalfEven(coordinates.x * 100.0f);
    const int k = RoundHalfEven(coordinates.y * 100.0f);
    // The first item is the enemy; the second, if present, says how it is placed, and counts as
    // clear unless it is one of the two values tested here. Further items are not read.
    if (kinds->size() >= 2) {
      PinpointProperty property = PinpointProperty::clear;
      if ((*kinds)[1] == S::randomize_x) property = PinpointProperty::randomize_x;
      if ((*kinds)[1] == S::from_below) property = PinpointProperty::from_below;
      pinpoint_enemy_property[k] = property;
    }
    pinpoint_x_position[k] = xi;
    pinpoint_enemy_type[k] = (*kinds)[0];
  }
}

// --- Areas --------------------------------------------------------------------------

void MapScroller::UpdateArea() {
  // In order, a cycle opens the latch at 40, raises the area number at 80 and sets up the new area
  // from 81. The latch then stays shut through 0 and 1 of the next cycle, so set-up does not
  // repeat there.
  const int c = GetCyclePosition();
  if ((c < 2 || c > kAreaAdvanceCycle) && !one_shot_setup) {
    SetupMap();
    sprite_has_been_setup = true;
    one_shot_setup = true;
    // The restart is counted at set-up, after the area number has wrapped. A loop's 1020 units are
    // ten whole cycles of 102, so apart from float rounding the count leaves the key unchanged.
    if (map_deja_vu) {
      map_deja_vu = false;
      ++loop_count;
    }
  } else if (c == kSetupRearmCycle) {
    one_shot_setup = false;
  } else if (c == kAreaAdvanceCycle && sprite_has_been_setup) {
    ++current_area;
    // y has not moved since this frame's first check, so this one only shifts the mark. From area
    // 2 to 3 at y -182, key and mark both go from 18200 to 28400, and nothing is placed.
    LoadStaticEnemyBank();  // the new number with the old area's entries
    if (current_area == kLastArea + 1) {
      map_deja_vu = true;
      current_area = kLoopFirstArea;
    }
    // Cycle position 80 lasts a whole unit, about a hundred frames at 0.01 per frame; clearing the
    // flag lets only the first of them advance the area.
    sprite_has_been_setup = false;
    Log::Write("next area: " + std::to_string(current_area));
  }
}

void MapScroller::SetupMap() {
  // Odd areas use renderer 1, even ones 0. The wrap from 16 to 7 keeps the turns, so the previous
  // area's picture stays untouched on the other renderer.
  const std::size_t index = static_cast<std::size_t>(current_area % 2);
  SpriteRenderer* r = index < sprite_renderers.size() ? sprite_renderers[index].get() : nullptr;
  if (r) {
    r->set_enabled(true);
    const bool has_picture = current_area >= 0 && static_cast<std::size_t>(current_area) < map_sprites.size();
    r->sprite = has_picture ? map_sprites[static_cast<std::size_t>(current_area)] : nullptr;
    r->game_object().set_local_scale({sprite_scaling_factor, sprite_scaling_factor, 1.0f});
    r->game_object().set_position({0.0f, current_area <= 1 ? kFirstMapY : kMapY, kMapZ});
  }
  // Tells a real change of table from the starting area's set-up, whose table OnCreate loaded:
  // this frame's check has already placed its entries, and they must not be placed twice.
  const PinpointTable* previous_pinpoints = area_data_pinpoint_spawner;
  LoadAreaTables();
  // This frame's check ran on the old area's entries. The new table's
  // entries that it passed are placed now, or they would never be (an area
  // 2 entry one hundredth into the area, more of them at the faster speeds).
  if (area_data_pinpoint_spawner != previous_pinpoints) {
    PlacePinpointEntries(pinpoint_check_low_, pinpoint_reached_key_);
  }
}

void MapScroller::LoadAreaTables() {
  area_data_dynamic_spawner = SegmentTableOf(level_descriptor_dynamic_spawner, current_area);
  area_data_static_top_spawner = SegmentTableOf(level_descriptor_static_top_spawner, current_area);
  area_data_static_bottom_spawner = SegmentTableOf(level_descriptor_static_bottom_spawner, current_area);
  area_data_pinpoint_spawner = PinpointTableOf(level_descriptor_pinpoint_spawner, current_area);
  // Emptied first because the refill only adds or overwrites; the old area's entries would
  // otherwise stay among the new ones.
  pinpoint_x_position.clear();
  pinpoint_enemy_type.clear();
  pinpoint_enemy_property.clear();
  PostProcessPinpointSpawnerData();
}

// --- Content check ----------------------------------------------------------------------

void MapScroller::ValidatePinpointReach(const Content& content, std::vector<std::string>& warnings) {
  for (const auto& [name, text] : content.texts()) {
    if (!LevelLoader::IsLevelText(name) || !LevelLoader::IsPinpointText(name)) continue;
    const LevelLoader::ParseResult parsed = LevelLoader::Parse(text->text, true, text->shown_file());
    for (const auto& [area, table] : parsed.descriptor.static_data) {
      if (table.empty()) continue;
      const std::string where = text->shown_file() + ": area " + std::to_string(area);
      if (area < 1 || area > kLastArea) {
        warnings.push_back(where + ": the map has no such area; its entries are never placed");
        continue;
      }
      // Keys that this area's table passes (see the class note): area 1 from
      // the start until area 2 is set up one unit after it begins; area 2
      // from there; later areas once the key is back in step two units in.
      int low = 0;
      int high = 0;
      if (area == 1) {
        low = -1;
        high = 8100;
      } else {
        // The distance at which the area begins: 80 for area 2, 182 for area 3. Area 3 thus takes
        // keys above 18400 up to 28400, where area 4 begins. Later loops repeat the same keys, so
        // one range covers them.
        const int start = 80 + kCycleLength * (area - 2);
        low = area == 2 ? 100 * (start + 1) : 100 * (start + 2);
        high = 100 * (start + kCycleLength);
      }
      for (const auto& [coordinates, kinds] : table) {
        const int k = RoundHalfEven(coordinates.y * 100.0f);
        if (k > low && k <= high) continue;
        warnings.push_back(where + ": the entry at y " + FormatFloat(coordinates.y) +
                           " is not placed at its y; area " + std::to_string(area) +
                           " places entries from y " + FormatFloat(std::max(low, 0) / 100.0f) + " to " +
                           FormatFloat(high / 100.0f));
      }
    }
  }
}

}  // namespace kestrin
