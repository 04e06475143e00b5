#pragma once
// Sounds a shot when it appears: starts the audio source on the shot's
// object unless that source is playing already.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class PlayBulletAudio : public Component {
 public:
  static void Bind(Binding<PlayBulletAudio>&) {}

 protected:
  void OnCreate() override;
};

}  // namespace kestrin
