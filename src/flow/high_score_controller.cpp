/*
 * Reads the stored best score at start, shows it, and compares it with the scene's scores when the
 * game ends. Start keeps a fixed order, label, value, display, because DisplayHighscore reads the
 * first two.
 */
#include "flow/high_score_controller.h"

#include <algorithm>
#include <string>

#include "flow/score_controller.h"
#include "platform/ui/text_label.h"
#include "platform/core/world.h"

namespace kestrin {

void HighScoreController::Bind(Binding<HighScoreController>& b) {
  b.Field("override_high_score", &HighScoreController::override_high_score);
  b.State("high_score", &HighScoreController::high_score);
  b.State("high_score_text", &HighScoreController::high_score_text);
  b.Operation("UpdateHighScore", &HighScoreController::UpdateHighScore);
}

void HighScoreController::Start() {
  high_score_text = GetComponent<TextLabel>();
  GetOrInitializeHighScore();
  DisplayHighscore();
}

void HighScoreController::GetOrInitializeHighScore() {
  // The override changes only the value shown: it returns before the store is touched, and
  // UpdateHighScore still compares with the stored score.
  if (override_high_score) {
    high_score = kOverrideHighScore;
    return;
  }
  KeyValueStore& store = world().store();
  if (store.HasKey(kHighScoreKey)) {
    high_score = store.GetInt(kHighScoreKey);
  } else {
    // On the first run the key is created with 0.
    store.SetInt(kHighScoreKey, 0);
  }
}

void HighScoreController::DisplayHighscore() {
  if (!high_score_text) return;
  if (high_score <= 0) {
    high_score_text->set_enabled(false);
    return;
  }
  high_score_text->set_enabled(true);
  high_score_text->text = "highscore\n\n" + std::to_string(high_score);
}

void HighScoreController::UpdateHighScore() {
  const std::vector<ScoreController*> scores = world().FindObjectsOfType<ScoreController>();
  if (scores.empty()) return;  // nothing scored in this scene
  // With 1200 stored and scores of 900 and 1500, 1500 is written; an equal score writes nothing.
  int best = scores.front()->score;
  for (const ScoreController* sc : scores) best = std::max(best, sc->score);
  KeyValueStore& store = world().store();
  if (store.GetInt(kHighScoreKey, 0) < best) store.SetInt(kHighScoreKey, best);
}

}  // namespace kestrin
