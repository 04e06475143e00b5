#pragma once
// The engine's own components, registered by class name so that scenes and
// templates can use them: trigger areas, sprite renderers, tiled
// backgrounds, animator, camera, text, UI rectangles, images and buttons,
// audio sources, the scene key loader. The game registers its own beside
// them (game_components.h). It lives in app/ because it names every layer.
#include "platform/content/binding.h"

namespace kestrin {

// Registers the engine's own components (areas, renderers, camera, audio).
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace kestrin
