#pragma once
// Gameplay random numbers. Ranges are mapped from the generator's raw 64-bit
// output in our own code (the standard distributions differ between standard
// libraries), so one seed replays one game everywhere.
//   Range(float a, float b): uniform in [a, b], both ends included.
//   Range(int a, int b):     uniform in [a, b), the upper end excluded.
//   Value():                 uniform in [0, 1].
// Tests replace the source with a script of values (ScriptedRandom).
#include <cstdint>
#include <deque>

namespace kestrin {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual float Range(float a, float b) = 0;
  virtual int Range(int a, int b) = 0;
  virtual float Value() = 0;
};

// xoshiro256** seeded through splitmix64.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed = 1);
  void Seed(std::uint64_t seed);
  float Range(float a, float b) override;
  int Range(int a, int b) override;
  float Value() override;
  std::uint64_t Next();

 private:
  std::uint64_t s_[4] = {};
};

// Hands out the queued values in order. A value outside the range asked for
// throws std::out_of_range, so a test that scripts its draws also sees the
// bounds the code asks for (an integer request truncates the value, which
// must lie in [a, b)). When the script runs out it falls back to a seeded
// source, so a test scripts only the draws it cares about.
class ScriptedRandom final : public RandomSource {
 public:
  void Push(double value) { script_.push_back(value); }
  std::size_t remaining() const { return script_.size(); }
  float Range(float a, float b) override;
  int Range(int a, int b) override;
  float Value() override;

 private:
  double Take();

  std::deque<double> script_;
  SeededRandom fallback_{12345};
};

}  // namespace kestrin
