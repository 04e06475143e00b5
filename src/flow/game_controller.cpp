/*
 * Puts the crafts into the game scene, brings lost ones back, decides when the game is over and
 * handles the pause, restart and developer keys. A death arrives from LifeController as
 * SpawnPlayerDelayed and CheckGameOver, which only set timers; Update counts these down and acts
 * on them. Once is_game_over is set, the result is stored and reported, and the restart key takes
 * the place of the pause key until ContinueGame clears the flag.
 */
#include "flow/game_controller.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "flow/continue_info.h"
#include "flow/high_score_controller.h"
#include "flow/life_icon.h"
#include "flow/score_controller.h"
#include "flow/score_text.h"
#include "platform/content/content.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/replay_desk.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "player/player_indicator.h"
#include "player/sprite_blinker.h"
#include "shared/menus.h"
#include "shared/scroller.h"

namespace kestrin {
namespace {

// Destroys the object of every T in the scene that belongs to owner. The
// object is deactivated first: its components neither start nor show up in
// searches for the rest of the frame.
template <typename T>
void DestroyObjectsOf(World& world, Owner owner) {
  for (T* c : world.FindObjectsOfType<T>()) {
    if (c->owner != owner) continue;
    c->game_object().SetActive(false);
    world.Destroy(&c->game_object());
  }
}

}  // namespace

void GameController::Bind(Binding<GameController>& b) {
  b.Field("escape_menu", &GameController::escape_menu);
  b.Field("continue_after_game_over", &GameController::continue_after_game_over);
  b.Field("pad_pause", &GameController::pad_pause);
  b.Field("player1_prefab", &GameController::player1_prefab);
  b.Field("player2_prefab", &GameController::player2_prefab);
  b.Field("GameOverText", &GameController::GameOverText);
  b.Field("player_respawn_delay", &GameController::player_respawn_delay);
  b.State("time_since_last_respawn", &GameController::time_since_last_respawn);
  b.State("is_game_over", &GameController::is_game_over);
  b.State("flag_check_gameover", &GameController::flag_check_gameover);
  b.Computed("respawn_queue", [](const GameController& g, ValueWriter out) {
    out.list();
    for (Owner o : g.respawn_queue) {
      Binding<GameController>::DumpEnum(static_cast<int>(o), OwnerNames(), out.append());
    }
  });
  b.State("menu_controller", &GameController::menu_controller);
  b.State("lc", &GameController::lc);
  b.State("invincibility", &GameController::invincibility);
  b.State("fast_travel", &GameController::fast_travel);
  b.State("key_combo", &GameController::key_combo);
  b.State("gameover_delay_check", &GameController::gameover_delay_check);
  b.State("player_count", &GameController::player_count);
  b.Operation("TryContinueByAds", &GameController::TryContinueByAds);
  b.Operation("TogglePauseMenu", &GameController::TogglePauseMenu);
  b.Operation("ContinueGame", &GameController::ContinueGame);
  b.Operation("CheckGameOver", &GameController::CheckGameOver);
  b.Operation("DestroyUnnecessaryAdministrations", &GameController::DestroyUnnecessaryAdministrations);
}

Vec3 GameController::StartPosition(Owner owner) {
  return owner == Owner::p1 ? Vec3{0.0f, -6.0f, 0.0f} : Vec3{3.0f, -12.0f, 0.0f};
}

void GameController::OnCreate() {
  instance = this;
  // The callback is static and can outlast this scene, so it captures nothing and looks the
  // controller up when called: a reward that arrives after the controller is gone does nothing.
  AdManager::continue_game = [] {
    if (GameController::instance) GameController::instance->ContinueGame();
  };
}

void GameController::OnDestroy() {
  if (instance == this) instance.reset();
}

void GameController::Start() {
  world().SetResolution(kScreenWidth, kScreenHeight, false);
  player_count = StoredPlayerCount(world().store());
  if (player_count < 2) DestroyUnnecessaryAdministrations();
  SpawnPlayer(Owner::p1);
  if (player_count == 2) SpawnPlayer(Owner::p2);
  menu_controller = world().FindObjectOfType<PauseMenu>();
  settings_ = world().FindObjectOfType<SettingsPanel>();
  GameObject* tracker = world().Find("LifeTrackerP1");
  lc = tracker ? tracker->GetComponent<LifeController>() : nullptr;
  UpdateGameOver();
  ReplayDesk::Of(world()).GameStarted(static_cast<long long>(world().frame_count()));
  flag_check_gameover = false;
  respawn_queue.clear();
  key_combo.clear();
  invincibility = false;
  fast_travel = false;
}

// The keys are read before the game-over check, so the frame that ends the game cannot also
// restart it: continue_after_game_over counts from the next frame on.
void GameController::Update() {
  DecrementRespawnDelay();
  HandleKeyboardInput();
  DecrementGameOverCheckDelay();
}

void GameController::SpawnPlayer(Owner owner) {
  const Template* prefab = owner == Owner::p1 ? player1_prefab : player2_prefab;
  GameObject* craft = Instantiate(world(), prefab, StartPosition(owner));
  if (!craft) return;
  if (auto* pc = craft->GetComponentInChildren<PlayerController>()) pc->Spawn();
}

// One timer serves the whole queue. With a delay of 2 s, a death at 0 s and another at 1.5 s bring
// the first craft back just after 3.5 s and the second in the next frame, since the timer is then
// still below 0.
void GameController::SpawnPlayerDelayed(Owner owner) {
  time_since_last_respawn = player_respawn_delay;
  respawn_queue.push_back(owner);
}

// The wait lets the old icons leave the scene: those replaced by UpdateDisplay last until the end
// of the frame, and a check made at once could still count them. A further death during the wait
// starts it again.
void GameController::CheckGameOver() {
  gameover_delay_check = kGameOverCheckDelay;
  flag_check_gameover = true;
}

void GameController::DecrementRespawnDelay() {
  if (respawn_queue.empty()) return;
  time_since_last_respawn -= world().delta_time();
  if (time_since_last_respawn < 0.0f) {
    const Owner owner = respawn_queue.front();
    respawn_queue.erase(respawn_queue.begin());
    SpawnPlayer(owner);
  }
}

void GameController::DecrementGameOverCheckDelay() {
  if (!flag_check_gameover) return;
  gameover_delay_check -= world().delta_time();
  if (gameover_delay_check < 0.0f) CheckGameOverDelayed();
}

// The search covers both players, so a game for two goes on while either has an icon or a craft
// left. The flag is cleared whatever the result; the next look comes only after another
// CheckGameOver.
void GameController::CheckGameOverDelayed() {
  if (!world().FindObjectOfType<LifeIcon>() && !world().FindObjectOfType<PlayerController>()) {
    is_game_over = true;
    UpdateGameOver();
  }
  flag_check_gameover = false;
}

void GameController::UpdateGameOver() {
  if (!is_game_over) return;
  if (GameOverText) GameOverText->SetActive(true);
  if (auto* high_score = world().FindObjectOfType<HighScoreController>()) {
    high_score->UpdateHighScore();
  }
  ReportGameOver();
}

void GameController::ReportGameOver() {
  KeyValueStore& store = world().store();
  if (store.sandboxed()) return;  // the attract mode's demo is not the player's game
  // The best single score counts, not the sum: 1200 and 900 report 1200. With no ScoreController,
  // or only negative scores, the result is 0.
  int score = 0;
  for (const ScoreController* sc : world().FindObjectsOfType<ScoreController>())
    score = std::max(score, sc->score);
  const auto* scroller = world().FindObjectOfType<Scroller>();
  ReplayDesk& desk = ReplayDesk::Of(world());
  desk.GameOver(score, scroller ? scroller->current_area : 1);
  if (!desk.playing_daily()) return;
  const int today = desk.date.Number();
  // The first result of a new day replaces the stored best even when it is lower, for that best
  // belongs to another date. Later the same day only a higher score is written: with 800 stored,
  // 650 changes nothing and 900 replaces it.
  if (store.GetInt(ReplayDesk::kDailyDateKey, 0) != today) {
    store.SetInt(ReplayDesk::kDailyDateKey, today);
    store.SetInt(ReplayDesk::kDailyBestKey, score);
  } else if (store.GetInt(ReplayDesk::kDailyBestKey, 0) < score) {
    store.SetInt(ReplayDesk::kDailyBestKey, score);
  }
}

void GameController::TogglePauseMenu() {
  if (is_game_over || SettingsOpen()) return;
  if (menu_controller) menu_controller->Toggle();
}

bool GameController::SettingsOpen() const { return settings_ && settings_->TakesInput(); }

bool GameController::ComboIs(Key second) const {
  return key_combo.size() == 2 && key_combo[0] == Key::LeftShift && key_combo[1] == second;
}

void GameController::HandleKeyboardInput() {
  const Input& input = world().input();
  // At most one of these branches runs in a frame, so losing the focus in the frame of the pause
  // key cannot toggle the menu twice.
  if (is_game_over) {
    if (input.GetKeyDown(continue_after_game_over)) world().LoadScene(0);
  } else if (!SettingsOpen() &&
             (input.GetKeyDown(escape_menu) || input.GetPadButtonDown(kAnyPad, pad_pause))) {
    TogglePauseMenu();
  } else if (input.focus_lost() && menu_controller && !menu_controller->is_displayed) {
    // The player looked away: open the pause menu, never close it.
    menu_controller->Toggle();
  }

  if (input.GetKeyDown(Key::LeftShift)) {
    key_combo.clear();
    key_combo.push_back(Key::LeftShift);
  }
  if (input.GetKeyDown(Key::I)) key_combo.push_back(Key::I);
  if (input.GetKeyDown(Key::K)) key_combo.push_back(Key::K);
  if (input.GetKeyDown(Key::M)) key_combo.push_back(Key::M);

  if (ComboIs(Key::I)) {
    invincibility = !invincibility;
    for (PlayerController* pc : world().FindObjectsOfType<PlayerController>()) {
      if (auto* blinker = pc->GetComponent<SpriteBlinker>()) blinker->set_enabled(invincibility);
      if (auto* hit_area = pc->GetComponent<BoxArea>()) hit_area->set_enabled(!invincibility);
    }
    // Left in place, the pair would match again in the next frame and flip the flag straight back.
    key_combo.clear();
  }
  if (ComboIs(Key::K)) {
    Log::Write("fast!!!");
    ToggleFastTravel(kFastScrollSpeed);
    key_combo.clear();
  }
  if (ComboIs(Key::M)) {
    Log::Write("fucking fast!!!");
    ToggleFastTravel(kVeryFastScrollSpeed);
    key_combo.clear();
  }
}

// Both fast speeds share one flag: Shift then K sets 0.05, and a following Shift then M clears it
// to 0.01 instead of going to 0.5.
void GameController::ToggleFastTravel(float fast_speed) {
  fast_travel = !fast_travel;
  SetMapScrollSpeed(fast_travel ? fast_speed : kNormalScrollSpeed);
}

void GameController::SetMapScrollSpeed(float speed) {
  // The combinations only log while the scene has no scroller.
  if (auto* scroller = world().FindObjectOfType<Scroller>()) scroller->scroll_speed = speed;
}

// Only asks for the advertisement; the game goes on when AdManager::continue_game, set in
// OnCreate, is called.
void GameController::TryContinueByAds() {
  if (AdManager::instance) AdManager::instance->ShowRewardedAd();
}

void GameController::ContinueGame() {
  // Back to play in every respect: the pause key pauses again and the
  // restart key waits for the next game over.
  is_game_over = false;
  // Count and icons are set together, because the game-over check looks at the icons and not at
  // life_count.
  if (lc) {
    lc->life_count = lc->starting_life_count;
    lc->UpdateDisplay();
  }
  SpawnPlayer(Owner::p1);
  // The game plays on: the countdown on the game-over display is put away
  // here rather than by the continue control itself, so a request that
  // finds no advertisement ready leaves the control on screen to try again.
  if (auto* countdown = world().FindObjectOfType<ContinueInfo>()) countdown->DoContinue();
}

void GameController::DestroyUnnecessaryAdministrations() {
  DestroyObjectsOf<ScoreController>(world(), Owner::p2);
  DestroyObjectsOf<LifeController>(world(), Owner::p2);
  DestroyObjectsOf<ScoreText>(world(), Owner::p2);
  // A tracker that started before this controller has already laid out its icons. They are objects
  // of their own, and any left behind would keep the game from ever being over.
  DestroyObjectsOf<LifeIcon>(world(), Owner::p2);
  DestroyObjectsOf<PlayerIndicator>(world(), Owner::p2);
}

}  // namespace kestrin
