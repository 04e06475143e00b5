/*
 * Turns the destruction of an object into points and aggression. Whoever destroys it has to set
 * is_destroyed_by_player and destructor beforehand, as OnDestroy reads them when the object goes
 * and passes `score` on to the feedback and to the matching ScoreController, whose Add may in turn
 * grant a life.
 */
#include "flow/score_adder.h"

#include "flow/score_controller.h"
#include "platform/core/world.h"
#include "shared/aggression.h"
#include "shared/feedback.h"

namespace kestrin {

void ScoreAdder::Bind(Binding<ScoreAdder>& b) {
  b.Field("score", &ScoreAdder::score);
  b.Field("is_destroyed_by_player", &ScoreAdder::is_destroyed_by_player);
  b.Field("aggression_increase", &ScoreAdder::aggression_increase);
  b.Enum("destructor", &ScoreAdder::destructor, OwnerNames());
  b.State("agc", &ScoreAdder::agc);
}

void ScoreAdder::Start() { agc = world().FindObjectOfType<Aggression>(); }

void ScoreAdder::OnDestroy() {
  if (!is_destroyed_by_player) return;
  Feedback::Of(world()).Killed(game_object(), score);
  AddScoreToAppropriatePlayer(score);
  AddAggression();
}

void ScoreAdder::AddScoreToAppropriatePlayer(int points) {
  // Searched afresh for each kill, and left at the first match so that the points count once.
  scs.clear();
  for (ScoreController* sc : world().FindObjectsOfType<ScoreController>()) scs.emplace_back(sc);
  for (const Ref<ScoreController>& sc : scs) {
    if (sc && sc->owner == destructor) {
      sc->Add(points);
      return;
    }
  }
}

void ScoreAdder::AddAggression() {
  // An object destroyed in the frame it was made has not started yet.
  if (!agc) agc = world().FindObjectOfType<Aggression>();
  if (agc) agc->AdjustAggression(aggression_increase);
}

}  // namespace kestrin
