#pragma once
// Test support for runs of the shipped game: in-process (the real content in
// a World) and as a separate kestrin process (the program as players and
// CI start it). Each test gets a scratch folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game_components.h"
#include "platform/makers/art_loader.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/makers/sound_synth.h"
#include "platform/core/world.h"

namespace kestrin::test_support {

namespace fs = std::filesystem;

// The whole of a file, bytes as they are ("" when it cannot be read).
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string SourceContent() { return std::string(KESTRIN_SOURCE_DIR) + "/content"; }

// A folder under the temporary directory named after the running test and
// this process (so that test runs of several checkouts at once keep apart),
// empty at the start and removed at the end.
inline fs::path MakeScratch(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name =
      prefix + "_" + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(getpid());
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const fs::path dir = fs::temp_directory_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The shipped content with every component registered, loaded in-process.
struct ShippedContent {
  ComponentRegistry registry;
  Content content{registry};
  std::vector<std::string> errors;

  ShippedContent() {
    RegisterPlatformComponents(registry);
    RegisterGameComponents(registry);
    Log::SetEcho(false);
    content.Load(SourceContent(), "content", errors,
                 {{"art", ArtLoader::LoadFolder}, {"sound", SoundSynth::LoadFolder}});
  }
};

// A world running the shipped game scene, saving into `store_file`.
inline std::unique_ptr<World> StartGameScene(const Content& content, const fs::path& store_file) {
  auto world = std::make_unique<World>();
  world->set_store(std::make_unique<KeyValueStore>(store_file));
  world->set_content(&content);
  world->set_scene_provider(const_cast<Content*>(&content));
  world->LoadSceneNow(content.SceneIndex("Game"));
  return world;
}

struct ProcessResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs the kestrin program with `args` and waits for it. With a time limit, a
// run killed by it (a hang) has status -1 instead of stopping the suite.
inline ProcessResult RunKestrinProcess(const std::string& args, int limit_seconds = 0) {
  const std::string limit = limit_seconds > 0 ? "timeout -s KILL " + std::to_string(limit_seconds) + " " : "";
  const std::string command = limit + std::string(KESTRIN_BINARY) + " " + args + " 2>&1";
  ProcessResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
  const int raw = pclose(pipe);
  const bool killed = limit_seconds > 0 && WIFEXITED(raw) && WEXITSTATUS(raw) == 137;
  r.status = WIFEXITED(raw) && !killed ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace kestrin::test_support
