#include "platform/core/numbers.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#define FMT_HEADER_ONLY
#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace kestrin {
namespace {

template <typename T>
std::from_chars_result Read(const char* first, const char* last, T& value, NumberStyle style) {
  T parsed{};
  const auto format =
      style == NumberStyle::fixed ? fast_float::chars_format::fixed : fast_float::chars_format::general;
  const auto r = fast_float::from_chars(first, last, parsed, format);
  if (r.ec != std::errc()) return {r.ptr, r.ec};
  // fast_float rounds an overflow to infinity and an underflow to zero; the
  // standard calls both out of range. An infinity spelt out is a value.
  const std::string_view text(first, static_cast<std::size_t>(r.ptr - first));
  const std::string_view body = text.substr(text.starts_with('-') ? 1 : 0);
  if (std::isinf(parsed) && !(body.starts_with('i') || body.starts_with('I'))) {
    return {r.ptr, std::errc::result_out_of_range};
  }
  if (parsed == 0) {
    const std::string_view mantissa = body.substr(0, body.find_first_of("eE"));
    if (mantissa.find_first_of("123456789") != std::string_view::npos) {
      return {r.ptr, std::errc::result_out_of_range};
    }
  }
  value = parsed;
  return {r.ptr, std::errc()};
}

// The shortest round-trip digits of a finite value, from fmt: the digits
// without leading or trailing zeros and the place of the decimal point
// (digits "15" with point 1 is 1.5; point -2 is 0.0015; point 4 is 1500).
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

template <typename T>
Decimal Digits(T value) {
  const std::string s = fmt::format("{}", value);
  Decimal d;
  std::string_view v = s;
  if (v.starts_with('-')) {
    d.negative = true;
    v.remove_prefix(1);
  }
  int exponent = 0;
  if (const auto e = v.find('e'); e != std::string_view::npos) {
    exponent = std::atoi(std::string(v.substr(e + 1)).c_str());
    v = v.substr(0, e);
  }
  const auto dot = v.find('.');
  int point = static_cast<int>(dot == std::string_view::npos ? v.size() : dot);
  for (char c : v) {
    if (c != '.') d.digits += c;
  }
  const auto lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();  // zero
    d.point = 1;
    return d;
  }
  d.digits.erase(0, lead);
  point -= static_cast<int>(lead);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  d.point = point + exponent;
  return d;
}

std::string Fixed(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (n == 0) return out + "0";
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
  } else if (d.point >= n) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.point - n), '0');
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(d.point));
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.point));
  }
  return out;
}

// "1.5e+20", "1e-05": at least two exponent digits, as printf's %e.
std::string Exponent(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  if (d.digits.empty()) return out + "0e+00";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  const int e = d.point - 1;
  out += e < 0 ? "e-" : "e+";
  const std::string magnitude = std::to_string(std::abs(e));
  if (magnitude.size() < 2) out += '0';
  return out + magnitude;
}

template <typename T>
std::string NotFinite(T value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return std::signbit(value) ? "-inf" : "inf";
}

template <typename T>
std::string FixedOf(T value) {
  if (!std::isfinite(value)) return NotFinite(value);
  const Decimal d = Digits(value);
  // A whole number past the shortest digits ("1e20" as a float) prints as
  // its exact value, which is just as short as padding with zeros and closer.
  if (d.point > static_cast<int>(d.digits.size())) return fmt::format("{:.0f}", value);
  return Fixed(d);
}

template <typename T>
std::string ShortestOf(T value) {
  if (!std::isfinite(value)) return NotFinite(value);
  const Decimal d = Digits(value);
  std::string fixed = d.point > static_cast<int>(d.digits.size()) ? FixedOf(value) : Fixed(d);
  std::string exponent = Exponent(d);
  return exponent.size() < fixed.size() ? exponent : fixed;
}

}  // namespace

std::from_chars_result ReadNumber(const char* first, const char* last, float& value, NumberStyle style) {
  return Read(first, last, value, style);
}
std::from_chars_result ReadNumber(const char* first, const char* last, double& value, NumberStyle style) {
  return Read(first, last, value, style);
}
std::string PrintFixed(float value) { return FixedOf(value); }
std::string PrintFixed(double value) { return FixedOf(value); }
std::string PrintShortest(float value) { return ShortestOf(value); }
std::string PrintShortest(double value) { return ShortestOf(value); }

}  // namespace kestrin
