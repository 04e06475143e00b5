#pragma once
// The single advertising manager of the application: a banner at the top of
// the screen, two interstitials (the continue screen's restart shows the
// first, scene-loading buttons the second) and the rewarded advertisement
// that buys a continue after game over.
//
// Creation: the first manager becomes `instance`; any later one (a scene
// that holds a manager brings one along each time it is loaded) is
// destroyed at the end of the frame. Both survive scene loads and request a
// banner. Start, for the instance only: initialise the SDK, then request
// the rewarded advertisement and the two interstitials, and hide the box
// for short messages.
//
// The SDK raises its events on a worker thread; every handler here runs on
// the frame loop, posted there through World::Post, so the continue that a
// reward grants creates the craft on the frame loop (the next frame at the
// latest) and handles are only touched by one thread.
//
// The continue a reward buys is carried out when the rewarded view has
// closed, not when the reward is earned: the viewer may keep the overlay up
// after the reward, and the new craft must not play (and die) behind it.
#include <memory>
#include <string>

#include "platform/ads/ad_service.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text_label.h"

namespace kestrin {

class AdManager : public Component {
 public:
  static constexpr float kDebugMessageSeconds = 1.0f;

  std::shared_ptr<InterstitialAd> interstitial_ad;
  std::shared_ptr<InterstitialAd> interstitialStill_ad;
  std::string appID;
  std::string adID1;    // banner
  std::string adID2;    // first interstitial
  std::string adID2_2;  // second interstitial
  std::string adID3;    // rewarded
  Ref<GameObject> debugMessageBox;
  Ref<TextLabel> debugMessage;
  std::shared_ptr<BannerView> banner;
  std::shared_ptr<RewardedAd> rewardedAd;
  // A reward was earned and its continue waits for the view to close.
  bool continue_earned = false;

  // The one manager the game uses; never cleared (reads empty only once
  // the application's world is gone).
  inline static Ref<AdManager> instance;
  // What an earned continue does once the advertisement has closed: the
  // game controller sets it as it is created (flow/ sits above ads/).
  inline static void (*continue_game)() = nullptr;

  void ShowRewardedAd();
  void ShowBanner();
  void HideBanner();
  void ShowInterstitialAd();
  void ShowInterstitialStillAd();
  // Shows `text` in the message box and hides the box 1 s later.
  void ShowDebugMessage(std::string text);

  // Event handlers (on the frame loop).
  void HandleAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const AdReward& reward);

  static void Bind(Binding<AdManager>& b);

 protected:
  void OnCreate() override;
  void Start() override;

 private:
  void RequestBanner();
  void RequestInterstitialAd();
  void RequestInterstitialStillAd();
  void RequestRewardedAd();
  void WaitAndDeActiveDebugMessage();
  // A handler that runs `handle` on this manager on the frame loop.
  template <class... Args>
  auto OnFrameLoop(void (AdManager::*handle)(Args...));
  std::shared_ptr<InterstitialAd> MakeInterstitial(const std::string& unit);
};

}  // namespace kestrin
