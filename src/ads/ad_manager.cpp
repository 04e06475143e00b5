/*
 * Keeps one handle for each of the four advertisements and replaces the full-screen ones after
 * use, so that a later call has a fresh one to show. Callbacks given to the SDK pass through
 * OnFrameLoop, which posts the matching Handle method to the frame loop. A rewarded view runs
 * through ShowRewardedAd, then HandleUserEarnedReward, which only sets continue_earned, then
 * HandleRewardedAdClosed, which requests the next advertisement and spends the flag. Closing an
 * interstitial goes through HandleAdClosed.
 */
#include "ads/ad_manager.h"

#include "platform/core/numbers.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/text_label.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

void HandleState(const std::shared_ptr<AdHandle>& h, ValueWriter out) {
  if (!h) return out.null();
  // Indexed by the numeric value of state() with no range check, so the names must stay in the
  // order of the state enum and cover all of it.
  static const char* const kNames[] = {"created", "loading", "loaded", "failed", "shown", "destroyed"};
  out.object();
  out.member("unit").string(h->unit());
  out.member("state").string(kNames[static_cast<int>(h->state())]);
}

// The amount as decimal text: "1", "2.5".
std::string AmountText(double amount) {
  // Minus zero compares equal to 0.0, so it is printed as "0" too.
  if (amount == 0.0) return "0";
  return PrintShortest(amount);
}

}  // namespace

// The advertisement handles are pointers to SDK objects, so they are bound as computed values:
// HandleState writes a unit and a state, or null while there is no handle, as for rewardedAd
// before Start.
void AdManager::Bind(Binding<AdManager>& b) {
  b.Computed("interstitial_ad",
             [](const AdManager& m, ValueWriter out) { HandleState(m.interstitial_ad, out); });
  b.Computed("interstitialStill_ad",
             [](const AdManager& m, ValueWriter out) { HandleState(m.interstitialStill_ad, out); });
  b.Field("appID", &AdManager::appID);
  b.Field("adID1", &AdManager::adID1);
  b.Field("adID2", &AdManager::adID2);
  b.Field("adID2_2", &AdManager::adID2_2);
  b.Field("adID3", &AdManager::adID3);
  b.Field("debugMessageBox", &AdManager::debugMessageBox);
  b.Field("debugMessage", &AdManager::debugMessage);
  b.Computed("banner", [](const AdManager& m, ValueWriter out) { HandleState(m.banner, out); });
  b.Computed("rewardedAd", [](const AdManager& m, ValueWriter out) { HandleState(m.rewardedAd, out); });
  b.State("continue_earned", &AdManager::continue_earned);
  b.Operation("ShowRewardedAd", &AdManager::ShowRewardedAd);
  b.Operation("ShowBanner", &AdManager::ShowBanner);
  b.Operation("HideBanner", &AdManager::HideBanner);
  b.Operation("ShowInterstitialAd", &AdManager::ShowInterstitialAd);
  b.Operation("ShowInterstitialStillAd", &AdManager::ShowInterstitialStillAd);
  b.Operation("ShowDebugMessage", &AdManager::ShowDebugMessage);
}

template <class... Args>
auto AdManager::OnFrameLoop(void (AdManager::*handle)(Args...)) {
  // Runs on the SDK's worker thread: it only copies and posts. The Ref is
  // read when the work runs, on the frame loop.
  return [poster = world().poster(), self = Ref<AdManager>(this), handle](Args... args) {
    // The captures are copies even where Args is a const reference, so the posted work owns its
    // string or AdReward and can run after the SDK's call has returned.
    poster([self, handle, args...] {
      // The manager may be gone by the time the work runs; the event is then dropped.
      if (AdManager* m = self.get()) (m->*handle)(args...);
    });
  };
}

void AdManager::OnCreate() {
  if (!instance) {
    instance = this;
  } else {
    world().Destroy(&game_object());
  }
  world().DontDestroyOnLoad(&game_object());
  RequestBanner();
}

void AdManager::Start() {
  if (instance != this) return;  // a duplicate, on its way out
  AdService::Shared().Initialise(appID);
  RequestRewardedAd();
  RequestInterstitialAd();
  RequestInterstitialStillAd();
  if (debugMessageBox) debugMessageBox->SetActive(false);
}

void AdManager::RequestBanner() {
  banner = AdService::Shared().CreateBanner(adID1, BannerView::Size::standard, BannerView::Position::top);
  banner->Load();
}

// Both interstitials get the same close handler, which is not told which of them closed.
std::shared_ptr<InterstitialAd> AdManager::MakeInterstitial(const std::string& unit) {
  auto ad = AdService::Shared().CreateInterstitial(unit);
  ad->Load();
  ad->OnClosed(OnFrameLoop(&AdManager::HandleAdClosed));
  return ad;
}

void AdManager::RequestInterstitialAd() { interstitial_ad = MakeInterstitial(adID2); }

void AdManager::RequestInterstitialStillAd() { interstitialStill_ad = MakeInterstitial(adID2_2); }

void AdManager::RequestRewardedAd() {
  rewardedAd = AdService::Shared().CreateRewarded(adID3);
  // The handlers are attached before Load, because the events come from another thread and one
  // could be raised before a later line here had run.
  rewardedAd->OnLoaded(OnFrameLoop(&AdManager::HandleRewardedAdLoaded));
  rewardedAd->OnFailedToLoad(OnFrameLoop<const std::string&>(&AdManager::HandleRewardedAdFailedToLoad));
  rewardedAd->OnOpening(OnFrameLoop(&AdManager::HandleRewardedAdOpening));
  rewardedAd->OnFailedToShow(OnFrameLoop<const std::string&>(&AdManager::HandleRewardedAdFailedToShow));
  rewardedAd->OnUserEarnedReward(OnFrameLoop<const AdReward&>(&AdManager::HandleUserEarnedReward));
  rewardedAd->OnClosed(OnFrameLoop(&AdManager::HandleRewardedAdClosed));
  rewardedAd->Load();
}

// Either interstitial may have closed, so both are destroyed and requested again, even if the
// other was never shown.
void AdManager::HandleAdClosed() {
  if (interstitial_ad) interstitial_ad->Destroy();
  RequestInterstitialAd();
  if (interstitialStill_ad) interstitialStill_ad->Destroy();
  RequestInterstitialStillAd();
}

void AdManager::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    return;
  }
  // Nothing is shown by this call, nor later by itself: the new request only prepares for the next
  // call.
  Log::Write("NOT Loaded Interstitial");
  RequestRewardedAd();
}

void AdManager::HandleRewardedAdLoaded() { Log::Write("HandleRewardedAdLoaded event received"); }

// There is no retry here; the next ShowRewardedAd finds nothing loaded and makes a new request.
void AdManager::HandleRewardedAdFailedToLoad(const std::string& message) {
  Log::Write("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void AdManager::HandleRewardedAdOpening() { Log::Write("HandleRewardedAdOpening event received"); }

void AdManager::HandleRewardedAdFailedToShow(const std::string& message) {
  Log::Write("HandleRewardedAdFailedToShow event received with message: " + message);
}

void AdManager::HandleRewardedAdClosed() {
  Log::Write("HandleRewardedAdClosed event received");
  RequestRewardedAd();
  if (continue_earned) {
    // Cleared before the call, so one closing pays out once. A view closed without a reward skips
    // this, and several rewards in one view still make one continue.
    continue_earned = false;
    if (continue_game) continue_game();
  }
}

void AdManager::HandleUserEarnedReward(const AdReward& reward) {
  Log::Write("HandleRewardedAdRewarded event received for " + AmountText(reward.amount) + " " + reward.type);
  // Any reward, whatever its type and amount, is one continue, once the
  // view has closed (HandleRewardedAdClosed).
  continue_earned = true;
}

void AdManager::ShowBanner() {
  if (banner) banner->Show();
}

void AdManager::HideBanner() {
  if (banner) banner->Hide();
}

void AdManager::ShowInterstitialAd() {
  if (interstitial_ad) interstitial_ad->Show();
}

void AdManager::ShowInterstitialStillAd() {
  if (interstitialStill_ad) interstitialStill_ad->Show();
}

void AdManager::ShowDebugMessage(std::string text) {
  if (debugMessageBox) debugMessageBox->SetActive(true);
  if (debugMessage) debugMessage->text = std::move(text);
  Invoke(kDebugMessageSeconds, [this] { WaitAndDeActiveDebugMessage(); });
}

void AdManager::WaitAndDeActiveDebugMessage() {
  // Checked again, as the box may have been destroyed during the wait.
  if (debugMessageBox) debugMessageBox->SetActive(false);
}

}  // namespace kestrin
