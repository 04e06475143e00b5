/*
 * Simulates an advertisement network inside the program: handles are created, loaded and shown
 * through one service, which draws outcomes from a seeded random sequence and paints the
 * advertisement itself. A load, and each event a handle reports, becomes a queued job; the worker
 * thread runs it, or Tick does in a build without threads. Tick advances the frame clock, handles
 * the view on screen and, on the frame clock, lets due jobs run before it returns. mutex_ is not
 * recursive, so handler lists are copied under it and called after it is released.
 */
#include "platform/ads/ad_service.h"

#include <algorithm>
#include <cmath>

namespace kestrin {
namespace {

constexpr float kBannerWidth = 320.0f;
constexpr float kBannerHeight = 50.0f;
// TickOverlay tests presses against this size and CollectShapes draws with it; both must also use
// the same 12 pixel margin, or the drawn box and the one that reacts drift apart.
constexpr float kCloseBox = 48.0f;

Color Hex(std::uint32_t rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// The made-up campaigns the stand-in shows, picked by the handle's serial.
struct Campaign {
  const char* brand;
  const char* line;
  // Fill of the banner or panel, inside its border.
  std::uint32_t ground;
  // Border and slogan, and the skyline blocks at 0.6 alpha.
  std::uint32_t accent;
  std::uint32_t ink;
};
constexpr Campaign kCampaigns[] = {
    {"GLIMMER SODA", "TASTE THE SPARK", 0x1f5a7a, 0x9fd4dc, 0xf4f4ec},
    {"TOWER TACTICS 3", "BUILD. DEFEND. REPEAT.", 0x5a3a7a, 0xe884a8, 0xf4f4ec},
    {"HOLLOW PINE CAMPING", "NIGHTS UNDER REAL STARS", 0x1f3a24, 0x9cc45a, 0xf8e070},
    {"PIXEL PIZZA", "HOT IN 20 MINUTES", 0xc0302a, 0xf8e070, 0xf4f4ec},
};
// The second modulo keeps a negative serial in range: with four campaigns, serial 6 picks index 2
// and serial -1 picks index 3.
const Campaign& CampaignFor(int serial) {
  constexpr int n = static_cast<int>(sizeof kCampaigns / sizeof kCampaigns[0]);
  return kCampaigns[((serial % n) + n) % n];
}

// Shapes are listed back to front: a border is added as a full rectangle and then covered by a
// smaller one. x and y are the lower left corner.
void Add(std::vector<OverlayShape>& out, float x, float y, float w, float h, Color c, std::string text = {},
         float size = 2.0f) {
  out.push_back({x, y, w, h, c, std::move(text), size});
}

// Must be called without mutex_ held, since a handler may call Load or Show again. Empty functions
// are skipped because calling one throws.
template <class List, class... Args>
void CallAll(const List& handlers, const Args&... args) {
  for (const auto& h : handlers) {
    if (h) h(args...);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Handles.

AdHandle::State AdHandle::state() const {
  // The worker changes state_ when a load completes, so even this read takes the lock.
  std::lock_guard<std::mutex> lock(service_.mutex_);
  return state_;
}

// shared_from_this needs a handle already owned by a shared_ptr, which the service's Create
// methods provide.
void BannerView::Load() { service_.StartLoad(shared_from_this()); }

void BannerView::Show() {
  // Only clears a flag, so it may come before the load is done; CollectShapes draws the banner
  // once it is both loaded and not hidden.
  std::lock_guard<std::mutex> lock(service_.mutex_);
  hidden_ = false;
}

void BannerView::Hide() {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  hidden_ = true;
}

void InterstitialAd::Load() { service_.StartLoad(shared_from_this()); }

void InterstitialAd::Show() {
  if (!IsLoaded()) return;  // nothing is shown; the caller goes on
  service_.ShowFullScreen(shared_from_this());
}

// The closed event copies on_closed_ when its job runs, so destroying the handle before then means
// no handler is called. A second call returns early and is not counted twice.
void InterstitialAd::Destroy() {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  if (state_ == State::destroyed) return;
  state_ = State::destroyed;
  on_closed_.clear();
  ++service_.counts_.interstitials_destroyed;
}

void InterstitialAd::OnClosed(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  on_closed_.push_back(std::move(handler));
}

void RewardedAd::Load() { service_.StartLoad(shared_from_this()); }

// Settles the outcome under the lock. A failure is reported through an event, while a success goes
// on after the block, because ShowFullScreen takes the same mutex.
void RewardedAd::Show() {
  std::shared_ptr<AdHandle> self = shared_from_this();
  {
    std::lock_guard<std::mutex> lock(service_.mutex_);
    const bool loaded = state_ == State::loaded;
    // Rolls only when loaded, so showing an unready advertisement does not use up a random number
    // and shift later outcomes. With show_failure 0.25, a roll of 0.1 fails and one of 0.25 does
    // not.
    const bool fails = loaded && service_.Roll() < service_.settings_.show_failure;
    if (loaded && !fails) {
      // Shown below, outside the lock.
    } else {
      const std::string message = loaded ? "The advertisement could not be shown (simulated failure)"
                                         : "The advertisement is not ready to be shown";
      if (loaded) state_ = State::shown;  // a failed view uses it up, as a real one does
      // self keeps the handle alive until the event has run, even if the caller drops it
      // meanwhile.
      service_.Raise([this, self, message] {
        std::vector<std::function<void(const std::string&)>> handlers;
        {
          std::lock_guard<std::mutex> l(service_.mutex_);
          handlers = on_failed_to_show_;
          service_.last_event_thread_ = std::this_thread::get_id();
        }
        CallAll(handlers, message);
      });
      return;
    }
  }
  service_.ShowFullScreen(self);
}

// Handlers add up rather than replace each other and run in the order added. The list is copied
// when the event runs, so one added before that moment is still called.
void RewardedAd::OnLoaded(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  on_loaded_.push_back(std::move(handler));
}
void RewardedAd::OnFailedToLoad(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  on_failed_to_load_.push_back(std::move(handler));
}
void RewardedAd::OnOpening(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  on_opening_.push_back(std::move(handler));
}
void RewardedAd::OnFailedToShow(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  on_failed_to_show_.push_back(std::move(handler));
}
void RewardedAd::OnUserEarnedReward(std::function<void(const AdReward&)> handler) {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  on_reward_.push_back(std::move(handler));
}
void RewardedAd::OnClosed(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(service_.mutex_);
  on_closed_.push_back(std::move(handler));
}

// ---------------------------------------------------------------------------
// The service.

AdService& AdService::Shared() {
  static AdService service;
  // Tested on each call, not just the first, so the service takes the overlay place again if it
  // was cleared, but does not push out another overlay.
  if (ScreenOverlay::Current() == nullptr) ScreenOverlay::SetCurrent(&service);
  return service;
}

namespace {
// A browser page without shared memory has no threads: there the jobs run on
// the frame loop (RunDueJobs), in the same order and at the same times.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif
}  // namespace

AdService::AdService(AdSettings settings) : settings_(std::move(settings)) {
  // The generator would stay at zero forever from a zero state, so the lowest bit is forced on.
  // Seeds 4 and 5 therefore give the same sequence.
  random_state_ = settings_.seed | 1u;
  if (kWorkerThread) worker_ = std::thread([this] { WorkerLoop(); });
}

// stop_ is set under the lock so the worker cannot miss the wake-up between testing it and going
// to sleep. A job already running finishes before the join returns; jobs still queued are dropped.
AdService::~AdService() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (ScreenOverlay::Current() == this) ScreenOverlay::SetCurrent(nullptr);
}

// Drops queued jobs and takes a view off the screen without raising its closed event. next_serial_
// is not reset, so new handles continue the campaign rotation, and handles already given out keep
// their state.
void AdService::Reset(AdSettings settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++generation_;
  jobs_.clear();
  settings_ = std::move(settings);
  random_state_ = settings_.seed | 1u;
  virtual_now_ = 0.0;
  app_id_.clear();
  counts_ = {};
  banners_.clear();
  shown_.reset();
  shown_seconds_ = 0.0f;
  reward_earned_ = false;
  close_pressed_ = false;
  draining_ = false;
  // Clearing the list may have met the condition a WaitIdle or Tick caller sleeps on.
  idle_.notify_all();
}

AdSettings AdService::settings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}

// Leaves the queue and the random sequence alone. A load already queued keeps its old latency but
// is judged by the new fill, which is read when its job runs.
void AdService::Configure(AdSettings settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_ = std::move(settings);
}

void AdService::Initialise(const std::string& app_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  app_id_ = app_id;
  ++counts_.initialise;
}

// Size and position are accepted but unused, as CollectShapes has one fixed place for banners. The
// service tracks the banner only weakly, so the caller must keep the returned pointer for it to
// stay visible.
std::shared_ptr<BannerView> AdService::CreateBanner(const std::string& unit, BannerView::Size,
                                                    BannerView::Position) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto banner = std::shared_ptr<BannerView>(new BannerView(*this, unit, next_serial_++));
  banners_.push_back(banner);
  ++counts_.banners;
  return banner;
}

std::shared_ptr<InterstitialAd> AdService::CreateInterstitial(const std::string& unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++counts_.interstitials;
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(*this, unit, next_serial_++));
}

std::shared_ptr<RewardedAd> AdService::CreateRewarded(const std::string& unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++counts_.rewarded;
  return std::shared_ptr<RewardedAd>(new RewardedAd(*this, unit, next_serial_++));
}

AdService::Counts AdService::counts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counts_;
}

std::thread::id AdService::last_event_thread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_event_thread_;
}

std::string AdService::shown_unit() const { return shown_ ? shown_->unit() : std::string(); }

// Call with mutex_ held, as it advances random_state_. The top 24 bits divided by 2^24 give a
// value from 0 up to but not including 1, so a chance of 0 never succeeds and a chance of 1 does
// every time.
float AdService::Roll() {
  // xorshift64*: the service's own numbers, apart from the game's.
  random_state_ ^= random_state_ >> 12;
  random_state_ ^= random_state_ << 25;
  random_state_ ^= random_state_ >> 27;
  const std::uint64_t r = random_state_ * 0x2545F4914F6CDD1DULL;
  return static_cast<float>(r >> 40) / static_cast<float>(1ULL << 24);
}

// Call with mutex_ held. Each job gets a due time on both clocks, and NextDue picks the one in
// force. On the frame clock with Ticks of 0.25 s, a job queued at 2.0 with a delay of 0.5 is due
// at 2.5 and runs in the second Tick.
void AdService::Schedule(double seconds, std::function<void()> run) {
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(std::max(0.0, seconds)));
  jobs_.push_back({due, virtual_now_ + std::max(0.0, seconds), sequence_++, generation_, std::move(run)});
  wake_.notify_all();
}

// Queues the answer of the simulated network. Calling Load twice in a row counts two loads, but
// the first job settles the state and the second finds it no longer loading and returns.
void AdService::StartLoad(const std::shared_ptr<AdHandle>& handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (handle->state_ == AdHandle::State::destroyed) return;
  handle->state_ = AdHandle::State::loading;
  ++counts_.loads;
  // A weak pointer, so a pending load does not keep alive a handle its owner has dropped; the job
  // then ends without a roll or an event.
  std::weak_ptr<AdHandle> weak = handle;
  Schedule(settings_.latency, [this, weak] {
    std::shared_ptr<AdHandle> h = weak.lock();
    if (!h) return;
    bool filled = false;
    std::vector<std::function<void()>> loaded;
    std::vector<std::function<void(const std::string&)>> failed;
    {
      std::lock_guard<std::mutex> l(mutex_);
      if (h->state_ != AdHandle::State::loading) return;  // destroyed meanwhile
      filled = Roll() < settings_.fill;
      h->state_ = filled ? AdHandle::State::loaded : AdHandle::State::failed;
      // Only rewarded handles have load handlers; for the other kinds both lists stay empty and
      // just the state changes.
      if (auto* r = dynamic_cast<RewardedAd*>(h.get())) {
        loaded = r->on_loaded_;
        failed = r->on_failed_to_load_;
      }
      last_event_thread_ = std::this_thread::get_id();
    }
    if (filled) {
      CallAll(loaded);
    } else {
      CallAll(failed, std::string("No fill: the network had no advertisement for this request"));
    }
  });
}

// If another view is up, this returns before touching the handle, which stays loaded for a later
// try. Otherwise the handle becomes shown, and needs a new Load before it can be shown again.
void AdService::ShowFullScreen(const std::shared_ptr<AdHandle>& handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (shown_) return;  // one full-screen advertisement at a time
  handle->state_ = AdHandle::State::shown;
  shown_ = handle;
  shown_seconds_ = 0.0f;
  reward_earned_ = false;
  close_pressed_ = false;
  if (auto* r = dynamic_cast<RewardedAd*>(handle.get())) {
    // r is a plain pointer into the handle; keep is what holds it valid until the event has run.
    Raise([this, r, keep = handle] {
      std::vector<std::function<void()>> handlers;
      {
        std::lock_guard<std::mutex> l(mutex_);
        handlers = r->on_opening_;
        last_event_thread_ = std::this_thread::get_id();
      }
      CallAll(handlers);
    });
  }
}

// Empties shown_ before raising the event, so a closed handler can already put up the next
// advertisement. If nothing is shown, no event is raised.
void AdService::CloseShown() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<AdHandle> h = std::move(shown_);
  shown_.reset();
  if (!h) return;
  Raise([this, h] {
    std::vector<std::function<void()>> handlers;
    {
      std::lock_guard<std::mutex> l(mutex_);
      if (auto* r = dynamic_cast<RewardedAd*>(h.get())) handlers = r->on_closed_;
      if (auto* i = dynamic_cast<InterstitialAd*>(h.get())) handlers = i->on_closed_;
      last_event_thread_ = std::this_thread::get_id();
    }
    CallAll(handlers);
  });
}

void AdService::Tick(Input& input, float seconds, int screen_width, int screen_height) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    virtual_now_ += seconds;
  }
  TickOverlay(input, seconds, screen_width, screen_height);
  // Then the events that have come due, the overlay's own among them (a
  // reward earned, a view closed), so that they reach the frame that
  // follows. On the frame clock they are raised here and only here: the
  // worker runs them while this waits, and an event raised during the
  // frame (an opening, a load without latency) waits for the next Tick.
  // Every event thus lands on a frame fixed by the frame clock, whatever
  // the threads do, and a recorded run replays exactly.
  if (!kWorkerThread) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      draining_ = true;
    }
    RunDueJobs();
    std::lock_guard<std::mutex> lock(mutex_);
    draining_ = false;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (!settings_.frame_clock) return;  // wall clock: the worker raises events as they come due
  draining_ = true;
  if (running_job_ || NextDue() != jobs_.end()) {
    // Only when there is work: waking the worker to find nothing due
    // would cost a round trip between the threads every frame.
    wake_.notify_all();
    // Waiting releases the mutex so the worker can run. Events that handlers raise meanwhile run
    // in this same Tick if already due. A handler must not wait for this thread, or neither would
    // go on.
    idle_.wait(lock, [this] { return !running_job_ && NextDue() == jobs_.end(); });
  }
  draining_ = false;
}

void AdService::TickOverlay(Input& input, float seconds, int screen_width, int screen_height) {
  if (!shown_) return;
  shown_seconds_ += seconds;
  // settings() takes the lock itself, so the copy is made before the block below locks.
  AdSettings s = settings();
  auto* rewarded = dynamic_cast<RewardedAd*>(shown_.get());
  // With rewarded_seconds 5 and Ticks of 0.5 s, the tenth Tick raises the reward. This precedes
  // the close handling, so a view that closes in that Tick still raises its reward first.
  if (rewarded && !reward_earned_ && shown_seconds_ >= s.rewarded_seconds) {
    // Watched to the end: the reward, once for this view.
    reward_earned_ = true;
    std::shared_ptr<AdHandle> keep = shown_;
    const AdReward reward{s.reward_type, s.reward_amount};
    std::lock_guard<std::mutex> lock(mutex_);
    Raise([this, rewarded, keep, reward] {
      std::vector<std::function<void(const AdReward&)>> handlers;
      {
        std::lock_guard<std::mutex> l(mutex_);
        handlers = rewarded->on_reward_;
        last_event_thread_ = std::this_thread::get_id();
      }
      CallAll(handlers, reward);
    });
  }

  // The close box in the top right corner; a press and a release on it close.
  const float bx = static_cast<float>(screen_width) - kCloseBox - 12.0f;
  // On a 540 by 960 screen the box starts at 480, 900 and ends before 528, 948; y counts upward
  // from the bottom.
  const float by = static_cast<float>(screen_height) - kCloseBox - 12.0f;
  auto on_box = [&](Vec2 p) {
    return p.x >= bx && p.x < bx + kCloseBox && p.y >= by && p.y < by + kCloseBox;
  };
  bool close = input.GetKeyDown(Key::Escape) || input.GetKeyDown(Key::Return) ||
               input.GetKeyDown(Key::Space) || input.GetPadButtonDown(kAnyPad, PadButton::A) ||
               input.GetPadButtonDown(kAnyPad, PadButton::B) ||
               input.GetPadButtonDown(kAnyPad, PadButton::Start);
  for (const PointerEvent& e : input.pointer_events()) {
    // close_pressed_ lasts across frames. A press that starts on the box and ends elsewhere does
    // not close, nor does one that starts elsewhere and ends on it.
    if (e.phase == PointerPhase::down) close_pressed_ = on_box(e.position);
    if (e.phase == PointerPhase::up) {
      close = close || (close_pressed_ && on_box(e.position));
      close_pressed_ = false;
    }
  }
  // A negative close_after turns automatic closing off. A value below rewarded_seconds can close
  // the view before the reward is earned.
  if (s.close_after >= 0.0f && shown_seconds_ >= s.close_after) close = true;
  // Comes after the reads above, which need this frame's input.
  input.Swallow();
  if (close) CloseShown();
}

// Waits for an empty list, so jobs not yet due count too, unlike the wait in Tick. Without a
// worker it reports the present state at once. False means the limit passed with work left.
bool AdService::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!kWorkerThread) return jobs_.empty() && !running_job_;
  return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && !running_job_; });
}

// Returns the due job that should run first, or the end iterator. Call with mutex_ held, and use
// the iterator before jobs_ changes. The list is not sorted, so it is scanned in full.
std::vector<AdService::Job>::iterator AdService::NextDue() {
  auto best = jobs_.end();
  if (settings_.frame_clock && !draining_) return best;  // on the frame clock, only inside Tick
  const auto now = Clock::now();
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    // The small tolerance lets a job run on its intended frame when the summed frame times fall
    // short by rounding.
    const bool due = settings_.frame_clock ? it->due_frames <= virtual_now_ + 1e-9 : it->due <= now;
    if (!due) continue;
    if (best == jobs_.end()) {
      best = it;
      continue;
    }
    // Equal times fall back to the order of scheduling: of two jobs due at 2.5, sequence 7 runs
    // before 8.
    const bool earlier = settings_.frame_clock
                             ? (it->due_frames != best->due_frames ? it->due_frames < best->due_frames
                                                                   : it->sequence < best->sequence)
                             : (it->due != best->due ? it->due < best->due : it->sequence < best->sequence);
    if (earlier) best = it;
  }
  return best;
}

// Holds the mutex except while sleeping or running a job.
void AdService::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    auto next = NextDue();
    if (next == jobs_.end()) {
      idle_.notify_all();
      // On the frame clock only Tick can make a job due, so a timed wait would be no use; the
      // worker sleeps until notified.
      if (jobs_.empty() || settings_.frame_clock) {
        wake_.wait(lock);
      } else {
        auto earliest = std::min_element(jobs_.begin(), jobs_.end(),
                                         [](const Job& a, const Job& b) { return a.due < b.due; });
        // A copy: the wait reads the time again after waking, when the
        // frame loop may have changed the job list under the unlocked mutex.
        const auto due = earliest->due;
        wake_.wait_until(lock, due);
      }
      continue;
    }
    // Taken off the list before unlocking, since other threads may change jobs_ while it runs.
    Job job = std::move(*next);
    jobs_.erase(next);
    if (job.generation != generation_) continue;
    // Tells Tick and WaitIdle that a job no longer on the list is still at work.
    running_job_ = true;
    lock.unlock();
    job.run();
    job.run = nullptr;  // release what it holds outside the lock
    lock.lock();
    running_job_ = false;
  }
}

// Does the worker's part on the calling thread. NextDue is asked afresh after each job, as a
// handler may have queued or cleared jobs while the mutex was free.
void AdService::RunDueJobs() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto next = NextDue(); next != jobs_.end(); next = NextDue()) {
    Job job = std::move(*next);
    jobs_.erase(next);
    if (job.generation != generation_) continue;
    running_job_ = true;
    lock.unlock();
    job.run();
    job.run = nullptr;
    lock.lock();
    running_job_ = false;
  }
}

// ---------------------------------------------------------------------------
// Drawing.

void AdService::CollectShapes(int screen_width, int screen_height, std::vector<OverlayShape>& out) const {
  const float w = static_cast<float>(screen_width);
  const float h = static_cast<float>(screen_height);
  {
    // This block ends before settings() is called below, which takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    // Banners: a strip centred at the top of the screen.
    for (const auto& weak : banners_) {
      std::shared_ptr<BannerView> b = weak.lock();
      if (!b || b->hidden_ || b->state_ != AdHandle::State::loaded) continue;
      const Campaign& c = CampaignFor(b->serial());
      // Rounded to whole pixels: a 540 wide screen puts the strip at 110.
      const float x = std::round((w - kBannerWidth) * 0.5f);
      const float y = h - kBannerHeight;
      Add(out, x, y, kBannerWidth, kBannerHeight, Hex(c.accent));
      Add(out, x + 2, y + 2, kBannerWidth - 4, kBannerHeight - 4, Hex(c.ground));
      Add(out, x + 8, y + 26, kBannerWidth - 16, 18, Hex(c.ink), c.brand, 2.0f);
      Add(out, x + 8, y + 8, kBannerWidth - 16, 14, Hex(c.accent), c.line, 1.0f);
      Add(out, x + 2, y + kBannerHeight - 12, 18, 10, Hex(0x0d0b14), "AD", 1.0f);
      break;  // banners share the one place: the oldest loaded one is seen
    }
  }
  if (!shown_) return;
  const Campaign& c = CampaignFor(shown_->serial());
  const auto* rewarded = dynamic_cast<const RewardedAd*>(shown_.get());
  const AdSettings s = settings();
  // Covers the whole screen, including the banner added above.
  Add(out, 0, 0, w, h, Hex(0x0d0b14));
  Add(out, 12, h - 40, 200, 20, Hex(0x8a98a8), rewarded ? "REWARDED AD" : "ADVERTISEMENT", 2.0f);
  // The "product": a big panel in the campaign's colours.
  const float px = 30.0f;
  const float pw = w - 60.0f;
  const float py = h * 0.30f;
  const float ph = h * 0.45f;
  Add(out, px, py, pw, ph, Hex(c.accent));
  Add(out, px + 6, py + 6, pw - 12, ph - 12, Hex(c.ground));
  for (int i = 0; i < 5; ++i) {  // a little skyline of blocks, for a picture
    const float bw = (pw - 60.0f) / 5.0f;
    // Heights run from 40 to 129 and depend only on block and serial, so the picture holds still
    // between frames: serial 2, block 1 gives 40 + 83 = 123.
    const float bh = 40.0f + static_cast<float>((i * 37 + shown_->serial() * 23) % 90);
    Add(out, px + 30 + bw * static_cast<float>(i) + 4, py + 20, bw - 8, bh, Hex(c.accent, 0.6f));
  }
  // The brand as large as fits the panel, in whole or half font pixels.
  const float brand_width = static_cast<float>(std::string(c.brand).size() * 6);
  // Counts 6 font pixels a character. On a 400 wide screen, HOLLOW PINE CAMPING is 114 wide in a
  // space of 316, so 2.77 rounds down to 2.5.
  const float brand_size = std::clamp(std::floor((pw - 24.0f) / brand_width * 2.0f) / 2.0f, 1.0f, 4.0f);
  Add(out, px, py + ph - 110, pw, 40, Hex(c.ink), c.brand, brand_size);
  Add(out, px, py + ph - 150, pw, 24, Hex(c.accent), c.line, 2.0f);
  Add(out, px, py - 40, pw, 20, Hex(0x4c5a70), "TEST AD  " + shown_->unit(), 1.0f);

  // The close box.
  const float bx = w - kCloseBox - 12.0f;
  const float by = h - kCloseBox - 12.0f;
  Add(out, bx, by, kCloseBox, kCloseBox, Hex(0xf4f4ec));
  Add(out, bx + 3, by + 3, kCloseBox - 6, kCloseBox - 6, Hex(0x2e3448));
  Add(out, bx, by, kCloseBox, kCloseBox, Hex(0xf4f4ec), "X", 4.0f);

  if (rewarded) {
    // The lower bound keeps the division below valid when rewarded_seconds is 0.
    const float length = std::max(0.001f, s.rewarded_seconds);
    const float done = std::clamp(shown_seconds_ / length, 0.0f, 1.0f);
    Add(out, px, 120, pw, 16, Hex(0x2e3448));
    Add(out, px, 120, std::round(pw * done), 16, Hex(0xf2b234));
    std::string status;
    if (reward_earned_) {
      status = "REWARD EARNED - CLOSE TO GO ON";
    } else {
      // Rounds up, so 4.2 seconds left reads as 5 and the count does not show 0 while time
      // remains.
      const int left = static_cast<int>(std::ceil(length - shown_seconds_));
      status = "REWARD IN " + std::to_string(std::max(0, left)) + " S";
    }
    Add(out, 0, 150, w, 24, Hex(0xf4f4ec), status, 2.0f);
    Add(out, 0, 80, w, 16, Hex(0x8a98a8),
        reward_earned_ ? "X, ESC OR RETURN CLOSES" : "CLOSING NOW GIVES NO REWARD", 1.5f);
  } else {
    Add(out, 0, 120, w, 16, Hex(0x8a98a8), "X, ESC OR RETURN CLOSES", 1.5f);
  }
}

}  // namespace kestrin
