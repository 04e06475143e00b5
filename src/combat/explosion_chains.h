#pragma once
// --validate: what an object leaves when it bursts or is destroyed (its
// ExplosionMaker's burst, its BombableObject's or GunnableObject's
// explosion) must not lead back to itself. A bomb whose burst is a bomb
// makes bombs for ever, more at every burst.
#include <string>
#include <vector>

namespace kestrin {

class Content;

void ValidateExplosionChains(const Content& content, std::vector<std::string>& errors);

}  // namespace kestrin
