/*
 * Keeps one player's score, shows it on that player's label and grants bonus lives as it grows.
 * Points come in through Add, which tests for a bonus, changes the score and then rewrites the
 * label. Start finds the label and the lives tracker before its own first Add, so both are in
 * place for it.
 */
#include "flow/score_controller.h"

#include <algorithm>
#include <climits>
#include <string>

#include "flow/score_text.h"
#include "platform/ui/text_label.h"
#include "platform/core/world.h"

namespace kestrin {

void ScoreController::Bind(Binding<ScoreController>& b) {
  b.State("score", &ScoreController::score);
  b.State("pscore", &ScoreController::pscore);
  b.Enum("owner", &ScoreController::owner, OwnerNames());
  b.Field("fist_life_bonus_threshold", &ScoreController::fist_life_bonus_threshold);
  b.Field("iterative_bonus_threshold", &ScoreController::iterative_bonus_threshold);
  b.State("life_controller", &ScoreController::life_controller);
  b.Operation("Add", &ScoreController::Add);
}

void ScoreController::Start() {
  score = 0;
  AssignLifeText();
  AssignLifeController();
  // Adding 0 crosses no threshold; it only puts the starting score on the label.
  Add(0);
}

void ScoreController::AssignLifeText() {
  // The last label of this owner wins.
  for (ScoreText* t : world().FindObjectsOfType<ScoreText>()) {
    if (t->owner != owner) continue;
    if (auto* label = t->GetComponent<TextLabel>()) pscore = label;
  }
}

void ScoreController::AssignLifeController() {
  if (LifeController* lc = LifeController::Of(world(), owner)) life_controller = lc;
}

void ScoreController::Add(int s) {
  // Has to come before the change, as CountBonus takes `score` for the old total.
  CountBonus(s);
  // Saturating, so an absurd total stays a large score instead of wrapping.
  score = static_cast<int>(std::clamp(static_cast<long long>(score) + s, static_cast<long long>(INT_MIN),
                                      static_cast<long long>(INT_MAX)));
  if (pscore) pscore->text = std::to_string(score);
}

bool ScoreController::BonusDue(long long old_score, long long new_score, int first, int iterative) {
  if (old_score < first) return new_score > first;
  // Without a positive step there are no later thresholds.
  if (iterative <= 0) return false;
  // Compares the whole steps past `first`: with 1000 and 500, going from 1400 to 1600 gives 0 and
  // then 1, so a life is due, while 1600 to 1900 gives 1 both times. Several steps crossed at once
  // still give one life.
  return (new_score - first) / iterative > (old_score - first) / iterative;
}

void ScoreController::CountBonus(int addition) {
  const long long old_score = score;
  if (!BonusDue(old_score, old_score + addition, fist_life_bonus_threshold, iterative_bonus_threshold)) {
    return;
  }
  if (life_controller) life_controller->GrantExtraLife();
}

}  // namespace kestrin
