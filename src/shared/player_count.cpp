/*
 * Reduces the stored player count to 1 or 2.
 */
#include "shared/player_count.h"

#include "platform/core/key_value_store.h"

namespace kestrin {

int StoredPlayerCount(const KeyValueStore& store) { return store.GetInt(kPlayerCountKey, 1) == 2 ? 2 : 1; }

}  // namespace kestrin
