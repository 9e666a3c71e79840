/*
 * Hangs a pointer to one language's texts on an output stream, so that say can fetch it, translate
 * the English when it is set, and pass the result to fill_in for the numbered arguments.
 */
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

}  // namespace hinatama
