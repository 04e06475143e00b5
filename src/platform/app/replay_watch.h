#pragma once
// Watching a kept game (the title's WATCH list, an imported file, the attract
// mode): a world of its own plays the recorded run from its first frame with
// the recorded input, without drawing up to the frame the game scene started
// (a slice of frames a picture, so a window and a page stay responsive), then
// shows it with a REPLAY banner: fast-forward x2 / x4 (F, Right arrow, a pad's
// right shoulder, or the speed button) and a way out (Escape, Backspace, a
// pad's B or Back, or the EXIT button). The player's own input only steers
// the playback and never reaches the game. At the game's last frame the
// final score (as the replayed game reported it) is shown for a few seconds;
// then, or when the player leaves, Step says false and the runner goes back
// to the title. The replay keeps the recorded save values in memory: it
// never writes the save file and keeps no games.
//
// Also PlayerNotice: a message to the player drawn over the game for a few
// seconds (a replay that cannot be played, and why).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/frame_pacer.h"
#include "platform/app/recording.h"
#include "platform/core/input.h"
#include "platform/draw/screen_overlay.h"
#include "platform/ui/ui_rect.h"

namespace kestrin {

class Backend;
class Content;
class World;
struct GameSetup;
struct Options;

class PlayerNotice : public ScreenOverlay {
 public:
  static constexpr double kSeconds = 5.0;
  void Show(const std::string& text, double now);
  // Drops the message once its time is up.
  void Tick(double now);
  const std::string& text() const { return text_; }
  void CollectShapes(int screen_width, int screen_height, std::vector<OverlayShape>& out) const override;

 private:
  std::string text_;
  double until_ = 0.0;
};

class ReplayWatch : public ScreenOverlay {
 public:
  enum class Phase { catching_up, watching, ended };
  static constexpr double kFinalScoreSeconds = 3.0;
  static constexpr int kFinalScorePictures = 180;  // headless: pictures instead of seconds
  // The seconds of frames run ahead per picture while catching up.
  static constexpr double kCatchUpSlice = 0.012;
  // The attract mode shows at most this much of the best game.
  static constexpr double kAttractSeconds = 90.0;

  // `recording` has been checked (CheckWatchable). `attract`: the title's
  // demo: any key or touch ends it, and it ends after kAttractSeconds.
  ReplayWatch(const GameSetup& setup, const Options& options, Content& content, Backend& backend,
              Recording recording, bool attract);
  ~ReplayWatch() override;

  // One picture. False once the replay is over (the final score shown) or
  // the player left it; `closed()` then says whether the window was closed.
  // `feed`, if given, adds to the player's input of the picture (a script).
  bool Step(const std::function<void(Input&)>& feed = nullptr);
  bool closed() const { return closed_; }
  World& world() { return *world_; }
  Phase phase() const { return phase_; }
  int speed() const { return speed_; }
  // The watcher paused the playback (the game's II button, Space, P, a
  // pad's Start); the replayed game stands still until they resume.
  bool paused() const { return paused_; }
  long long end_frame() const { return recording_.frames; }
  const Recording& recording() const { return recording_; }
  // The score the replayed game ended with (-1 until it has ended).
  int final_score() const { return final_score_; }

  void CollectShapes(int screen_width, int screen_height, std::vector<OverlayShape>& out) const override;

 private:
  void RunFrame();
  // The player's keys and taps: speed, pause and leaving. False to leave.
  bool Controls(const Input& control);
  // Where the game's pause button is on the screen, while it shows.
  std::optional<ScreenRect> PauseButtonRect() const;
  bool RightToDraw() const;

  const Options& options_;
  Backend& backend_;
  Recording recording_;
  bool attract_ = false;
  std::unique_ptr<World> world_;
  std::size_t cursor_ = 0;
  Phase phase_ = Phase::catching_up;
  int speed_ = 1;
  bool paused_ = false;
  std::string pause_button_;  // GameSetup::replay_pause_button
  bool closed_ = false;
  FramePacer pacer_;
  double ended_at_ = 0.0;
  double shown_from_ = 0.0;
  int pictures_ended_ = 0;
  int final_score_ = -1;
};

}  // namespace kestrin
