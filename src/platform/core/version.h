#pragma once
// The game's version, one number for the whole project: CMake's project
// version, shown by --version, on the title (the splash scene's build label
// holds the same text; a test keeps them equal), in the packages and in
// recordings.

namespace kestrin {

// "MAJOR.MINOR.PATCH", for example "1.0.0".
const char* GameVersion();

}  // namespace kestrin
