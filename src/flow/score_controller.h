#pragma once
// ScoreController: one player's score, shown on the player's score label
// (the TextLabel of the ScoreText with the same owner), and the bonus lives.
//
// Bonus rule, with old and new the score before and after an addition,
// F = fist_life_bonus_threshold and I = iterative_bonus_threshold:
//   below F: a bonus when new > F (strictly: landing on F is no bonus);
//   from F:  a bonus when (new - F) / I > (old - F) / I (integer division),
//            so at F + I, F + 2I, ... when reached or passed.
// At most one life per addition, granted through the lives tracker of the
// same owner while it is below its limit; a bonus at the limit is lost.
#include "flow/life_controller.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class TextLabel;

class ScoreController : public Component {
 public:
  int score = 0;
  Ref<TextLabel> pscore;
  Owner owner = Owner::p1;
  int fist_life_bonus_threshold = 600;
  int iterative_bonus_threshold = 500;
  Ref<LifeController> life_controller;

  // Adds s points: the bonus test on the old score, then the label.
  void Add(int s);
  void CountBonus(int addition);
  void AssignLifeText();
  void AssignLifeController();
  int GetScore() const { return score; }

  // Whether going from `old_score` to `new_score` earns a bonus life.
  static bool BonusDue(long long old_score, long long new_score, int first, int iterative);

  static void Bind(Binding<ScoreController>& b);

 protected:
  void Start() override;
};

}  // namespace kestrin
