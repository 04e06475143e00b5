#pragma once
// What the device around the game offers, and what the game asks of it that
// is neither picture nor sound. The backend sets the first and takes the
// second before every picture (Backend::Sync); the game reads and asks
// through the world. Headless and desktop runs keep the defaults and take
// no pulse, so the request never piles up: pulses merge into one.
#include <algorithm>
#include <utility>

#include "platform/core/world.h"
#include "platform/core/world_system.h"

namespace kestrin {

class Device : public WorldSystem {
 public:
  static Device& Of(World& world) { return world.System<Device>(); }

  // The program can end itself; a browser page cannot, so it shows no QUIT.
  bool can_quit = true;
  // A keyboard is likely before the player has used keys or touch (a
  // desktop): the screens then show their key hints from the start. A
  // browser may be a phone and waits for a key.
  bool keyboard_expected = true;

  // Asks for a haptic pulse of `milliseconds` where the device has one
  // (a phone's vibration). Pulses asked for before the backend takes them
  // merge into the longest.
  void Pulse(int milliseconds) { pulse_ = std::max(pulse_, milliseconds); }
  // The pulse asked for since the last call, 0 for none.
  int TakePulse() { return std::exchange(pulse_, 0); }

 private:
  int pulse_ = 0;
};

}  // namespace kestrin
