/*
 * Keeps one sound object alive across scene loads and drives its source each frame.
 */
#include "frontend/start_sound.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kestrin {

void StartSound::OnCreate() {
  for (StartSound* other : world().FindObjectsOfType<StartSound>()) {
    // An object already due for destruction does not count, or the newcomer would yield to it.
    if (other != this && !other->game_object().destroy_requested()) {
      world().Destroy(&game_object());
      set_enabled(false);
      return;
    }
  }
  world().DontDestroyOnLoad(&game_object());
}

void StartSound::Update() {
  if (auto* source = GetComponent<AudioSource>()) source->Play();
}

}  // namespace kestrin
