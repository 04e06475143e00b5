/*
 * Ties each engine component type to the name by which scenes and templates ask for it.
 */
#include "platform/app/platform_components.h"

#include "platform/draw/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/camera.h"
#include "platform/physics/physics.h"
#include "platform/content/scene_key_loader.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/draw/tiled_background.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace kestrin {

// RunKestrin and LiveRun::Start call this before the game's own registration and before any
// content is loaded, since loading needs the names. The strings are part of the content format:
// renaming one breaks the scenes and templates that use it.
void RegisterPlatformComponents(ComponentRegistry& registry) {
  registry.Register<BoxArea>("BoxArea");
  registry.Register<CircleArea>("CircleArea");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<Camera>("Camera");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<Animator>("Animator");
  registry.Register<TextLabel>("TextLabel");
  registry.Register<SceneKeyLoader>("SceneKeyLoader");
  registry.Register<TextMesh>("TextMesh");
  registry.Register<TiledBackground>("TiledBackground");
  registry.Register<UiRect>("UiRect");
  registry.Register<UiImage>("UiImage");
  registry.Register<UiButton>("UiButton");
}

}  // namespace kestrin
