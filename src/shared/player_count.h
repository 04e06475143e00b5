#pragma once
// How many players the title screen chose for the next game, as it keeps it
// in the store: flow's game controller and the touch controls' split
// (player/, below flow/) read it.

namespace kestrin {

class KeyValueStore;

inline constexpr const char* kPlayerCountKey = "player_count";

// 2 when the store says two, else 1 (nothing stored yet, or a value the
// title never writes).
int StoredPlayerCount(const KeyValueStore& store);

}  // namespace kestrin
