#pragma once
// Reading and printing floating-point numbers the same way in every build.
// The native standard library and the WebAssembly one differ: the latter
// has no floating-point std::from_chars / std::to_chars. These read with
// fast_float and print with fmt's shortest round-trip digits, and keep the
// standard functions' contract exactly (what is accepted, where reading
// stops, out-of-range results, the text printed), so a number reads and
// prints alike on a desktop and in a browser.
#include <charconv>
#include <string>

namespace kestrin {

enum class NumberStyle { general, fixed };

// As std::from_chars for float / double: no leading '+' or blank, "inf"
// and "nan" accepted; a value too large or too small for the type (other
// than an exact zero) is std::errc::result_out_of_range and leaves `value`
// as it was. `ptr` is where reading stopped.
std::from_chars_result ReadNumber(const char* first, const char* last, float& value,
                                  NumberStyle style = NumberStyle::general);
std::from_chars_result ReadNumber(const char* first, const char* last, double& value,
                                  NumberStyle style = NumberStyle::general);

// The fewest digits that read back as the same value, in fixed notation,
// never an exponent ("1.5", "0.0001", "-0", "100000000"); "inf", "-inf",
// "nan" as std::to_chars prints them. As std::to_chars(..., fixed).
std::string PrintFixed(float value);
std::string PrintFixed(double value);
// The same digits in whichever of fixed or exponent notation is shorter,
// fixed on a tie ("1e+20", "0.001", "1e-05"). As std::to_chars(first, last, value).
std::string PrintShortest(float value);
std::string PrintShortest(double value);

}  // namespace kestrin
