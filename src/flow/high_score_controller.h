#pragma once
// HighScoreController, on the high score label: shows the best score stored
// on the device ("highscore" in the key-value store) when the game scene
// starts, hidden while it is 0, and stores a new best at game over. The new
// value shows the next time the scene starts.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class TextLabel;

class HighScoreController : public Component {
 public:
  static constexpr const char* kHighScoreKey = "highscore";
  static constexpr int kOverrideHighScore = 5000;

  bool override_high_score = false;
  int high_score = 0;
  Ref<TextLabel> high_score_text;

  void GetOrInitializeHighScore();
  void DisplayHighscore();
  // Stores the best score of the scene's ScoreControllers if it beats the
  // stored one. Called at game over.
  void UpdateHighScore();

  static void Bind(Binding<HighScoreController>& b);

 protected:
  void Start() override;
};

}  // namespace kestrin
