/*
 * Produces random numbers from a seeded generator, or from a queue of scripted values that falls
 * back to one. In SeededRandom, Value and the Range functions map the output of Next, which
 * advances the four-word state. ScriptedRandom checks a queued value against the requested bounds
 * before returning it. The order and number of draws matter, since each call to Next moves the
 * state on.
 */
#include "platform/core/random.h"

#include <stdexcept>
#include <string>

#include "platform/core/numbers.h"

namespace kestrin {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) { Seed(seed); }

void SeededRandom::Seed(std::uint64_t seed) {
  // SplitMix advances `seed`, the local copy, so the four words differ and the state is never all
  // zero, from which Next would yield only zeros.
  for (auto& word : s_) word = SplitMix(seed);
}

std::uint64_t SeededRandom::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

float SeededRandom::Value() {
  // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  const std::uint32_t bits = static_cast<std::uint32_t>(Next() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float SeededRandom::Range(float a, float b) {
  const float v = a + (b - a) * Value();
  // Rounding may step just past an end; keep the promise of [a, b].
  const float lo = a < b ? a : b;
  const float hi = a < b ? b : a;
  return v < lo ? lo : (v > hi ? hi : v);
}

int SeededRandom::Range(int a, int b) {
  // An empty range takes no draw, so the sequence stays where it was.
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Multiply-shift keeps the bias below 2^-32 for any span an int can hold.
  const std::uint64_t hi32 = Next() >> 32;
  // For Range(0, 10), hi32 = 2147483648 gives 2147483648 * 10 >> 32 = 5. Both factors are below
  // 2^32, so the product fits in 64 bits.
  return static_cast<int>(a + static_cast<std::int64_t>((hi32 * span) >> 32));
}

double ScriptedRandom::Take() {
  const double v = script_.front();
  script_.pop_front();
  return v;
}

float ScriptedRandom::Range(float a, float b) {
  if (script_.empty()) return fallback_.Range(a, b);
  const double v = Take();
  const float f = static_cast<float>(v);
  const float lo = a < b ? a : b;
  const float hi = a < b ? b : a;
  // Written as a negation so that NaN, which fails both comparisons, throws too.
  if (!(f >= lo && f <= hi)) {
    throw std::out_of_range("ScriptedRandom: scripted " + PrintShortest(v) + " for Range(" +
                            PrintShortest(a) + ", " + PrintShortest(b) + ") (float, ends included)");
  }
  return f;
}

int ScriptedRandom::Range(int a, int b) {
  if (script_.empty()) return fallback_.Range(a, b);
  const double v = Take();
  // An empty range has one answer, as SeededRandom gives: a.
  const bool fits = b <= a ? v == a : (v >= a && v < b);
  if (!fits) {
    throw std::out_of_range("ScriptedRandom: scripted " + PrintShortest(v) + " for Range(" +
                            std::to_string(a) + ", " + std::to_string(b) + ") (int, upper end excluded)");
  }
  return static_cast<int>(v);
}

float ScriptedRandom::Value() {
  if (script_.empty()) return fallback_.Value();
  const double v = Take();
  if (!(v >= 0.0 && v <= 1.0)) {
    throw std::out_of_range("ScriptedRandom: scripted " + PrintShortest(v) + " for Value() (0 to 1)");
  }
  return static_cast<float>(v);
}

}  // namespace kestrin
