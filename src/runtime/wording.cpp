#include "runtime/wording.h"

namespace hinatama {

namespace {

// The stream's slot for its wording; taken once for the program.
int wording_slot() {
    static const int slot = std::ios_base::xalloc();
    return slot;
}

}  // namespace

void use_wording(std::ios_base& stream, const Wording* wording) {
    // pword holds a plain void*, so const is cast away here and put back in wording_of.
    stream.pword(wording_slot()) = const_cast<Wording*>(wording);
}

const Wording* wording_of(std::ios_base& stream) {
    // A slot never set reads as null, which say takes as English.
    return static_cast<const Wording*>(stream.pword(wording_slot()));
}

std::string fill_in(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // %1 .. %9; any other % stays as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
            // With two arguments "%2" gives n = 1 and is replaced, while "%3" gives n = 2 and
            // stays as text. Inserted text is not scanned again, so a "%1" inside an argument
            // survives.
            if (n < args.size()) {
                out.append(*(args.begin() + n));
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string say(std::ios_base& stream, const char* english, std::initializer_list<std::string_view> args) {
    const Wording* wording = wording_of(stream);
    return fill_in(wording ? wording->translate(english) : std::string(english), args);
}

namespace {

// The length of the UTF-8 character at the start of text that may be
// shown as it is; 0 for a byte to be written \xNN.
std::size_t printable_character(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto follows = [&](std::size_t i, unsigned char low, unsigned char high) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char c = byte(0);
    if (c >= 0x20 && c < 0x7F) return 1;
    std::size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF && follows(1, 0x80, 0xBF))
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF && follows(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) &&
             follows(2, 0x80, 0xBF))
        length = 3;
    else if (c >= 0xF0 && c <= 0xF4 && follows(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) &&
             follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF))
        length = 4;
    if (length == 0) return 0;
    // Characters that move or break the line rather than show: the C1
    // controls, U+2028 and U+2029, and the direction marks and overrides.
    if (length == 2 && c == 0xC2 && byte(1) < 0xA0) return 0;
    if (length == 3 && c == 0xE2 && byte(1) == 0x80 && (byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xA8 && byte(2) <= 0xAE)))
        return 0;
    if (length == 3 && c == 0xE2 && byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9) return 0;
    return length;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t max_chars) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::string piece;
        std::size_t width = 1;  // characters on the line
        std::size_t length = printable_character(text.substr(i));
        if (length > 0) {
            piece.assign(text.substr(i, length));
        } else {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            length = 1;
            if (c == '\n') piece = "\\n";
            else if (c == '\r') piece = "\\r";
            else if (c == '\t') piece = "\\t";
            else piece = {'\\', 'x', hex[c >> 4], hex[c & 15]};
            width = piece.size();
        }
        if (shown + width > max_chars) {
            out += "...";
            break;
        }
        out += piece;
        shown += width;
        i += length;
    }
    return out;
}

}  // namespace hinatama
