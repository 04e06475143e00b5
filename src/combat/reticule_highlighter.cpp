/*
 * Swaps the reticule's sprite as it moves on and off objects that ask for it. Both contact hooks
 * filter through AsksForHighlight, so other contacts leave the sprite alone.
 */
#include "combat/reticule_highlighter.h"

#include "combat/invisible_respawn.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

bool AsksForHighlight(TriggerArea& other) {
  const InvisibleRespawn* hidden = other.game_object().GetComponent<InvisibleRespawn>();
  // Having an InvisibleRespawn is not enough; its highlight_reticule must be set too.
  return hidden && hidden->highlight_reticule;
}

}  // namespace

void ReticuleHighlighter::OnCreate() { sprite_renderer = GetComponentInChildren<SpriteRenderer>(true); }

void ReticuleHighlighter::OnContactBegin(TriggerArea& other) {
  if (sprite_renderer && AsksForHighlight(other)) sprite_renderer->sprite = reticule_highlit;
}

void ReticuleHighlighter::OnContactEnd(TriggerArea& other) {
  if (sprite_renderer && AsksForHighlight(other)) sprite_renderer->sprite = reticule_default;
}

}  // namespace kestrin
