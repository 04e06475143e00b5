#pragma once
// The continue countdown on the game-over display. Each time its object
// becomes active the countdown starts again at `countdownMax` seconds and
// the final panel is hidden until it runs out; the
// label shows the whole seconds left (cut toward zero), so with 9 s it reads
// "9" until the first counted frame, then "8" ... "0". When time runs out
// the final panel `gameOverUI` is shown (every frame while it stays out;
// the label keeps "0"). The countdown counts frame time and ignores the
// pause menu.
//
// DoContinue hides the countdown once the player plays on; RestartGame
// shows the first interstitial advertisement and goes back to the title.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text_label.h"

namespace kestrin {

class ContinueInfo : public Component {
 public:
  static constexpr const char* kTitleScene = "Splash";

  float countdownMax = 9.0f;
  float countdown = 0.0f;
  Ref<TextLabel> countdownText;
  Ref<GameObject> gameOverUI;

  // countdown back to countdownMax, then deactivates its own object.
  void DoContinue();
  // The first interstitial (when the ad manager has one), then "Splash".
  void RestartGame();

  static void Bind(Binding<ContinueInfo>& b) {
    b.Field("countdownMax", &ContinueInfo::countdownMax).Range(1, 99);
    b.State("countdown", &ContinueInfo::countdown);
    b.Field("countdownText", &ContinueInfo::countdownText);
    b.Field("gameOverUI", &ContinueInfo::gameOverUI);
    b.Operation("DoContinue", &ContinueInfo::DoContinue);
    b.Operation("RestartGame", &ContinueInfo::RestartGame);
  }

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void UpdateText();
};

}  // namespace kestrin
