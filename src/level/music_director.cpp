/*
 * Polls the game each frame and switches the music when the wanted mood differs from the current
 * one. Start finds the two audio sources and notes each player's score and lives; Update compares
 * those notes with the present values for the jingle, then works out the mood, and Change does the
 * stopping and starting.
 */
#include "level/music_director.h"

#include "enemies/ilmar_vastrel_ai.h"
#include "flow/game_controller.h"
#include "flow/life_controller.h"
#include "flow/score_controller.h"
#include "level/map_scroller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kestrin {

void MusicDirector::Bind(Binding<MusicDirector>& b) {
  b.Field("mothership_siren", &MusicDirector::mothership_siren);
  b.Field("bonus_life_jingle", &MusicDirector::bonus_life_jingle);
  b.Field("game_over_jingle", &MusicDirector::game_over_jingle);
}

void MusicDirector::Start() {
  if (auto* scroller = world().FindObjectOfType<MapScroller>())
    level_music_ = scroller->GetComponent<AudioSource>();
  own_ = GetComponent<AudioSource>();
  game_controller_ = world().FindObjectOfType<GameController>();
  for (ScoreController* s : world().FindObjectsOfType<ScoreController>()) {
    // Noting the present values keeps the first Update from taking the starting lives for a gain.
    players_.push_back({s, s->score, s->life_controller ? s->life_controller->life_count : 0});
  }
}

void MusicDirector::Update() {
  CheckBonusLives();
  Mood want = Mood::level;
  // Game over is tested first, so it wins even while a ship is still in the scene.
  if (game_controller_ && game_controller_->is_game_over) {
    want = Mood::game_over;
  } else if (const IlmarVastrelAI* ship = world().FindObjectOfType<IlmarVastrelAI>();
             ship && !ship->game_object().destroy_requested()) {
    want = Mood::boss;
  }
  if (want != mood_) Change(want);
}

void MusicDirector::Change(Mood to) {
  // The old sound stops before the new one starts, since going from boss to game over uses own_
  // for both.
  if (mood_ == Mood::boss && own_) own_->Stop();
  if (mood_ == Mood::level && level_music_) level_music_->Stop();
  switch (to) {
    case Mood::level:
      if (level_music_) level_music_->Play();
      break;
    case Mood::boss:
      if (own_) {
        own_->PlayOneShot(mothership_siren);
        own_->Play();
      }
      break;
    case Mood::game_over:
      if (own_) own_->PlayOneShot(game_over_jingle);
      break;
  }
  mood_ = to;
}

void MusicDirector::CheckBonusLives() {
  for (Player& p : players_) {
    ScoreController* s = p.score.get();
    if (!s) continue;
    const int lives = s->life_controller ? s->life_controller->life_count : 0;
    if (lives > p.last_lives &&
        ScoreController::BonusDue(p.last_score, s->score, s->fist_life_bonus_threshold,
                                  s->iterative_bonus_threshold)) {
      if (own_) own_->PlayOneShot(bonus_life_jingle);
    }
    // Noted on every frame, bonus or not, so the next comparison spans one frame and a lost life
    // lowers the base for a later gain.
    p.last_score = s->score;
    p.last_lives = lives;
  }
}

}  // namespace kestrin
