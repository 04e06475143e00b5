#pragma once
// LevelDescriptor: the parsed form of one level text. A spawner text fills
// `data` (area -> segment -> kinds), the pinpoint text fills `static_data`
// (area -> map coordinates -> kinds).
//
// The kind lists are built once by the loader and only read afterwards. The
// map scroller hands the very same list object to every spawner of a role,
// so the tables hold shared, immutable lists rather than copies.
#include <map>
#include <memory>
#include <vector>

#include "level/pinpoint_key.h"
#include "spawning/spawn_struct.h"

namespace kestrin {

using EnemyTypeList = std::vector<SpawnStruct::EnemyType>;
using SharedEnemyTypeList = std::shared_ptr<const EnemyTypeList>;
using SegmentTable = std::map<int, SharedEnemyTypeList>;
using PinpointTable = std::map<PinpointKey, SharedEnemyTypeList>;

class LevelDescriptor {
 public:
  std::map<int, SegmentTable> data;
  std::map<int, PinpointTable> static_data;

  // Adds the table of area `area_id`. An area that is already present keeps
  // its first table and the call returns false (a repeated area is a content
  // error that the loader reports with its line).
  bool Insert(int area_id, SegmentTable&& area_data);
  bool Insert(int area_id, PinpointTable&& area_data);
};

}  // namespace kestrin
