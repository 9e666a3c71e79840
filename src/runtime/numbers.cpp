#include "runtime/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace hinatama {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The parts of a plain decimal number: [+|-] digits [. digits], with at
// least one digit on either side of the point. No exponent: the values the
// calendar reads are typed or stored by people, and "1e3" is not one.
struct Decimal {
    bool negative = false;
    std::string_view whole;     // digits before the point (may be empty)
    std::string_view fraction;  // digits after the point (may be empty)
    std::size_t length = 0;     // characters consumed, sign included
};

// The longest plain decimal number at the start of s; nullopt when s does
// not begin with one.
std::optional<Decimal> scan_decimal(std::string_view s) {
    Decimal d;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        d.negative = s[i] == '-';
        ++i;
    }
    std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    d.whole = s.substr(start, i - start);
    if (i < s.size() && s[i] == '.') {
        std::size_t frac_start = i + 1;
        std::size_t j = frac_start;
        while (j < s.size() && is_digit(s[j])) ++j;
        if (!d.whole.empty() || j > frac_start) {
            d.fraction = s.substr(frac_start, j - frac_start);
            i = j;
        }
    }
    if (d.whole.empty() && d.fraction.empty()) return std::nullopt;
    d.length = i;
    return d;
}

// The decimal's value as a double, through from_chars so that the locale
// never changes the decimal point. Out of range gives a signed infinity or
// zero, as the magnitude says.
double decimal_value(const Decimal& d) {
    std::string text;
    text.reserve(d.whole.size() + d.fraction.size() + 2);
    text.append(d.whole.empty() ? std::string_view("0") : d.whole);
    if (!d.fraction.empty()) {
        text.push_back('.');
        text.append(d.fraction);
    }
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // A huge whole part overflows; only a long run of fraction zeros
        // can underflow.
        bool tiny = d.whole.find_first_not_of('0') == std::string_view::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return d.negative ? -v : v;
}

}  // namespace

int round_even(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 32767.0) return 32767;
    if (x <= -32768.0) return -32768;
    double lower = std::floor(x);
    double rest = x - lower;
    double r = lower;
    if (rest > 0.5) {
        r = lower + 1.0;
    } else if (rest == 0.5) {
        // Exact half: go to the even neighbour.
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    if (r > 32767.0) return 32767;
    if (r < -32768.0) return -32768;
    return static_cast<int>(r);
}

std::optional<int16_t> text_to_int16(std::string_view text) {
    std::string_view s = trim_blanks(text);
    auto d = scan_decimal(s);
    if (!d || d->length != s.size()) return std::nullopt;

    // Rounded on the digits themselves, so that a half is an exact half
    // however many digits follow it.
    std::string_view whole = d->whole;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    if (whole.size() > 6) return std::nullopt;
    long magnitude = 0;
    for (char c : whole) magnitude = magnitude * 10 + (c - '0');

    if (!d->fraction.empty()) {
        char first = d->fraction.front();
        bool rest_nonzero =
            d->fraction.substr(1).find_first_not_of('0') != std::string_view::npos;
        if (first > '5' || (first == '5' && rest_nonzero) ||
            (first == '5' && !rest_nonzero && magnitude % 2 == 1)) {
            ++magnitude;
        }
    }
    long value = d->negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<int16_t>(value);
}

std::optional<float> text_to_float(std::string_view text) {
    std::string_view s = trim_blanks(text);
    auto d = scan_decimal(s);
    if (!d || d->length != s.size()) return std::nullopt;

    std::string digits;
    digits.append(d->whole.empty() ? std::string_view("0") : d->whole);
    if (!d->fraction.empty()) {
        digits.push_back('.');
        digits.append(d->fraction);
    }
    float v = 0.0f;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a 32-bit float.
        bool tiny = d->whole.find_first_not_of('0') == std::string_view::npos;
        if (!tiny) return std::nullopt;
        v = 0.0f;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return d->negative ? -v : v;
}

double leading_number(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    auto d = scan_decimal(s);
    if (!d) return 0.0;
    return decimal_value(*d);
}

std::string number_text(double value) {
    if (value == 0.0) return "0";  // no "-0"
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

std::string number_text(float value) {
    if (value == 0.0f) return "0";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

std::string format_0_0(double value) {
    if (!std::isfinite(value)) return number_text(value);
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    if (ec != std::errc()) return "0.0";
    std::string out(buf, ptr);
    if (out == "-0.0") out = "0.0";
    return out;
}

}  // namespace hinatama
