#include "combat/life_pick_up.h"
#include "combat/object_identifier.h"
#include "combat/reticule_highlighter.h"
#include "game_components.h"

namespace kestrin {

void RegisterCombatComponents(ComponentRegistry& registry) {
  registry.Register<LifePickUp>("LifePickUp");
  registry.Register<ReticuleHighlighter>("ReticuleHighlighter");
  registry.Register<ObjectIdentifier>("ObjectIdentifier");
}

}  // namespace kestrin
