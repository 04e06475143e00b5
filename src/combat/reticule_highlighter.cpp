#include "combat/reticule_highlighter.h"

#include "platform/world.h"

namespace kestrin {

void ReticuleHighlighter::OnCreate() { sprite_renderer = GetComponentInChildren<SpriteRenderer>(true); }

}  // namespace kestrin
