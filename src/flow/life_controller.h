#pragma once
// A player's lives: the count, its row of icons along the bottom edge of the
// view, and what a death does (one life less, a respawn while lives remain,
// and a game-over check half a second later).
//
// The icons are rebuilt from scratch on every change: this player's old
// icons are destroyed (gone at the end of the frame) and life_count new ones
// are laid out from life_display_placeholder, 0.6 apart towards the middle.
//
// A death and a life gained each ask the device for a short haptic pulse
// (core/device.h), while the player's "haptics" setting is on.
#include <string>
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shared/owner.h"

namespace kestrin {

class AIUtility;
class GameController;

class LifeController : public Component {
 public:
  // Which player a thing belongs to (shared/owner.h), under the name the
  // lives tracker has always given it.
  using Owner = kestrin::Owner;
  static const std::vector<std::string>& OwnerNames() { return kestrin::OwnerNames(); }

  static constexpr float kIconInset = 0.5f;    // first icon, in from the side and up from the bottom
  static constexpr float kIconSpacing = 0.6f;  // each further icon, towards the middle
  static constexpr int kDeathPulseMs = 80;     // haptic pulses
  static constexpr int kBonusLifePulseMs = 40;

  Owner owner = Owner::p1;
  Ref<AIUtility> ai_util;
  int starting_life_count = 0;
  int life_limit = 0;
  const Template* kestrin_life_prefab = nullptr;
  Vec3 life_display_placeholder;
  int life_count = 0;
  Ref<GameController> game_controller;

  // One life lost: called for the dead craft's owner.
  void PlayerIsDead();
  // One life more, while below life_limit. A life that comes after the last
  // craft went down (points of a burst still burning) queues a craft again,
  // as no death will; once the game is over, the life is lost.
  void GrantExtraLife();
  void InitializeLifeCount();
  // Rebuilds this player's icons from life_count.
  void UpdateDisplay();

  // The scene's first lives tracker of owner; null when it has none.
  static LifeController* Of(World& world, Owner owner);
  // The scene's lives trackers, kept by the things that can kill a craft.
  static std::vector<Ref<LifeController>> FindAll(World& world);
  // Reports the death of dead_player's craft to the first of trackers that
  // is that player's.
  static void ReportDeath(const std::vector<Ref<LifeController>>& trackers, Owner dead_player);

  static void Bind(Binding<LifeController>& b);

 protected:
  void Start() override;
};

}  // namespace kestrin
