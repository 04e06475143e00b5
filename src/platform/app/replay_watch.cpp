/*
 * Replays a kept game in a world of its own and draws the replay's banner, buttons and final
 * score, as well as short notices to the player. The constructor rebuilds the recorded run's
 * start. Step is then called once a picture: it reads the player's input into a separate Input,
 * lets Controls act on it, and advances the world through RunFrame, which feeds it the recorded
 * events. The phase moves one way, from catching_up through watching to ended, and decides what
 * Step runs and what CollectShapes draws. Frame counts of the world, not wall time, decide where
 * the replay stands in the recording.
 */
#include "platform/app/replay_watch.h"

#include <algorithm>

#include "platform/ads/ad_service.h"
#include "platform/app/options.h"
#include "platform/app/runner.h"
#include "platform/backend/backend.h"
#include "platform/content/content.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/replay_desk.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xf2b234 gives 242/255, 178/255 and 52/255.
Color Hex(unsigned rgb, float a = 1.0f) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

// Appends one shape. Order matters to the callers: a frame goes in before its face, and a box
// before its text, since the later one lies on top.
void Add(std::vector<OverlayShape>& out, float x, float y, float w, float h, Color c, std::string text = {},
         float size = 2.0f) {
  OverlayShape s;
  s.x = x;
  s.y = y;
  s.width = w;
  s.height = h;
  s.colour = c;
  s.text = std::move(text);
  s.text_size = size;
  out.push_back(std::move(s));
}

// A panel as the pause and settings panels draw theirs: a gold frame, a
// dark face.
void Panel(std::vector<OverlayShape>& out, float x, float y, float w, float h) {
  Add(out, x, y, w, h, Hex(0xf2b234));
  Add(out, x + 3, y + 3, w - 6, h - 6, Hex(0x1b1b2f));
}

// A button as the title's: a slate frame, a darker face, light text.
void Button(std::vector<OverlayShape>& out, float x, float y, float w, float h, const std::string& text) {
  Add(out, x, y, w, h, Hex(0x4c5a70));
  Add(out, x + 3, y + 3, w - 6, h - 6, Hex(0x2e3448));
  Add(out, x, y, w, h, Hex(0xf4f4ec), text, 2.5f);
}

// The replay bar, in screen pixels from the bottom left: under the score
// and the high score, over the top of the play.
struct Bar {
  float y;
  static constexpr float kHeight = 44.0f;
  static constexpr float kExitX = 8.0f, kExitWidth = 104.0f;
  static constexpr float kSpeedWidth = 104.0f;
  // Controls tests taps and CollectShapes draws with this same geometry, so a change here moves
  // both. On a 450 by 800 screen the bar spans y 604 to 648, EXIT x 8 to 112 and the speed button
  // x 338 to 442.
  explicit Bar(int screen_height) : y(static_cast<float>(screen_height) - 196.0f) {}
  bool InExit(Vec2 p) const {
    return p.x >= kExitX && p.x <= kExitX + kExitWidth && p.y >= y && p.y <= y + kHeight;
  }
  bool InSpeed(Vec2 p, int screen_width) const {
    const float x = static_cast<float>(screen_width) - 8.0f - kSpeedWidth;
    return p.x >= x && p.x <= x + kSpeedWidth && p.y >= y && p.y <= y + kHeight;
  }
};

// Lines of at most `width` characters, broken at spaces.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = text.find(' ', at);
    if (next == std::string::npos) next = text.size();
    std::string word = text.substr(at, next - at);
    at = next + 1;
    // Full-width pieces are cut off until the rest fits: "abcdefghij" at width 4 gives "abcd" and
    // "efgh", and "ij" goes on as an ordinary word. The width must be at least 1, or the word
    // would never get shorter.
    while (word.size() > width) {  // a word longer than a line
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    // The 1 is the joining space. At width 4, "a bc def" fills "a bc" exactly, and "def" starts
    // the next line.
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::exchange(line, {}));
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

// A new message replaces the one showing and starts its time afresh. Tick must be given the same
// clock: a notice shown at 10.0 is dropped by the first Tick at 15.0 or later.
void PlayerNotice::Show(const std::string& text, double now) {
  text_ = text;
  until_ = now + kSeconds;
  Log::Write(text);
}

void PlayerNotice::Tick(double now) {
  if (!text_.empty() && now >= until_) text_.clear();
}

void PlayerNotice::CollectShapes(int screen_width, int, std::vector<OverlayShape>& out) const {
  if (text_.empty()) return;
  const std::vector<std::string> lines = Wrap(text_, 30);
  const float w = static_cast<float>(screen_width) - 40.0f;
  const float line_height = 22.0f;
  const float h = 24.0f + line_height * static_cast<float>(lines.size());
  // Low on the screen, under the WATCH list's frame: the page lays its own
  // EXPORT and IMPORT over the list's foot, which would cover a notice there.
  const float y = 40.0f;
  Panel(out, 20.0f, y, w, h);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // y counts upwards, so the first line gets the highest place. With three lines the panel is 90
    // high, and the lines start at 96, 74 and 52, leaving 12 above and below them.
    const float top = y + h - 12.0f - line_height * static_cast<float>(i + 1);
    Add(out, 20.0f, top, w, line_height, Hex(0xf8e070), lines[i], 2.0f);
  }
}

ReplayWatch::ReplayWatch(const GameSetup& setup, const Options& options, Content& content, Backend& backend,
                         Recording recording, bool attract)
    : options_(options),
      backend_(backend),
      recording_(std::move(recording)),
      attract_(attract),
      pause_button_(setup.replay_pause_button),
      pacer_(World::kDefaultFrameTime, backend.Now()) {
  // The service is shared, so it is reset to the recorded behaviour here. On the frame clock,
  // advertisements keep to the replayed frames however fast those are run.
  AdSettings ads = recording_.ads;
  ads.frame_clock = true;
  AdService::Shared().Reset(ads);
  world_ = std::make_unique<World>();
  World& world = *world_;
  world.set_random(std::make_unique<SeededRandom>(recording_.seed));
  auto store = std::make_unique<KeyValueStore>();
  for (const auto& [key, value] : recording_.store) store->SetInt(key, value);
  world.set_store(std::move(store));
  world.set_content(&content);
  world.set_scene_provider(&content);
  // The desk, like the seed, store and content above, is filled before the scene loads, because
  // the scene may read it as it starts.
  ReplayDesk& desk = ReplayDesk::Of(world);
  desk.watching = true;
  desk.can_watch = recording_.can_watch;  // as the recorded run decided; its requests are not carried out
  if (auto d = ReadDayDate(recording_.date)) desk.date = *d;
  desk.kept = recording_.kept;
  world.LoadSceneNow(std::max(content.SceneIndex(recording_.scene), 0));
  Options plain;  // the replay's own input drives it: no autopilot
  if (setup.prepare_world) setup.prepare_world(world, plain);
  // The recording must hold a game: this line and Step read it without checking.
  const KeptGame& game = *recording_.game;
  Log::Write("Watching a game of " + game.date + ": score " + std::to_string(game.score) + ", area " +
             std::to_string(game.area));
}

ReplayWatch::~ReplayWatch() {
  // The overlay is a bare pointer, so it must not outlive this object. While catching up another
  // overlay may still be on top, and that one is left alone.
  if (ScreenOverlay::Top() == this) ScreenOverlay::SetTop(nullptr);
  world_.reset();
}

void ReplayWatch::RunFrame() {
  World& world = *world_;
  // Taken before the world advances, this is the number the recorder gave the events of this
  // frame. The steps below keep FrameLoop::Step's order (input, advertisements, world); another
  // order would let the replay drift from the recording.
  const auto frame = static_cast<long long>(world.frame_count());
  world.input().BeginFrame();
  while (cursor_ < recording_.events.size() && recording_.events[cursor_].frame < frame) ++cursor_;
  // The events are in frame order, so the cursor only moves forward and a frame without events
  // runs with no new input.
  for (; cursor_ < recording_.events.size() && recording_.events[cursor_].frame == frame; ++cursor_) {
    const InputEvent& e = recording_.events[cursor_].event;
    if (e.driven) world.input().BeginDriven();
    world.input().Apply(e);
  }
  AdService::Shared().Tick(world.input(), recording_.frame_time, world.screen_width(), world.screen_height());
  world.Frame(recording_.frame_time);
  // The recorded run may hold earlier games; a later game over replaces the score of an earlier
  // one.
  if (auto ended = ReplayDesk::Of(world).TakeGameOver()) final_score_ = ended->game.score;
}

bool ReplayWatch::Controls(const Input& control) {
  if (attract_ && control.player_acted()) return false;
  if (control.GetKeyDown(Key::Escape) || control.GetKeyDown(Key::Backspace) ||
      control.GetPadButtonDown(kAnyPad, PadButton::B) || control.GetPadButtonDown(kAnyPad, PadButton::Back))
    return false;
  bool faster = control.GetKeyDown(Key::F) || control.GetKeyDown(Key::RightArrow) ||
                control.GetPadButtonDown(kAnyPad, PadButton::RightShoulder);
  bool pause = control.GetKeyDown(Key::Space) || control.GetKeyDown(Key::P) ||
               control.GetPadButtonDown(kAnyPad, PadButton::Start);
  // Until the world knows its screen size, 800 (and 450 for the width below) stands in for it.
  const Bar bar(world_->screen_height() > 0 ? world_->screen_height() : 800);
  const std::optional<ScreenRect> pause_button = PauseButtonRect();
  for (const PointerEvent& p : control.pointer_events()) {
    if (p.phase != PointerPhase::down) continue;
    if (bar.InExit(p.position)) return false;
    if (bar.InSpeed(p.position, world_->screen_width() > 0 ? world_->screen_width() : 450)) faster = true;
    if (pause_button && pause_button->Contains(p.position)) pause = true;
  }
  // Leaving, handled above, works in every phase; speed and pause act only while the game is being
  // shown.
  if (phase_ != Phase::watching) return true;
  // Goes round 1, 2, 4 and back to 1. Several presses within one picture count as one.
  if (faster) speed_ = speed_ >= 4 ? 1 : speed_ * 2;
  if (pause) {
    paused_ = !paused_;
    // Resumed: the time spent paused is not caught up.
    if (!paused_) pacer_ = FramePacer(World::kDefaultFrameTime, backend_.Now());
    Log::Write(std::string(paused_ ? "Replay paused" : "Replay resumed") + " at frame " +
               std::to_string(world_->frame_count()));
  }
  return true;
}

// Looks the button up afresh on each call, so no pointer to it is held over frames that may remove
// it.
std::optional<ScreenRect> ReplayWatch::PauseButtonRect() const {
  if (pause_button_.empty()) return std::nullopt;
  const GameObject* button = world_->Find(pause_button_);  // none while it is hidden (after game over)
  const UiRect* rect = button ? button->GetComponent<UiRect>() : nullptr;
  if (!rect) return std::nullopt;
  return rect->screen_rect();
}

bool ReplayWatch::RightToDraw() const { return backend_.realtime() || !options_.screenshot_file.empty(); }

bool ReplayWatch::Step(const std::function<void(Input&)>& feed) {
  Input control;
  control.BeginFrame();
  // Only a closed window sets closed_; by it PlayerRun tells ending the run from going back to the
  // title.
  if (!backend_.PumpEvents(control)) {
    closed_ = true;
    return false;
  }
  if (feed) feed(control);
  if (!Controls(control)) {
    Log::Write("Replay left");
    return false;
  }
  World& world = *world_;
  const long long start = recording_.game->start;
  const long long end = recording_.frames;
  if (phase_ == Phase::catching_up) {
    // Frames without pictures up to the one in which the game scene started.
    const double until = backend_.Now() + kCatchUpSlice;
    int run = 0;
    // Runs through frame `start` itself: with 4500, frames 0 to 4500. Headless that takes three
    // calls, of 2000, 2000 and 501 frames. The limit is tested after a frame, so each call makes
    // progress.
    while (static_cast<long long>(world.frame_count()) <= start &&
           static_cast<long long>(world.frame_count()) < end) {
      RunFrame();
      // A headless run has no clock to slice by: a fixed number of frames.
      if (backend_.realtime() ? backend_.Now() >= until : ++run >= 2000) break;
    }
    if (static_cast<long long>(world.frame_count()) > start ||
        static_cast<long long>(world.frame_count()) >= end) {
      phase_ = Phase::watching;
      // The time spent catching up must not count as frames due, hence a new pacer.
      pacer_ = FramePacer(World::kDefaultFrameTime, backend_.Now());
      shown_from_ = world.time();
      ScreenOverlay::SetTop(this);
    } else {
      return true;
    }
  }
  if (phase_ == Phase::watching) {
    const int due = paused_ ? 0 : backend_.realtime() ? pacer_.FramesDue(backend_.Now()) : 1;
    // Fast-forward runs more frames, each of the recorded length: 2 due at speed 4 makes 8. The
    // loop stops at the recorded end even in mid-batch.
    for (int i = 0; i < due * speed_ && static_cast<long long>(world.frame_count()) < end; ++i) RunFrame();
    if (static_cast<long long>(world.frame_count()) >= end) {
      phase_ = Phase::ended;
      ended_at_ = backend_.Now();
      // No game over was reported, so the kept score is shown instead of -1.
      if (final_score_ < 0) final_score_ = recording_.game->score;
      Log::Write("Replay over: score " + std::to_string(final_score_) +
                 (final_score_ == recording_.game->score
                      ? ""
                      : " (kept as " + std::to_string(recording_.game->score) + ")"));
    }
    // Measured in the world's time, so the limit covers game time shown rather than seconds
    // waited.
    if (attract_ && world.time() - shown_from_ > kAttractSeconds) return false;
  } else if (phase_ == Phase::ended) {
    // The count decides only headless: the picture that reached the end and the next 179 show the
    // score, and the 180th call after it returns false.
    ++pictures_ended_;
    const bool done = backend_.realtime() ? backend_.Now() - ended_at_ >= kFinalScoreSeconds
                                          : pictures_ended_ >= kFinalScorePictures;
    if (done) return false;
  }
  backend_.Sync(world);
  if (RightToDraw()) backend_.Draw(world);
  backend_.Present();
  return true;
}

void ReplayWatch::CollectShapes(int screen_width, int screen_height, std::vector<OverlayShape>& out) const {
  const float w = static_cast<float>(screen_width);
  const Bar bar(screen_height);
  if (phase_ == Phase::ended) {
    // Over the replayed game-over screen's PLAY ON, its hint and RESTART
    // (y counts up from the bottom): a watcher cannot use them.
    const float pw = 320.0f, ph = 150.0f;
    const float x = (w - pw) * 0.5f, y = 225.0f;
    Panel(out, x, y, pw, ph);
    Add(out, x, y + ph - 54.0f, pw, 36.0f, Hex(0xf2b234), "REPLAY OVER", 3.0f);
    Add(out, x, y + 50.0f, pw, 30.0f, Hex(0xd8dcd0), "FINAL SCORE", 2.0f);
    Add(out, x, y + 14.0f, pw, 36.0f, Hex(0xf4f4ec), std::to_string(std::max(final_score_, 0)), 3.0f);
    return;
  }
  // The banner in the middle, the way out on the left, the speed on the right.
  const float bw = 180.0f;
  Panel(out, (w - bw) * 0.5f, bar.y, bw, Bar::kHeight);
  Add(out, (w - bw) * 0.5f, bar.y, bw, Bar::kHeight, Hex(0xf2b234),
      attract_  ? "DEMO"
      : paused_ ? "PAUSED"
                : "REPLAY",
      3.0f);
  // Any input ends the demo, so it gets no buttons.
  if (attract_) return;
  if (paused_) {
    // The game's II turns into a play sign: a tap there goes on.
    if (const std::optional<ScreenRect> r = PauseButtonRect()) {
      // This box hides the game's own sign before the new one is put over it.
      Add(out, r->x, r->y, r->width, r->height, Hex(0x2e3448));
      Add(out, r->x, r->y, r->width, r->height, Hex(0xf4f4ec), ">", 3.0f);
    }
  }
  Button(out, Bar::kExitX, bar.y, Bar::kExitWidth, Bar::kHeight, "EXIT");
  Button(out, w - 8.0f - Bar::kSpeedWidth, bar.y, Bar::kSpeedWidth, Bar::kHeight,
         ">> x" + std::to_string(speed_));
}

}  // namespace kestrin
