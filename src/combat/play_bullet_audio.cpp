/*
 * Plays the object's sound on creation, without restarting one already playing.
 */
#include "combat/play_bullet_audio.h"

#include "platform/audio/audio_source.h"

namespace kestrin {

void PlayBulletAudio::OnCreate() {
  AudioSource* source = GetComponent<AudioSource>();
  if (source && !source->IsPlaying()) source->Play();
}

}  // namespace kestrin
