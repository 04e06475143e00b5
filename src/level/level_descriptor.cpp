/*
 * Files each area's table under its number with try_emplace, which leaves a refused table unmoved
 * with the caller.
 */
#include "level/level_descriptor.h"

#include <utility>

namespace kestrin {

bool LevelDescriptor::Insert(int area_id, SegmentTable&& area_data) {
  return data.try_emplace(area_id, std::move(area_data)).second;
}

bool LevelDescriptor::Insert(int area_id, PinpointTable&& area_data) {
  return static_data.try_emplace(area_id, std::move(area_data)).second;
}

}  // namespace kestrin
