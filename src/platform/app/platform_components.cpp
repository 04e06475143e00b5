#include "platform/platform_components.h"

#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/scene_key_loader.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "platform/tiled_background.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_rect.h"

namespace kestrin {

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
