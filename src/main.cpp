// kestrin: command line, backend choice, first scene.
#include <cstdio>
#include <filesystem>

#include "autopilot/autopilot.h"
#include "game_components.h"
#include "level/level_loader.h"
#include "level/map_scroller.h"
#include "level/spawnable_kinds.h"
#include "platform/makers/art_loader.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/app/runner.h"
#include "platform/core/world.h"
#include "platform/makers/sound_synth.h"
#include "spawning/dynamic_spawner.h"

namespace {

std::string DefaultContentDir(const char* argv0) {
  // A checkout run from its root, next to the program, or the source tree.
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory("content/scenes", ec)) return "content";
  const fs::path beside = fs::path(argv0).parent_path() / "content";
  if (fs::is_directory(beside / "scenes", ec)) return beside.string();
  return KESTRIN_SOURCE_CONTENT;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrin;
  std::vector<std::string> args(argv + 1, argv + argc);
  GameSetup setup;
  setup.register_components = RegisterGameComponents;
  setup.validate = [](const Content& content, std::vector<std::string>& errors,
                      std::vector<std::string>& warnings) {
    LevelLoader::ValidateLevelTexts(content, errors, warnings);
    DynamicSpawner::ValidateSpawnLists(content, warnings);
    MapScroller::ValidatePinpointReach(content, warnings);
    ValidateSpawnableKinds(content, errors);
    ValidateEveryKindHasATemplate(content, errors);
  };
  setup.default_content_dir = DefaultContentDir(argv[0]);
  setup.asset_loaders = {{"art", ArtLoader::LoadFolder}, {"sound", SoundSynth::LoadFolder}};
  setup.make_backend = [](const Options& options, const Content&) -> std::unique_ptr<Backend> {
    if (options.headless) return std::make_unique<HeadlessBackend>();
    std::string reason;
    if (auto window = SdlBackend::Open(reason)) return window;
    std::fprintf(stderr, "kestrin: cannot open the game window: %s\n", reason.c_str());
    std::fprintf(stderr, "kestrin: run with --headless to play without a window\n");
    return nullptr;
  };
  setup.prepare_world = [](World& world, const Options& options) {
    if (options.autopilot) Autopilot::Of(world).EngagePlay();
  };
  setup.finish = [](World& world) {
    const Autopilot& pilot = Autopilot::Of(world);
    if (pilot.mode() == Autopilot::Mode::play) std::printf("%s\n", pilot.SummaryLine().c_str());
  };
  return RunKestrin(args, setup);
}
