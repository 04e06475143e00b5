#pragma once
// The content check that every kind a level text names can be created by
// the spawner that reads the text: one of that spawner's banks holds a
// template whose ObjectIdentifier names the kind. Each scene of the build
// list is built in a scratch world (no frame runs) to see which text each
// map scroller hands to which spawner role, and what the spawners of that
// role hold; a kind that none of them can create is a content error at the
// level line that names it.
#include <string>
#include <vector>

namespace kestrin {

class Content;

void ValidateSpawnableKinds(const Content& content, std::vector<std::string>& errors);

// The check that a level scene (one with a map scroller) can create every
// kind of object the level format knows (pellun ... secret_life_up): each
// one has a template in the bank of at least one of the scene's spawners.
// A kind without one is an error of the scene, even while no level text
// names it, so that a text is never written against a missing kind.
void ValidateEveryKindHasATemplate(const Content& content, std::vector<std::string>& errors);

}  // namespace kestrin
