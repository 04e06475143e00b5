/*
 * Enters the combat components in the registry, each under a string equal to its class name. The
 * headers above supply the complete types that the Register template needs, so a new component
 * takes both an include and a Register line.
 */
#include "combat/armour.h"
#include "combat/bombable_object.h"
#include "combat/chain_reactor.h"
#include "combat/dead_point.h"
#include "combat/explosion_maker.h"
#include "combat/explosion_physics.h"
#include "combat/gun_absorber.h"
#include "combat/gun_object.h"
#include "combat/gunnable_object.h"
#include "combat/invisible_respawn.h"
#include "combat/life_pick_up.h"
#include "combat/mass_driver.h"
#include "combat/object_identifier.h"
#include "combat/play_bullet_audio.h"
#include "combat/reticule_highlighter.h"
#include "combat/secret_life_sound.h"
#include "game_components.h"

namespace kestrin {

// The string is written out apart from the C++ type, so renaming a class leaves its registered
// name as it was. Whatever looks a component up by name depends on that string, so change it only
// together with its users.
void RegisterCombatComponents(ComponentRegistry& registry) {
  registry.Register<LifePickUp>("LifePickUp");
  registry.Register<SecretLifeSound>("SecretLifeSound");
  registry.Register<ReticuleHighlighter>("ReticuleHighlighter");
  registry.Register<ObjectIdentifier>("ObjectIdentifier");
  registry.Register<MassDriver>("MassDriver");
  registry.Register<GunObject>("GunObject");
  registry.Register<ExplosionMaker>("ExplosionMaker");
  registry.Register<ExplosionPhysics>("ExplosionPhysics");
  registry.Register<PlayBulletAudio>("PlayBulletAudio");
  registry.Register<BombableObject>("BombableObject");
  registry.Register<GunnableObject>("GunnableObject");
  registry.Register<GunAbsorber>("GunAbsorber");
  registry.Register<ChainReactor>("ChainReactor");
  registry.Register<DeadPoint>("DeadPoint");
  registry.Register<InvisibleRespawn>("InvisibleRespawn");
  registry.Register<Armour>("Armour");
}

}  // namespace kestrin
