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

namespace kestrin {

struct GameSetup {
  std::function<void(ComponentRegistry&)> register_components;
  // Game-level checks of loaded content (level texts); adds "file:line: ..."
  // errors. Warnings are printed but do not fail.
  std::function<void(const Content&, std::vector<std::string>& errors,
                     std::vector<std::string>& warnings)>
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
std::vector<std::string> CapErrorsPerFile(const std::vector<std::string>& errors,
                                          std::size_t per_file);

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
    const bool more = loop_->Step();
    content_.MakeNextAsset();
    return more;
  }
  int Finish();

  World& world() { return *world_; }
  const ComponentRegistry& registry() const { return registry_; }

 private:
  explicit LiveRun(const Options& options);
  Options options_;
  ComponentRegistry registry_;
  Content content_;
  std::vector<struct ScriptedInput> script_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<GameKeeper> keeper_;
  std::unique_ptr<FrameLoop> loop_;
  std::function<void(World&)> finish_;
};

}  // namespace kestrin
