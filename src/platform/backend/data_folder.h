#pragma once
// Where the program keeps the player's data (the key-value store, F12
// screenshots) when --data-dir names no folder: the user's data folder on
// a desktop (SDL's preference path), the browser's saved files on the web.
#include <filesystem>

namespace kestrin {

std::filesystem::path DefaultDataFolder();

}  // namespace kestrin
