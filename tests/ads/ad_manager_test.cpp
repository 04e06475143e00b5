// The ad manager against the SDK stand-in: the single instance and its
// duplicates, the replacement of interstitials, the rewarded advertisement's
// events and the continue it buys, delivered from the SDK's worker thread
// to the frame loop.
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "flow/game_flow_fixture.h"
#include "platform/ads/ad_service.h"
#include "platform/ui/text_label.h"

namespace kestrin {
namespace {

using Owner = LifeController::Owner;

// Records the thread that creates each craft.
class ThreadProbe : public Component {
 public:
  // Shared by all probes, so a test must clear it before the creations it wants to count.
  inline static std::vector<std::thread::id> created_on;
  static void Bind(Binding<ThreadProbe>&) {}

 protected:
  void OnCreate() override { created_on.push_back(std::this_thread::get_id()); }
};

// Runs the ad service with short, predictable timings on top of the game flow fixture. The service
// is shared by the whole process, so each test starts from a reset and leaves the default settings
// behind.
class AdManagerTest : public testing::GameFlowTest {
 protected:
  void SetUp() override {
    AdSettings s;
    s.latency = 0.0f;
    // Half a second is 30 frames of AdStep, short enough to watch a view to its end.
    s.rewarded_seconds = 0.5f;
    AdService::Shared().Reset(s);
    ThreadProbe::created_on.clear();
  }
  void TearDown() override { AdService::Shared().Reset(AdSettings{}); }

  AdManager* MakeManager(const std::string& name = "AdManager") {
    // The fields are filled in before FinishConstruction, because the manager already requests its
    // banner during creation.
    world.BeginConstruction();
    GameObject* o = world.CreateObject(name);
    GameObject* box = world.CreateObject("MessageBox", o);
    auto* label = box->AddComponent<TextLabel>();
    auto* m = o->AddComponent<AdManager>();
    m->appID = "app-kestrin";
    m->adID1 = "banner-unit";
    m->adID2 = "interstitial-unit";
    m->adID2_2 = "interstitial-still-unit";
    m->adID3 = "rewarded-unit";
    m->debugMessageBox = box;
    m->debugMessage = label;
    world.FinishConstruction({o});
    return m;
  }
  // A frame as the runner plays it: the overlay first, then the world.
  void AdStep(std::initializer_list<Key> tapped = {}) {
    world.input().BeginFrame();
    for (Key k : tapped) world.input().Press(k);
    // The keys are pressed before this call so the overlay sees them in the same frame, and
    // released after the world's frame, so a tap lasts exactly one frame.
    AdService::Shared().Tick(world.input(), 1.0f / 60.0f, 450, 800);
    world.Frame(1.0f / 60.0f);
    for (Key k : tapped) world.input().Release(k);
  }
  // Frames until `done` holds, waiting for the worker between them.
  template <class F>
  bool FramesUntil(F done, int limit = 300) {
    // The condition is tested before each frame, so one that already holds costs no frame.
    // WaitIdle comes before the step so that what the worker has finished can be picked up by that
    // very frame.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      AdService::Shared().WaitIdle();
      AdStep();
    }
    // One last look, for a condition that came true in the final frame.
    return done();
  }
  bool Logged(const std::string& line) const {
    const auto& lines = Log::Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  int CountLogged(const std::string& line) const {
    const auto& lines = Log::Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Game over with the first player's lives gone.
  void ReachGameOver() {
    // Each life needs a craft to lose, so every kill waits for the next craft to appear. The
    // helper returns void because ASSERT_TRUE requires it.
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(FramesUntil([&] { return Craft(Owner::p1) != nullptr; }, 400));
      Kill(Owner::p1);
    }
    ASSERT_TRUE(FramesUntil([&] { return gc->is_game_over; }, 100));
  }
};

// Reads the counters on both sides of the first frame, which separates what creation does from
// what the manager's start does.
TEST_F(AdManagerTest, FirstManagerIsTheInstanceAndStartsTheSdkInOrder) {
  AdManager* m = MakeManager();
  EXPECT_EQ(AdManager::instance, m);
  EXPECT_EQ(AdService::Shared().counts().banners, 1) << "the banner is requested at creation";
  EXPECT_EQ(AdService::Shared().counts().initialise, 0) << "before the SDK is initialised";
  AdStep();
  const AdService::Counts c = AdService::Shared().counts();
  EXPECT_EQ(c.initialise, 1);
  EXPECT_EQ(c.rewarded, 1);
  // Two requests, as the manager holds a plain and a still interstitial.
  EXPECT_EQ(c.interstitials, 2);
  EXPECT_FALSE(m->debugMessageBox->active_self());
  // The handles read loaded as soon as the worker finishes; the manager's handler runs on a
  // later frame loop pass, so wait for its line as well.
  EXPECT_TRUE(FramesUntil([&] {
    return m->rewardedAd && m->rewardedAd->IsLoaded() && m->interstitial_ad->IsLoaded() &&
           Logged("HandleRewardedAdLoaded event received");
  }));
  EXPECT_EQ(m->banner->state(), AdHandle::State::loaded);
}

// The duplicate lives until the end of a frame, so its banner is counted before the step and its
// absence checked after it.
TEST_F(AdManagerTest, DuplicateIsDiscardedButStillRequestsABanner) {
  AdManager* first = MakeManager();
  AdStep();
  MakeManager("AdManager (again)");
  EXPECT_EQ(AdManager::instance, first);
  EXPECT_EQ(AdService::Shared().counts().banners, 2);
  AdStep();
  EXPECT_EQ(CountNamed("AdManager (again)"), 0) << "destroyed at the end of its first frame";
  EXPECT_EQ(AdManager::instance, first);
  EXPECT_EQ(AdService::Shared().counts().initialise, 1) << "a duplicate never starts";
  EXPECT_EQ(AdService::Shared().counts().rewarded, 1);
}

TEST_F(AdManagerTest, ClosingEitherInterstitialReplacesBoth) {
  AdManager* m = MakeManager();
  // The second pass closes the still interstitial, and it works on the replacements that the first
  // pass brought about.
  for (bool still : {false, true}) {
    ASSERT_TRUE(FramesUntil([&] {
      return m->interstitial_ad && m->interstitial_ad->IsLoaded() && m->interstitialStill_ad->IsLoaded();
    }));
    // Copies of the old handles, kept so that they can be compared with the new ones and asked for
    // their state after the manager has let go of them.
    const auto first = m->interstitial_ad;
    const auto second = m->interstitialStill_ad;
    // The counter runs on through both passes, so each measures from its own start: from 0 the
    // first ends at 2 and the second at 4.
    const int destroyed = AdService::Shared().counts().interstitials_destroyed;
    (still ? m->interstitialStill_ad : m->interstitial_ad)->Show();
    EXPECT_TRUE(AdService::Shared().overlay_shown());
    AdStep({Key::Escape});
    EXPECT_FALSE(AdService::Shared().overlay_shown());
    // The overlay goes in the frame of the key press, but the replacement may take further frames.
    ASSERT_TRUE(FramesUntil([&] { return m->interstitial_ad != first; }));
    EXPECT_NE(m->interstitialStill_ad, second);
    EXPECT_EQ(first->state(), AdHandle::State::destroyed);
    EXPECT_EQ(second->state(), AdHandle::State::destroyed);
    EXPECT_EQ(AdService::Shared().counts().interstitials_destroyed, destroyed + 2);
  }
}

TEST_F(AdManagerTest, UnloadedInterstitialShowsNothing) {
  // Starting from the current settings keeps the timings of SetUp. The reset has to come before
  // MakeManager, whose creation already sends a request.
  AdSettings s = AdService::Shared().settings();
  s.fill = 0.0f;
  AdService::Shared().Reset(s);
  AdManager* m = MakeManager();
  AdStep();
  AdService::Shared().WaitIdle();
  m->ShowInterstitialAd();
  EXPECT_FALSE(AdService::Shared().overlay_shown());
}

TEST_F(AdManagerTest, RewardedAdNotLoadedIsLoggedAndRequestedAgain) {
  AdSettings s = AdService::Shared().settings();
  s.fill = 0.0f;
  AdService::Shared().Reset(s);
  BuildScene();
  AdManager* m = MakeManager();
  ReachGameOver();
  // Waits for the failure to be reported, so the handle copied next belongs to a request that is
  // over.
  ASSERT_TRUE(FramesUntil([&] {
    return Logged(
        "HandleRewardedAdFailedToLoad event received with message: "
        "No fill: the network had no advertisement for this request");
  }));
  const auto old = m->rewardedAd;
  gc->TryContinueByAds();
  EXPECT_TRUE(Logged("NOT Loaded Interstitial"));
  EXPECT_NE(m->rewardedAd, old) << "a fresh rewarded advertisement";
  EXPECT_FALSE(AdService::Shared().overlay_shown());
  // Ten more frames give a continue granted by mistake the time to show up as a craft.
  Steps(10);
  EXPECT_EQ(Craft(Owner::p1), nullptr) << "no continue";
}

TEST_F(AdManagerTest, EarlyClosedRewardedViewGrantsNothingAndPreparesANewOne) {
  BuildScene();
  AdManager* m = MakeManager();
  ReachGameOver();
  ASSERT_TRUE(FramesUntil([&] { return m->rewardedAd && m->rewardedAd->IsLoaded(); }));
  const auto viewed = m->rewardedAd;
  gc->TryContinueByAds();
  ASSERT_TRUE(AdService::Shared().overlay_shown());
  AdStep();
  // Two frames at most have been watched, about 0.03 s.
  AdStep({Key::Escape});  // well before the 0.5 s of the view
  ASSERT_TRUE(FramesUntil([&] { return Logged("HandleRewardedAdClosed event received"); }));
  EXPECT_TRUE(Logged("HandleRewardedAdOpening event received"));
  // One more frame after the log line, before the manager's handle is compared with the viewed
  // one.
  AdStep();
  EXPECT_NE(m->rewardedAd, viewed);
  EXPECT_EQ(Craft(Owner::p1), nullptr);
  EXPECT_EQ(p1->life_count, 0);
  // Searching backwards from position 0 can only match at the start of the line, so this is a test
  // for the prefix.
  for (const std::string& line : Log::Lines())
    EXPECT_EQ(line.rfind("HandleRewardedAdRewarded", 0), std::string::npos);
}

// The reward's type and amount only affect the log line: a named reward, a fraction and an empty
// one with amount 0 must each give the same single continue.
TEST_F(AdManagerTest, AnyRewardGrantsExactlyOneContinueAndLogsWhatWasReceived) {
  struct Case {
    const char* type;
    double amount;
    const char* line;
  };
  const Case cases[] = {
      {"continue", 1.0, "HandleRewardedAdRewarded event received for 1 continue"},
      {"coins", 2.5, "HandleRewardedAdRewarded event received for 2.5 coins"},
      {"", 0.0, "HandleRewardedAdRewarded event received for 0 "},
  };
  BuildScene();
  AdManager* m = MakeManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AdSettings s = AdService::Shared().settings();
    s.reward_type = c.type;
    s.reward_amount = c.amount;
    // Configure changes the running service without a reset, so one manager serves all the cases.
    AdService::Shared().Configure(s);
    ASSERT_TRUE(FramesUntil([&] { return m->rewardedAd && m->rewardedAd->IsLoaded(); }));
    // Lowered so that the refill to the starting count can be seen.
    p1->life_count = 1;
    // Crafts from earlier cases may still be there, so the check is for one more than now, not for
    // a total.
    const std::size_t crafts = Crafts().size();
    m->ShowRewardedAd();
    ASSERT_TRUE(FramesUntil([&] { return Logged(c.line); }));
    AdStep({Key::Escape});
    ASSERT_TRUE(FramesUntil([&] { return Logged("HandleRewardedAdClosed event received"); }));
    Steps(5);
    EXPECT_EQ(Crafts().size(), crafts + 1) << "one new craft";
    EXPECT_EQ(p1->life_count, p1->starting_life_count);
    // The closing line is the same in every case. Without clearing, the next case's wait would be
    // met by this case's line.
    Log::Clear();
  }
}

TEST_F(AdManagerTest, RewardFromTheWorkerThreadContinuesOnTheFrameLoop) {
  registry.Register<ThreadProbe>("ThreadProbe");
  BuildScene();
  // The craft carries the probe, so its creation shows on which thread it ran.
  std::string probed = testing::kCraftTemplate;
  // A replaced length of 0 makes this an insertion in front of the AIUtility entry. If the
  // template's text no longer contains the pattern, find returns npos and replace throws.
  probed.replace(probed.find("\"AIUtility\": {}\n  },"), 0, "\"ThreadProbe\": {}, ");
  // The 9 is the length of the quoted name: seven letters and digits plus two quotes.
  probed.replace(probed.find("\"Player1\""), 9, "\"Probed\"");
  AddTemplate(probed);
  // Set before the game is played on, so that the crafts created from here come from the template
  // with the probe.
  gc->player1_prefab = FindTemplate("Probed");
  AdManager* m = MakeManager();
  ReachGameOver();
  ASSERT_TRUE(FramesUntil([&] { return m->rewardedAd && m->rewardedAd->IsLoaded(); }));
  // The crafts used up on the way to game over may have left entries too; only the continue's
  // craft is to be counted.
  ThreadProbe::created_on.clear();

  gc->TryContinueByAds();
  // Watch to the end (0.5 s), then close.
  for (int i = 0; i < 40; ++i) AdStep();
  // The 40 frames above make about 0.67 s, past the 0.5 s of the view, so this closes a view that
  // has earned its reward.
  AdStep({Key::Return});
  ASSERT_TRUE(FramesUntil([&] { return Craft(Owner::p1) != nullptr; }));
  EXPECT_NE(AdService::Shared().last_event_thread(), std::this_thread::get_id())
      << "the SDK raised its events on its own thread";
  // Must hold before the next check, which reads the first entry; ASSERT stops the test otherwise.
  ASSERT_EQ(ThreadProbe::created_on.size(), 1u) << "exactly one continue";
  EXPECT_EQ(ThreadProbe::created_on[0], std::this_thread::get_id()) << "the craft was made on the frame loop";
  EXPECT_EQ(p1->life_count, p1->starting_life_count);
  EXPECT_EQ(Icons(Owner::p1), 3);
  EXPECT_EQ(CountLogged("HandleRewardedAdRewarded event received for 1 continue"), 1);
  EXPECT_FALSE(gc->is_game_over) << "the game plays on";
}

// Splits the continue into two moments: the reward only sets continue_earned, and closing the view
// turns that into a craft and clears the flag.
TEST_F(AdManagerTest, TheContinueWaitsUntilTheRewardedViewHasClosed) {
  BuildScene();
  AdManager* m = MakeManager();
  ReachGameOver();
  ASSERT_TRUE(FramesUntil([&] { return m->rewardedAd && m->rewardedAd->IsLoaded(); }));
  gc->TryContinueByAds();
  ASSERT_TRUE(FramesUntil([&] { return m->continue_earned; }));
  EXPECT_TRUE(Logged("HandleRewardedAdRewarded event received for 1 continue"));
  // The viewer keeps the overlay up long after the reward.
  for (int i = 0; i < 300; ++i) {
    AdService::Shared().WaitIdle();
    AdStep();
  }
  // After 300 frames, 5 s against a view of 0.5 s, the overlay is still up: it closes on a key,
  // not by running out.
  EXPECT_TRUE(AdService::Shared().overlay_shown());
  EXPECT_EQ(Craft(Owner::p1), nullptr) << "no craft plays behind the overlay";
  EXPECT_EQ(p1->life_count, 0);
  EXPECT_TRUE(gc->is_game_over);
  AdStep({Key::Return});
  ASSERT_TRUE(FramesUntil([&] { return Craft(Owner::p1) != nullptr; }));
  EXPECT_FALSE(m->continue_earned);
  EXPECT_EQ(p1->life_count, p1->starting_life_count);
  EXPECT_FALSE(gc->is_game_over);
  // All earlier crafts were killed on the way to game over, so a total of one means a single
  // continue.
  EXPECT_EQ(Crafts().size(), 1u) << "one continue";
}

TEST_F(AdManagerTest, DebugMessageShowsItsTextForOneSecond) {
  AdManager* m = MakeManager();
  AdStep();
  m->ShowDebugMessage("Hello");
  EXPECT_TRUE(m->debugMessageBox->active_self());
  EXPECT_EQ(m->debugMessage->text, "Hello");
  // At 60 frames a second 59 frames are just short of the second and 61 just past it. Frame 60
  // itself is not tested, where rounding in the summed time could decide either way.
  Steps(59);
  EXPECT_TRUE(m->debugMessageBox->active_self());
  Steps(2);
  EXPECT_FALSE(m->debugMessageBox->active_self());
}

}  // namespace
}  // namespace kestrin
