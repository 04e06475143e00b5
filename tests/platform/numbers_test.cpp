// ReadNumber and PrintFixed / PrintShortest keep the standard library's
// contract: here, natively, they are checked against std::from_chars and
// std::to_chars, so the WebAssembly build (which lacks those) reads and
// prints numbers exactly as the desktop build does.
#include "platform/core/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace kestrin {
namespace {

// Equality on bit patterns tells -0 from 0, which == on the values would treat as equal.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Runs both readers over the same text and compares the error code, how far each read, and the
// value left behind.
template <typename T>
void ExpectReadsAsStandard(const std::string& text, NumberStyle style) {
  const auto format = style == NumberStyle::fixed ? std::chars_format::fixed : std::chars_format::general;
  // Both start at the same odd value because std::from_chars leaves its output alone when nothing
  // parses: for "" or "-" the comparison then also checks that ReadNumber wrote nothing.
  T ours = -7;
  T theirs = -7;
  const char* end = text.data() + text.size();
  const auto a = ReadNumber(text.data(), end, ours, style);
  const auto b = std::from_chars(text.data(), end, theirs, format);
  EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
  // The stopping place matters as much as the value: "1.5x" must stop at offset 3, and "1e" at 1,
  // since an exponent without digits is not part of the number.
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "'" << text << "'";
  // For NaN only the kind of value is compared; its sign and payload bits may differ.
  if (std::isnan(theirs)) {
    EXPECT_TRUE(std::isnan(ours)) << "'" << text << "'";
  } else {
    EXPECT_EQ(Bits(ours), Bits(theirs)) << "'" << text << "'";
  }
}

TEST(Numbers, ReadsAsTheStandardLibraryDoes) {
  // Several texts sit on rounding edges. 3.4028235e38 still rounds to the largest float while
  // 3.4028236e38 overflows it; 7e-46 is just under half the smallest float above zero;
  // 9007199254740993 is 2^53 + 1, halfway between two doubles.
  const char* cases[] = {
      "0",
      "-0",
      "1.5",
      "-1.5",
      ".25",
      "3.",
      "230",
      "0.1",
      "1e5",
      "1E-3",
      "1e",
      "1.5x",
      "+1",
      " 1",
      "",
      "-",
      ".",
      "e5",
      "inf",
      "-inf",
      "infinity",
      "INF",
      "nan",
      "-nan",
      "nan(1)",
      "0x10",
      "1e50",
      "-1e50",
      "1e400",
      "1e-50",
      "7e-46",
      "1e-40",
      "1.4e-45",
      "1e-320",
      "1e-330",
      "3.4028235e38",
      "3.4028236e38",
      "0.0000",
      "000123.4500",
      "0.000000000000000000000000000000000000000000000000001",
      "123456789012345678901234567890",
      "1.00000005960464477539062",
      "9007199254740993",
  };
  for (const char* c : cases) {
    // The style changes the answer: "1e5" is 100000 in general, but in fixed it is 1 with reading
    // stopped at the 'e'.
    for (NumberStyle style : {NumberStyle::general, NumberStyle::fixed}) {
      ExpectReadsAsStandard<float>(c, style);
      ExpectReadsAsStandard<double>(c, style);
    }
  }
}

template <typename T>
std::string Standard(T value, bool fixed) {
  // The longest fixed doubles, near the bottom of the range, take a little over 320 characters, so
  // 512 holds any value. std::to_chars adds no terminator, hence the string built up to r.ptr.
  char buffer[512];
  const auto r = fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                       : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

TEST(Numbers, PrintsAsTheStandardLibraryDoes) {
  // Many of these lie near the switch between plain and exponent form, where the shorter text wins
  // and a tie goes to plain: 1e5 prints as 1e+05, 0.00015 stays as it is.
  const double picked[] = {0.0,
                           -0.0,
                           1.0,
                           1.5,
                           -0.49999997,
                           0.1,
                           100.0,
                           1e5,
                           1e6,
                           123456.0,
                           1e15,
                           1e16,
                           1e20,
                           1e-4,
                           1e-5,
                           0.00015,
                           6.8,
                           1e300,
                           5e-324,
                           2.5,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double d : picked) {
    EXPECT_EQ(PrintShortest(d), Standard(d, false)) << d;
    EXPECT_EQ(PrintFixed(d), Standard(d, true)) << d;
    // The float has its own shortest digits: 0.1f prints as 0.1, though widened to double it would
    // need many more.
    const float f = static_cast<float>(d);
    EXPECT_EQ(PrintShortest(f), Standard(f, false)) << f;
    EXPECT_EQ(PrintFixed(f), Standard(f, true)) << f;
  }
  // Random bit patterns reach every exponent and digit count.
  std::mt19937_64 random(20);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    // The float takes the low 32 bits of the same draw. NaNs and infinities may turn up and need
    // no special case, as texts are compared.
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    const double d = std::bit_cast<double>(bits);
    ASSERT_EQ(PrintShortest(f), Standard(f, false)) << bits;
    ASSERT_EQ(PrintFixed(f), Standard(f, true)) << bits;
    ASSERT_EQ(PrintShortest(d), Standard(d, false)) << bits;
    ASSERT_EQ(PrintFixed(d), Standard(d, true)) << bits;
  }
}

// Here the printers are checked against ReadNumber itself: both forms, read in its default style,
// must give back the exact float.
TEST(Numbers, PrintedNumbersReadBack) {
  std::mt19937 random(21);
  for (int i = 0; i < 5000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // NaN is left out because its payload need not survive printing; infinities are skipped along
    // with it.
    if (!std::isfinite(f)) continue;
    for (const std::string& text : {PrintFixed(f), PrintShortest(f)}) {
      float back = 0;
      ReadNumber(text.data(), text.data() + text.size(), back);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
    }
  }
}

}  // namespace
}  // namespace kestrin
