/*
 * Runs the title screen: the choice of one or two players, and the start of a normal or a daily
 * game. The choice lives in current_selected_player and reaches the game scene only through the
 * store, written just before the scene load is requested. OnCreate gathers the selector rows and
 * the two panels; Update then leaves the input alone while either panel takes it.
 */
#include "frontend/splash_screen_controller.h"

#include "frontend/player_selector.h"
#include "frontend/replay_list.h"
#include "frontend/settings_menu.h"
#include "platform/core/random.h"
#include "platform/core/replay_desk.h"
#include "platform/core/world.h"
#include "platform/ui/text_label.h"

namespace kestrin {

void SplashScreenController::Bind(Binding<SplashScreenController>& b) {
  b.Field("mover_up", &SplashScreenController::mover_up);
  b.Field("mover_down", &SplashScreenController::mover_down);
  b.Field("selector", &SplashScreenController::selector);
  b.Field("pad_confirm", &SplashScreenController::pad_confirm);
  b.Field("pad_start", &SplashScreenController::pad_start);
  b.Field("keypress_clip", &SplashScreenController::keypress_clip);
  b.State("my_audio_source", &SplashScreenController::my_audio_source);
  b.State("current_selected_player", &SplashScreenController::current_selected_player);
  b.State("player_selectors", &SplashScreenController::player_selectors);
  b.Field("daily_label", &SplashScreenController::daily_label);
  b.Operation("OnClickQuit", &SplashScreenController::OnClickQuit);
  b.Operation("SelectPlayers", &SplashScreenController::SelectPlayers);
  b.Operation("StartGame", &SplashScreenController::StartGame);
  b.Operation("StartDaily", &SplashScreenController::StartDaily);
}

void SplashScreenController::OnCreate() {
  world().SetResolution(kScreenWidth, kScreenHeight, false);
  current_selected_player = 1;
  player_selectors.clear();
  for (PlayerSelector* s : world().FindObjectsOfType<PlayerSelector>()) player_selectors.emplace_back(s);
  // Needs the rows gathered just above; it brings the markers in line with the default of one
  // player.
  UpdateHighlight();
  my_audio_source = GetComponent<AudioSource>();
  settings_ = world().FindObjectOfType<SettingsMenu>();
  replays_ = world().FindObjectOfType<ReplayList>();
  if (daily_label) {
    const KeyValueStore& store = world().store();
    // The stored best counts only if its stored date is the desk's current date; otherwise the
    // label is blanked, so an older day's score is not shown as today's.
    const bool today = store.GetInt(ReplayDesk::kDailyDateKey, 0) == ReplayDesk::Of(world()).date.Number();
    daily_label->text = today ? "BEST " + std::to_string(store.GetInt(ReplayDesk::kDailyBestKey, 0)) : "";
  }
}

void SplashScreenController::Update() {
  // Both panels still report true in the frame they close, so the key that closed one does not
  // also start a game.
  if ((settings_ && settings_->TakesInput()) || (replays_ && replays_->TakesInput())) return;
  const Input& input = world().input();
  const PadSteering pad = input.PadSteerDown(kAnyPad);
  // One switch per frame however many of these are down. With two choices, up and down do the same
  // thing.
  if (input.GetKeyDown(mover_up) || input.GetKeyDown(mover_down) || pad.up || pad.down) SwitchSelection();
  // Tested after the move, so pressing both in one frame starts with the newly chosen count.
  if (input.GetKeyDown(selector) || input.GetPadButtonDown(kAnyPad, pad_confirm) ||
      input.GetPadButtonDown(kAnyPad, pad_start)) {
    StartGame();
  }
}

void SplashScreenController::SwitchSelection() {
  // 1 and 2 alternate.
  if (current_selected_player + 1 > 2) {
    --current_selected_player;
  } else {
    ++current_selected_player;
  }
  UpdateHighlight();
  if (my_audio_source) my_audio_source->PlayOneShot(keypress_clip);
}

void SplashScreenController::SelectPlayers(int players) {
  // Once out-of-range and already chosen counts are refused, the only one left is the other count,
  // so a single switch reaches it. Tapping the chosen row plays no sound.
  if (players < 1 || players > 2 || players == current_selected_player) return;
  SwitchSelection();
}

void SplashScreenController::StartGame() {
  world().store().SetInt(kPlayerCountKey, current_selected_player);
  world().LoadScene(kGameScene);
}

void SplashScreenController::StartDaily() {
  ReplayDesk& desk = ReplayDesk::Of(world());
  desk.RequestDaily();
  // Nothing on the title draws random numbers: the game scene's first draw
  // is the daily seed's first.
  world().set_random(std::make_unique<SeededRandom>(DailySeed(desk.date)));
  // A daily game is for one player whatever the title has highlighted; current_selected_player
  // itself is not changed.
  world().store().SetInt(kPlayerCountKey, 1);
  world().LoadScene(kGameScene);
}

void SplashScreenController::OnClickQuit() { world().Quit(); }

void SplashScreenController::UpdateHighlight() {
  for (const Ref<PlayerSelector>& s : player_selectors) {
    // The rows are held as Refs from OnCreate on, so each is tested before use.
    if (s) s->SetMarkerShown(s->player == current_selected_player);
  }
}

}  // namespace kestrin
