#pragma once
// ScoreAdder: the kill credit on everything a player can destroy for points.
// When its object is destroyed, for whatever reason, and the destruction was
// marked as the player's (is_destroyed_by_player), the points go to the
// ScoreController whose owner is `destructor` and the aggression increase
// to the scene's AggressionController. Otherwise nothing happens, so objects
// that scroll away or go with the scene credit nothing.
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shared/kill_credit.h"
#include "shared/owner.h"

namespace kestrin {

class Aggression;
class ScoreController;

class ScoreAdder : public KillCredit {
 public:
  int score = 0;
  float aggression_increase = 0.0f;
  Ref<Aggression> agc;  // the scene's AggressionController
  std::vector<Ref<ScoreController>> scs;

  // The first ScoreController whose owner is `destructor` gets the points;
  // without one they are lost.
  void AddScoreToAppropriatePlayer(int score);
  void AddAggression();

  static void Bind(Binding<ScoreAdder>& b);

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace kestrin
