#pragma once
// The controller of the game scene, reachable through `instance`.
//
// Start: screen size, the number of players chosen on the title screen
// ("player_count" in the store: 2 plays two, anything else one, and then the
// second player's trackers, labels and icons are removed), the crafts (the
// first at (0, -6), the second at (3, -12)), the pause menu and the first
// lives tracker ("LifeTrackerP1"). Each frame, in this order:
//  1. the respawn countdown: while crafts wait, frame time counts down
//     time_since_last_respawn; below 0 the oldest waiting craft returns.
//     Every queued death restarts the countdown; it is not reset by a
//     respawn, so further waiting crafts follow one frame apart;
//  2. the keyboard: restart after game over, else the pause key (or any
//     pad's `pad_pause`, Start; neither while the settings panel is open);
//     then the developer combinations (Left Shift, then I, K or M);
//  3. the game-over countdown: 0.5 s after a death, the game is over when
//     the scene holds neither a life icon nor a craft.
// At start and at each game over it tells the world's ReplayDesk (which
// keeps the player's games; the attract mode's demo is not reported), and a
// daily challenge's best score of the day goes into the store as
// "daily_best" of the day "daily_date" (YYYYMMDD).
#include <vector>

#include "flow/life_controller.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/ref.h"
#include "shared/player_count.h"

namespace kestrin {

class KeyValueStore;
class PauseMenu;
class SettingsPanel;

class GameController : public Component {
 public:
  using Owner = kestrin::Owner;

  static constexpr int kScreenWidth = 450;
  static constexpr int kScreenHeight = 800;
  static constexpr float kGameOverCheckDelay = 0.5f;
  static constexpr float kNormalScrollSpeed = 0.01f;
  static constexpr float kFastScrollSpeed = 0.05f;
  static constexpr float kVeryFastScrollSpeed = 0.5f;
  static constexpr const char* kPlayerCountKey = kestrin::kPlayerCountKey;
  static Vec3 StartPosition(Owner owner);
  // The number of players stored by the title screen (shared/player_count.h).
  static int StoredPlayerCount(const KeyValueStore& store) { return kestrin::StoredPlayerCount(store); }

  // The scene's single controller; empty once it is gone.
  inline static Ref<GameController> instance;

  Key escape_menu = Key::None;
  Key continue_after_game_over = Key::None;
  PadButton pad_pause = PadButton::Start;
  const Template* player1_prefab = nullptr;
  const Template* player2_prefab = nullptr;
  Ref<GameObject> GameOverText;
  float player_respawn_delay = 0.0f;
  float time_since_last_respawn = 0.0f;
  bool is_game_over = false;
  bool flag_check_gameover = false;
  std::vector<Owner> respawn_queue;  // first in, first out
  Ref<PauseMenu> menu_controller;    // the scene's MenuController
  Ref<LifeController> lc;
  bool invincibility = false;
  bool fast_travel = false;
  std::vector<Key> key_combo;
  float gameover_delay_check = 0.0f;
  int player_count = 1;  // read from the store at start

  void SpawnPlayerDelayed(Owner owner);
  // Schedules the game-over check kGameOverCheckDelay ahead.
  void CheckGameOver();
  void TryContinueByAds();
  // What the pause key does, for the on-screen pause button: opens or
  // closes the pause menu, except once the game is over or while the
  // settings panel is open.
  void TogglePauseMenu();
  // Full lives for the first player and a new craft at once; the game is
  // no longer over.
  void ContinueGame();
  // Removes the second player's trackers, icons, score labels and
  // indicators. They are switched off at once, so a tracker that has not
  // started yet never lays out its icons.
  void DestroyUnnecessaryAdministrations();

  static void Bind(Binding<GameController>& b);

 protected:
  void OnCreate() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SpawnPlayer(Owner owner);
  void DecrementRespawnDelay();
  void DecrementGameOverCheckDelay();
  void CheckGameOverDelayed();
  void UpdateGameOver();
  void ReportGameOver();
  void HandleKeyboardInput();
  bool SettingsOpen() const;
  bool ComboIs(Key second) const;
  // Flips fast_travel: fast_speed when now set, the normal speed when clear.
  void ToggleFastTravel(float fast_speed);
  void SetMapScrollSpeed(float speed);

  Ref<SettingsPanel> settings_;  // the scene's SettingsMenu
};

}  // namespace kestrin
