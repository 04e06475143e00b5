#pragma once
// The kestrin program: options, content, the world and the frame loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/content/content.h"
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

// Runs the frame loop until `frames` frames have run (-1: until quit).
// Fixed frame time for headless runs; real-time pacing for a window.
void RunFrames(World& world, Backend& backend, const Options& options,
               const std::vector<struct ScriptedInput>& script);

}  // namespace kestrin
