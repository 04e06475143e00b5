/*
 * Checks the tag first, so the audio source is looked up only when the touching object is a bomb.
 */
#include "combat/secret_life_sound.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"

namespace kestrin {

void SecretLifeSound::OnContactBegin(TriggerArea& other) {
  if (!other.game_object().CompareTag(kBombTag)) return;
  if (AudioSource* sound = GetComponent<AudioSource>()) sound->Play();
}

}  // namespace kestrin
