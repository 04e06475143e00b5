#pragma once
// The advertising SDK stand-in. It offers what a mobile advertising SDK
// offers a game (banner views, interstitials, rewarded advertisements and
// their events) and behaves as one does:
//  - loads take `latency` seconds of wall-clock time on a worker thread and
//    fill with the chance `fill`; a load that does not fill fails;
//  - every event (loaded, failed to load, opening, failed to show, user
//    earned reward, closed) is raised on the worker thread, never on the
//    caller's; a game hands them to its frame loop itself (World::Post);
//  - an interstitial or rewarded advertisement is shown as a full-screen
//    overlay in the window that takes the game's input until the player
//    closes it (the close box, Escape, Return or Space, or a pad's A, B or
//    Start); a rewarded one can be closed early, and only a view watched to its end
//    (`rewarded_seconds`) earns the reward, once;
//  - a loaded banner is a strip at the top of the screen until hidden.
// Showing a rewarded advertisement fails with the chance `show_failure`;
// `close_after` makes the viewer close every full-screen advertisement by
// itself after that many seconds (scripted runs, early closes).
//
// The frame loop calls Tick before each logic frame (the overlay's clock
// and input) and draws the overlay through ScreenOverlay. Handles are made
// and used on the frame loop; only events cross threads.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/input.h"
#include "platform/draw/screen_overlay.h"

namespace kestrin {

struct AdSettings {
  float latency = 0.25f;          // seconds a load takes
  float fill = 1.0f;              // chance that a load fills
  float show_failure = 0.0f;      // chance that showing a rewarded advertisement fails
  float rewarded_seconds = 3.0f;  // length of a rewarded view
  float close_after = -1.0f;      // the viewer closes full-screen ads after this; < 0: never
  std::string reward_type = "continue";
  double reward_amount = 1.0;
  std::uint64_t seed = 1;  // fill and show failures
  // Time follows the frames (Tick) instead of the wall clock, and events
  // are raised only inside Tick, which waits for those that have come due:
  // each lands on a frame the frame clock fixes, so recorded, replayed and
  // headless runs replay exactly. Off in a plain windowed game, where the
  // worker raises events as they come due and the frame never waits.
  bool frame_clock = false;
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

class AdService;

// What every advertisement handle has: its ad unit and its load state.
class AdHandle : public std::enable_shared_from_this<AdHandle> {
 public:
  enum class State { created, loading, loaded, failed, shown, destroyed };
  virtual ~AdHandle() = default;
  const std::string& unit() const { return unit_; }
  int serial() const { return serial_; }
  State state() const;

 protected:
  AdHandle(AdService& service, std::string unit, int serial)
      : service_(service), unit_(std::move(unit)), serial_(serial) {}
  friend class AdService;
  AdService& service_;
  std::string unit_;
  int serial_;
  State state_ = State::created;  // guarded by the service's mutex
};

class BannerView : public AdHandle {
 public:
  enum class Size { standard };  // 320 x 50
  enum class Position { top };
  // Loads with a default request; shown once loaded unless hidden.
  void Load();
  void Show();
  void Hide();

 private:
  friend class AdService;
  using AdHandle::AdHandle;
  bool hidden_ = false;  // guarded by the service's mutex
};

class InterstitialAd : public AdHandle {
 public:
  void Load();
  // Shows the overlay when loaded; nothing happens when it is not.
  void Show();
  // Releases it; its pending load is dropped and it never shows.
  void Destroy();
  bool IsLoaded() const { return state() == State::loaded; }
  void OnClosed(std::function<void()> handler);

 private:
  friend class AdService;
  using AdHandle::AdHandle;
  std::vector<std::function<void()>> on_closed_;
};

class RewardedAd : public AdHandle {
 public:
  void Load();
  bool IsLoaded() const { return state() == State::loaded; }
  void Show();
  void OnLoaded(std::function<void()> handler);
  void OnFailedToLoad(std::function<void(const std::string&)> handler);
  void OnOpening(std::function<void()> handler);
  void OnFailedToShow(std::function<void(const std::string&)> handler);
  void OnUserEarnedReward(std::function<void(const AdReward&)> handler);
  void OnClosed(std::function<void()> handler);

 private:
  friend class AdService;
  using AdHandle::AdHandle;
  std::vector<std::function<void()>> on_loaded_;
  std::vector<std::function<void(const std::string&)>> on_failed_to_load_;
  std::vector<std::function<void()>> on_opening_;
  std::vector<std::function<void(const std::string&)>> on_failed_to_show_;
  std::vector<std::function<void(const AdReward&)>> on_reward_;
  std::vector<std::function<void()>> on_closed_;
};

class AdService : public ScreenOverlay {
 public:
  // The one service of the application; made on first use and installed as
  // the screen overlay.
  static AdService& Shared();

  explicit AdService(AdSettings settings = {});
  ~AdService() override;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // Forgets every handle, pending event and overlay and takes new settings
  // (a fresh start for a run or a test).
  void Reset(AdSettings settings);
  AdSettings settings() const;
  // New settings for what happens from now on; handles and events stay.
  void Configure(AdSettings settings);

  void Initialise(const std::string& app_id);
  std::shared_ptr<BannerView> CreateBanner(const std::string& unit, BannerView::Size size,
                                           BannerView::Position position);
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unit);
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unit);

  // The frame loop, before each logic frame: advances the shown
  // advertisement by `seconds` and lets it answer (and take) the input,
  // then, on the frame clock, raises every event that has come due and
  // waits until the worker has delivered them.
  void Tick(Input& input, float seconds, int screen_width, int screen_height);
  bool overlay_shown() const { return shown_ != nullptr; }
  // What is on screen, for tests and the log: the unit of the shown
  // full-screen advertisement, or empty.
  std::string shown_unit() const;

  // Counts since the last Reset, for tests.
  struct Counts {
    int initialise = 0;
    int banners = 0;
    int interstitials = 0;
    int rewarded = 0;
    int loads = 0;
    int interstitials_destroyed = 0;
  };
  Counts counts() const;
  // Waits (wall clock) until no event is pending on the worker thread.
  bool WaitIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
  // The thread that raised the last event, for tests.
  std::thread::id last_event_thread() const;

  void CollectShapes(int screen_width, int screen_height, std::vector<OverlayShape>& out) const override;

 private:
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedAd;
  friend class AdHandle;
  using Clock = std::chrono::steady_clock;
  struct Job {
    Clock::time_point due;
    double due_frames;  // on the frame clock
    std::uint64_t sequence;
    std::uint64_t generation;
    std::function<void()> run;
  };
  void Schedule(double seconds, std::function<void()> run);  // under mutex_
  void Raise(std::function<void()> run) { Schedule(0.0, std::move(run)); }
  void StartLoad(const std::shared_ptr<AdHandle>& handle);
  void ShowFullScreen(const std::shared_ptr<AdHandle>& handle);
  void CloseShown();
  void TickOverlay(Input& input, float seconds, int screen_width, int screen_height);
  void WorkerLoop();
  // Without threads (a WebAssembly build without them): the jobs that are
  // due run here, on the frame loop, before the frame; Tick calls it.
  void RunDueJobs();
  float Roll();                          // under mutex_
  std::vector<Job>::iterator NextDue();  // under mutex_; end() when nothing is due

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Job> jobs_;
  bool running_job_ = false;
  bool draining_ = false;  // inside Tick: on the frame clock, due jobs may run
  std::uint64_t sequence_ = 0;
  std::uint64_t generation_ = 0;  // Reset drops jobs of older generations
  bool stop_ = false;
  AdSettings settings_;
  std::uint64_t random_state_ = 1;
  double virtual_now_ = 0.0;  // seconds of frame time since the last Reset
  std::string app_id_;
  Counts counts_;
  int next_serial_ = 1;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::thread::id last_event_thread_;

  // The shown full-screen advertisement; frame loop only.
  std::shared_ptr<AdHandle> shown_;
  float shown_seconds_ = 0.0f;
  bool reward_earned_ = false;
  bool close_pressed_ = false;  // the pointer went down on the close box

  std::thread worker_;
};

}  // namespace kestrin
