// What the user reads on a terminal (the help, the usage line, every
// warning) is written in English in the code, marked with
// QT_TRANSLATE_NOOP("hinatama", ...) so that Qt's lupdate collects it, and
// put in the user's language where it is printed, by the wording the
// output stream carries. A stream without one (the tests, hinatama-cal)
// prints the English. Plain C++: the marker is a macro that gives its
// text, the same as Qt's own.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <ios>
#include <string>
#include <string_view>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace hinatama {

// One language's texts, looked up by the English.
class Wording {
public:
    virtual ~Wording() = default;
    // The text in this language, or the English itself when there is none.
    virtual std::string translate(const char* english) const = 0;
};

// The stream prints in this wording from now on (nullptr: in English). The
// stream does not own it: it has to outlive the stream's use.
void use_wording(std::ios_base& stream, const Wording* wording);
const Wording* wording_of(std::ios_base& stream);

// The text in the stream's language, %1, %2, ... replaced by args (the
// translation may order them otherwise).
std::string say(std::ios_base& stream, const char* english, std::initializer_list<std::string_view> args = {});

// The same replacement alone, for a text already in its language.
std::string fill_in(std::string_view text, std::initializer_list<std::string_view> args);

// A text from outside (an argument, an environment variable) as it goes
// into a one-line message: printable and short. Control characters are
// written \n, \r, \t or \xNN, and so is every byte that is not part of a
// UTF-8 character (C1 controls, the line and paragraph separators and the
// direction marks among them); once max_chars characters are written, the
// rest becomes "...".
std::string shown_text(std::string_view text, std::size_t max_chars = 60);

}  // namespace hinatama
