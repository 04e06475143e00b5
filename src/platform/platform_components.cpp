/*
 * Enters a fixed set of component classes in the registry it is given, each under a string equal
 * to its C++ type name; a renamed type keeps its registered name until the string here changes
 * too.
 */
#include "platform/platform_components.h"

#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"

namespace kestrin {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  registry.Register<BoxArea>("BoxArea");
  registry.Register<CircleArea>("CircleArea");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<Camera>("Camera");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<Animator>("Animator");
  registry.Register<TextLabel>("TextLabel");
  registry.Register<TextMesh>("TextMesh");
}

}  // namespace kestrin
