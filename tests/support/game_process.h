#pragma once
// Test support: the shipped game scene run as a kestrin process, its last
// frame's dump read back as JSON (apart from shipped_game.h, so that only
// the tests that read dumps compile the JSON library).
#include <nlohmann/json.hpp>

#include "support/shipped_game.h"

namespace kestrin::test_support {

// Runs the shipped game scene headless for `frames` frames (with an input
// script when given) and returns the dump of the last frame.
inline nlohmann::json RunGameSceneProcess(const fs::path& scratch, int frames,
                                          const std::string& input_script = "",
                                          const std::string& extra_args = "") {
  std::string args = "--headless --scene Game --seed 1 --content " + SourceContent() + " --data-dir " +
                     (scratch / "data").string() + " --frames " + std::to_string(frames) + " --dump " +
                     (scratch / "dump.json").string() + " " + extra_args;
  if (!input_script.empty()) {
    std::ofstream(scratch / "input.txt") << input_script;
    args += " --input " + (scratch / "input.txt").string();
  }
  const ProcessResult r = RunKestrinProcess(args);
  EXPECT_EQ(r.status, 0) << r.output;
  std::ifstream in(scratch / "dump.json");
  if (!in) return nlohmann::json();
  return nlohmann::json::parse(in);
}

}  // namespace kestrin::test_support
