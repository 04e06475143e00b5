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
};

// The error lines to print for `errors`: the first `per_file` of each file
// (the text before the first ':'), then, for each file that had more, one
// line "<file>: N more errors not shown". A huge broken file stays readable.
// A checker that capped its own list already (MoreErrorsLine) adds its count.
std::vector<std::string> CapErrorsPerFile(const std::vector<std::string>& errors,
                                          std::size_t per_file);

int RunKestrin(const std::vector<std::string>& args, const GameSetup& setup);

// The frame loop, one picture at a time: Step runs the logic frames that are
// due (one per picture headless; as many as the wall clock calls for with a
// window, FramePacer), then syncs, draws and presents. False once `frames`
// frames have run, the player closed the window or the game quit.
class FrameLoop {
 public:
  FrameLoop(World& world, Backend& backend, const Options& options,
            const std::vector<struct ScriptedInput>& script);
  bool Step();

 private:
  World& world_;
  Backend& backend_;
  const Options& options_;
  const std::vector<struct ScriptedInput>& script_;
  std::size_t cursor_ = 0;
  FramePacer pacer_;
};

// Runs the frame loop until `frames` frames have run (-1: until quit).
// Fixed frame time for headless runs; real-time pacing for a window.
void RunFrames(World& world, Backend& backend, const Options& options,
               const std::vector<struct ScriptedInput>& script);

// RunKestrin in steps, for a host that owns the loop (a browser calls back
// once per display refresh): Start reads the options and content and loads
// the first scene; Step is one picture; Finish writes --screenshot and
// --dump and returns the exit status. Start returns null, with `status` set,
// when the run ends before its first frame (--help, --validate, errors).
class KestrinRun {
 public:
  static std::unique_ptr<KestrinRun> Start(const std::vector<std::string>& args, const GameSetup& setup,
                                           int& status);
  ~KestrinRun();
  bool Step() { return loop_->Step(); }
  int Finish();

  World& world() { return *world_; }
  const ComponentRegistry& registry() const { return registry_; }
  FrameLoop& loop() { return *loop_; }

 private:
  explicit KestrinRun(const Options& options);
  Options options_;
  ComponentRegistry registry_;
  Content content_;
  std::vector<struct ScriptedInput> script_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<World> world_;
  std::unique_ptr<FrameLoop> loop_;
};

}  // namespace kestrin
