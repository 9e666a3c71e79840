// CP932 structure and conversions (iconv knows the code page as "CP932").

#include "profile/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace hinatama {

namespace {

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Converts what it can; returns false at the first input it cannot convert,
// with in/in_left pointing at it.
bool convert_run(iconv_t cd, char*& in, size_t& in_left, std::string& out) {
    while (in_left > 0) {
        char buffer[4096];
        char* o = buffer;
        size_t o_left = sizeof buffer;
        size_t r = iconv(cd, &in, &in_left, &o, &o_left);
        out.append(buffer, static_cast<size_t>(o - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}

// Plain ASCII is the same bytes in CP932 and in UTF-8 (iconv maps 0x5C and
// 0x7E to the backslash and the tilde both ways). Nearly every name and
// value is ASCII: these skip opening a converter for them.
bool all_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

size_t unit_length(std::string_view s, size_t i) {
    if (is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
        is_trail(static_cast<unsigned char>(s[i + 1])))
        return 2;
    return 1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool names_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    while (i < a.size()) {
        if (unit_length(a, i) == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            i += 2;
        } else {
            if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
            ++i;
        }
    }
    return true;
}

std::string cp932_to_utf8(std::string_view bytes) {
    if (all_ascii(bytes)) return std::string(bytes);
    std::string out;
    Converter conv("UTF-8", "CP932");
    if (!conv.ok()) return out;
    std::string copy(bytes);
    char* in = copy.data();
    size_t in_left = copy.size();
    while (!convert_run(conv.get(), in, in_left, out)) {
        // Not CP932: one replacement character for the unit, then go on.
        out += "\xEF\xBF\xBD";
        size_t at = static_cast<size_t>(in - copy.data());
        size_t skip = unit_length(copy, at);
        in += skip;
        in_left -= skip;
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::optional<std::string> to_cp932(const std::string& utf8) {
    if (all_ascii(utf8)) return utf8;
    Converter conv("CP932", "UTF-8");
    if (!conv.ok()) return std::nullopt;
    std::string copy = utf8;
    char* in = copy.data();
    size_t in_left = copy.size();
    std::string out;
    if (!convert_run(conv.get(), in, in_left, out)) return std::nullopt;
    // Some characters map onto the code of a look-alike (WAVE DASH onto
    // FULLWIDTH TILDE): stored, they would read back as another text.
    if (cp932_to_utf8(out) != utf8) return std::nullopt;
    return out;
}

bool valid_utf8_with_multibyte(std::string_view s) {
    bool multibyte = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
        for (size_t j = 1; j < n; ++j)
            if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
        multibyte = multibyte || n > 1;
        i += n;
    }
    return multibyte;
}

}  // namespace hinatama
