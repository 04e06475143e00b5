#include "flow/continue_info.h"

#include <string>

#include "ads/ad_manager.h"
#include "platform/ui/text_label.h"
#include "platform/core/world.h"

namespace kestrin {

void ContinueInfo::OnEnable() {
  countdown = countdownMax;
  UpdateText();
  // A fresh countdown: the final panel waits until it runs out. Hidden here
  // and not only at start, which comes a frame later, so the panel never
  // shows over the first frame of the display, nor stays up from a countdown
  // that ran out before a late reward brought the game back.
  if (gameOverUI) gameOverUI->SetActive(false);
}

void ContinueInfo::Start() {
  countdown = countdownMax;
  UpdateText();
  if (gameOverUI) gameOverUI->SetActive(false);
}

void ContinueInfo::Update() {
  countdown -= world().delta_time();
  if (countdown > 0.0f) {
    UpdateText();
  } else {
    // Held at zero, so each later frame falls below it and comes through this branch again.
    countdown = 0.0f;
    if (gameOverUI) gameOverUI->SetActive(true);
  }
}

void ContinueInfo::UpdateText() {
  if (countdownText) countdownText->text = std::to_string(static_cast<int>(countdown));
}

void ContinueInfo::DoContinue() {
  countdown = countdownMax;
  game_object().SetActive(false);
}

void ContinueInfo::RestartGame() {
  if (AdManager::instance && AdManager::instance->interstitial_ad) {
    AdManager::instance->interstitial_ad->Show();
  }
  world().LoadScene(kTitleScene);
}

}  // namespace kestrin
