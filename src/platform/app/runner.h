#pragma once
// The kestrin program: options, content, the world and the frame loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/content/content.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/input_script.h"
#include "platform/app/options.h"
#include "platform/core/replay_desk.h"

namespace kestrin {

struct GameSetup {
  std::function<void(ComponentRegistry&)> register_components;
  // Game-level checks of loaded content (level texts); adds "file:line: ..."
  // errors. Warnings are printed but do not fail.
  std::function<void(const Content&, std::vector<std::string>& errors, std::vector<std::string>& warnings)>
      validate;
  std::vector<std::pair<std::string, AssetLoader>> asset_loaders;
  // Makes the backend: the real window, or the headless one. May return
  // null with a printed reason (no display).
  std::function<std::unique_ptr<Backend>(const Options&, const Content&)> make_backend;
  std::string default_content_dir;
  // Called once the world has its services, before the first frame (the
  // game installs its autopilot here for --autopilot).
  std::function<void(World&, const Options&)> prepare_world;
  // Called after the last frame, before the outputs are written (the
  // autopilot's summary).
  std::function<void(World&)> finish;
  // The object name of the game's pause button. In a replay the watcher's
  // input never reaches the replayed game, so a tap on that button pauses
  // and resumes the playback instead (empty: no button does).
  std::string replay_pause_button;
};

// The scene a run starts in when --scene does not say: the first of the
// build list, or with --autopilot the game scene (build index 1).
inline constexpr int kGameSceneIndex = 1;

struct Recording;
class RecordingWriter;
struct GameKeeper;

// What a run records or plays back (--record, --replay), and how a replay
// went.
struct Playback {
  RecordingWriter* recorder = nullptr;
  // The run recorded in memory from its first frame (its games are kept
  // for watching): every event, a checksum every kMemoryChecksumEveryFrames.
  Recording* memory = nullptr;
  const Recording* replay = nullptr;
  const ComponentRegistry* registry = nullptr;  // for the scene checksums
  bool check = false;                           // stop at the first divergence
  bool other_content = false;                   // the recording's content digest differs
  // Set by RunFrames: the first checked frame count whose checksum differs
  // from the recording's (-1: none), and the last one that matched.
  long long diverged_at = -1;
  long long last_match = 0;
  std::uint64_t got = 0;
  std::uint64_t expected = 0;
};

// The error lines to print for `errors`: the first `per_file` of each file
// (the text before the first ':'), then, for each file that had more, one
// line "<file>: N more errors not shown". A huge broken file stays readable.
// A checker that capped its own list already (MoreErrorsLine) adds its count.
std::vector<std::string> CapErrorsPerFile(const std::vector<std::string>& errors, std::size_t per_file);

int RunKestrin(const std::vector<std::string>& args, const GameSetup& setup);

// Runs the frame loop until `frames` frames have run (-1: until quit).
// Fixed frame time for headless runs; real-time pacing for a window.
// With a playback, the frame's input comes from the recording (the
// player's own events are read but do not steer), or is written to one.
// `after_first_picture`, if given, runs once the first picture is presented.
void RunFrames(World& world, Backend& backend, const Options& options,
               const std::vector<struct ScriptedInput>& script, Playback* playback = nullptr,
               std::function<void()> after_first_picture = nullptr);

// The frame loop one picture at a time (RunFrames calls Step until it says
// stop): the logic frames that are due (one per picture headless; as many as
// the wall clock calls for in real time, FramePacer), then sync, draw and
// present. False once `frames` frames have run, the player closed the
// window, the game quit or a checked replay diverged.
class FrameLoop {
 public:
  FrameLoop(World& world, Backend& backend, const Options& options,
            const std::vector<struct ScriptedInput>& script, Playback* playback = nullptr);
  bool Step();
  // Runs `f` once, right after the next picture is presented.
  void AfterFirstPicture(std::function<void()> f) { after_first_picture_ = std::move(f); }
  // Runs `f` after every logic frame; when it returns false no more logic
  // frames run before the next picture.
  void AfterEachFrame(std::function<bool()> f) { after_each_frame_ = std::move(f); }

 private:
  World& world_;
  Backend& backend_;
  const Options& options_;
  const std::vector<struct ScriptedInput>& script_;
  Playback* playback_;
  std::size_t cursor_ = 0;
  std::size_t check_cursor_ = 0;
  FramePacer pacer_;
  std::function<void()> after_first_picture_;
  std::function<bool()> after_each_frame_;
};

class PlayerNotice;
class ReplayWatch;

// A run the player plays (neither --record nor --replay): the live world,
// recorded in memory and keeping its games, and the switch into watching a
// kept game (the title's WATCH list, an imported or dropped file, the attract
// mode's best game) and back to a new live world on the title. A new live
// world is a new run: a new seed (the one given, if any), the save read
// again, its own recording from its first frame. --input steers the first
// live world and the playback (its frames are the run's: those of the live
// worlds, and one a picture while watching), as does --frames.
class PlayerRun {
 public:
  PlayerRun(const GameSetup& setup, const Options& options, Content& content, std::string content_dir,
            const ComponentRegistry& registry, Backend& backend, const std::vector<ScriptedInput>& script,
            int first_scene);
  ~PlayerRun();
  // One picture; false once the run is over (frames, quit, window closed).
  bool Step();
  World& world();
  const Options& options() const { return options_; }
  void AfterFirstPicture(std::function<void()> f);

  // Plays entry `index` of the WATCH list; "" when it plays, else why not
  // (also shown to the player and logged).
  std::string WatchKept(int index);
  // Checks a file the player brought (a drop on the window, the page's file
  // picker) and plays it; "" when it plays, else why not.
  std::string Import(const std::string& text, const std::string& name);
  std::string ImportFile(const std::string& path);
  // Copies entry `index` of the list into the data folder as
  // kestrin-DATE-SCORE.rec; its path in `file`, or why not. The player is
  // told where it went: the data folder, or with `download` (the page hands
  // the file to the browser as a download) the downloads.
  enum class ExportTo { data_folder, download };
  std::string Export(int index, std::string& file, ExportTo to = ExportTo::data_folder);
  // The WATCH list: the live world's kept games, as it shows them.
  std::vector<KeptGame> Kept();
  // The replay being watched, if any.
  const ReplayWatch* watch() const { return watch_.get(); }
  const PlayerNotice& notice() const { return *notice_; }

 private:
  void StartLive(int scene);
  bool StartWatch(Recording recording, bool attract);
  std::string Refuse(const std::string& why);

  const GameSetup& setup_;
  Options options_;
  Content& content_;
  std::string content_dir_;
  const ComponentRegistry& registry_;
  Backend& backend_;
  const std::vector<ScriptedInput>& script_;
  const std::vector<ScriptedInput> no_script_;
  bool first_world_ = true;
  Options live_options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<GameKeeper> keeper_;
  std::unique_ptr<FrameLoop> loop_;
  std::unique_ptr<ReplayWatch> watch_;
  std::unique_ptr<PlayerNotice> notice_;
  std::function<void()> after_first_picture_;
  long long frames_before_ = 0;
  std::size_t watch_cursor_ = 0;  // in the script, while watching
  std::uint64_t content_digest_ = 0;
};

// A run for a host that owns the loop (a browser calls back once per
// display refresh): Start reads the options and the content and loads the
// first scene, Step is one picture, Finish writes --screenshot and --dump
// and returns the exit status. Start returns null with `status` set when
// the run ends before its first frame (--help, --validate, errors).
// --record and --replay are RunKestrin's only.
class LiveRun {
 public:
  static std::unique_ptr<LiveRun> Start(const std::vector<std::string>& args, const GameSetup& setup,
                                        int& status);
  ~LiveRun();
  // One picture, then (in the browser build) the next picture or clip made
  // ahead of its first use.
  bool Step() {
    const bool more = player_->Step();
    content_.MakeNextAsset();
    return more;
  }
  int Finish();

  World& world() { return player_->world(); }
  PlayerRun& player() { return *player_; }
  const ComponentRegistry& registry() const { return registry_; }

 private:
  explicit LiveRun(const Options& options);
  Options options_;
  GameSetup setup_;  // a copy: the caller's may be a temporary, and the run reloads worlds from it
  ComponentRegistry registry_;
  Content content_;
  std::vector<struct ScriptedInput> script_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<PlayerRun> player_;
  std::function<void(World&)> finish_;
};

}  // namespace kestrin
