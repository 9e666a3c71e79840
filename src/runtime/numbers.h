// The number conversions the calendar relies on. Never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hinatama {

// Nearest integer, an exact half to the even neighbour (12.5 -> 12,
// 7.5 -> 8), saturated to the 16-bit range the file's numbers have; NaN
// gives 0.
int round_even(double x);

// Decimal text with optional sign and fraction, blanks around it allowed;
// the fraction is rounded half to even. Empty, non-numeric or outside
// -32768..32767 after rounding: nullopt.
std::optional<int16_t> text_to_int16(std::string_view text);

// Decimal text with a full stop as the decimal point; nullopt when empty,
// non-numeric or not finite as a 32-bit float.
std::optional<float> text_to_float(std::string_view text);

// Leading blanks skipped, the longest leading decimal number taken; no
// number gives 0. Never fails.
double leading_number(std::string_view text);

// Shortest decimal form, no leading blank: 1998, -1, 1.5, 243.75.
std::string number_text(double value);
std::string number_text(float value);

// One decimal: 0.3, 1.0, 3.0.
std::string format_0_0(double value);

}  // namespace hinatama
