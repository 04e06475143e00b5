/*
 * Keeps a player's life count and mirrors it in a row of LifeIcon objects, which the game-over
 * check reads in place of the number. A death comes in through PlayerIsDead and a bonus life
 * through GrantExtraLife; both change the count, rebuild the row with UpdateDisplay and leave any
 * new craft to the GameController's queue. Start has to run first, since it finds that controller
 * and the place of the row.
 */
#include "flow/life_controller.h"

#include "enemies/ai_utility.h"
#include "flow/game_controller.h"
#include "flow/life_icon.h"
#include "platform/content/content.h"
#include "platform/core/device.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// A short haptic pulse for the player, where the device has one: not in the
// title's demo game (its store is sandboxed), nor with the setting off.
void Pulse(World& world, int milliseconds) {
  if (world.store().sandboxed() || !Settings::Load(world.store()).haptics) return;
  Device::Of(world).Pulse(milliseconds);
}

}  // namespace

LifeController* LifeController::Of(World& world, Owner owner) {
  for (LifeController* lives : world.FindObjectsOfType<LifeController>()) {
    if (lives->owner == owner) return lives;
  }
  return nullptr;
}

std::vector<Ref<LifeController>> LifeController::FindAll(World& world) {
  std::vector<Ref<LifeController>> trackers;
  for (LifeController* lives : world.FindObjectsOfType<LifeController>()) trackers.emplace_back(lives);
  return trackers;
}

// Stops at the first match, so one death costs one life. Each Ref is tested because a tracker may
// have been removed since the list was made.
void LifeController::ReportDeath(const std::vector<Ref<LifeController>>& trackers, Owner dead_player) {
  for (const auto& lives : trackers) {
    if (lives && lives->owner == dead_player) {
      lives->PlayerIsDead();
      return;
    }
  }
}

void LifeController::Bind(Binding<LifeController>& b) {
  b.Enum("owner", &LifeController::owner, OwnerNames());
  b.Field("starting_life_count", &LifeController::starting_life_count).Range(1, 99);
  b.Field("life_limit", &LifeController::life_limit).Range(1, 99);
  b.Field("kestrin_life_prefab", &LifeController::kestrin_life_prefab);
  b.State("ai_util", &LifeController::ai_util);
  b.State("life_display_placeholder", &LifeController::life_display_placeholder);
  b.State("life_count", &LifeController::life_count);
  b.State("game_controller", &LifeController::game_controller);
  b.Operation("PlayerIsDead", &LifeController::PlayerIsDead);
  b.Operation("GrantExtraLife", &LifeController::GrantExtraLife);
  b.Operation("InitializeLifeCount", &LifeController::InitializeLifeCount);
  b.Operation("UpdateDisplay", &LifeController::UpdateDisplay);
}

void LifeController::Start() {
  game_controller = world().FindObjectOfType<GameController>();
  ai_util = GetComponent<AIUtility>();
  life_count = starting_life_count;
  if (ai_util) {
    ai_util->PrecalculateBounds();
    const Vec3 bottom_left = ai_util->bounds_bottom_left;
    const Vec3 top_right = ai_util->bounds_top_right;
    // For a view from (-5, -8) to (5, 8) the first icon stands at (-4.5, -7.5) for the first
    // player and at (4.5, -7.5) for the second.
    if (owner == Owner::p1) {
      life_display_placeholder = bottom_left + Vec3{kIconInset, kIconInset, 0.0f};
    } else {
      life_display_placeholder = Vec3{top_right.x, bottom_left.y, 0.0f} + Vec3{-kIconInset, kIconInset, 0.0f};
    }
  }
  UpdateDisplay();
}

void LifeController::UpdateDisplay() {
  for (LifeIcon* icon : world().FindObjectsOfType<LifeIcon>()) {
    if (icon->owner == owner) world().Destroy(&icon->game_object());
  }
  // Three icons starting at x = -4.5 stand at -4.5, -3.9 and -3.3; the second player's row runs
  // the other way. A count of 0 or less makes none.
  const float step = owner == Owner::p1 ? kIconSpacing : -kIconSpacing;
  Vec3 p = life_display_placeholder;
  for (int i = 0; i < life_count; ++i) {
    GameObject* made = Instantiate(world(), kestrin_life_prefab, p);
    if (!made) break;  // no icon template: nothing to show
    // The next rebuild finds icons by owner: left at the default p1, the second player's icons
    // would vanish with the first player's row.
    if (auto* icon = made->GetComponentInChildren<LifeIcon>(true)) icon->owner = owner;
    p.x += step;
  }
}

void LifeController::PlayerIsDead() {
  Pulse(world(), kDeathPulseMs);
  life_count -= 1;
  UpdateDisplay();
  if (!game_controller) return;
  // The count includes the craft in play: starting at 3, the first two deaths queue another craft
  // and the third leaves 0 and no icon. While lives remain, an icon keeps the check below from
  // ending the game, even if the respawn takes longer than the check's delay.
  if (life_count > 0) game_controller->SpawnPlayerDelayed(owner);
  game_controller->CheckGameOver();
}

void LifeController::GrantExtraLife() {
  if (life_count >= life_limit) return;
  if (game_controller && game_controller->is_game_over) return;
  life_count += 1;
  Pulse(world(), kBonusLifePulseMs);
  UpdateDisplay();
  // At 0 the last craft was gone and nothing was queued: without a new one
  // the icon would stand for a craft that never comes, and the game would
  // never end.
  if (life_count == 1 && game_controller) game_controller->SpawnPlayerDelayed(owner);
}

void LifeController::InitializeLifeCount() {
  life_count = starting_life_count;
  UpdateDisplay();
}

}  // namespace kestrin
