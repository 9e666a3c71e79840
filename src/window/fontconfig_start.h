// fontconfig's start (reading its configuration and the font caches) is
// most of what the first text on the screen waits for. Begun on a thread of
// its own at the top of the program, it runs while the application connects
// to the display and the window is built.
#pragma once

#include <thread>

namespace hinatama {

class FontconfigStart {
public:
    FontconfigStart();
    ~FontconfigStart();
    FontconfigStart(const FontconfigStart&) = delete;
    FontconfigStart& operator=(const FontconfigStart&) = delete;

    // Waits until fontconfig is ready. Call it before anything asks for a
    // font: a second start at the same time would do all the work twice.
    void wait();

private:
    std::jthread thread_;
};

}  // namespace hinatama
