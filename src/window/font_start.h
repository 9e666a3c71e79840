// Finding the installed fonts (fontconfig's configuration and caches, then
// the toolkit's font database) is most of what the first text on the screen
// waits for. Begun on a thread of its own at the top of the program:
// fontconfig while the application connects to the display, the toolkit's
// database once told, while the window is mapped.
#pragma once

#include <functional>
#include <future>
#include <thread>

namespace hinatama {

class FontStart {
public:
    // Begins with first (when given), then fontconfig, which needs no
    // application; when the program has already given up (no application
    // will come), fontconfig is left alone.
    explicit FontStart(std::function<void()> first = {});
    ~FontStart();
    FontStart(const FontStart&) = delete;
    FontStart& operator=(const FontStart&) = delete;

    // The application exists: the toolkit's font database may be filled
    // now (the program says so once its window has been asked to map).
    void application_made();
    // Waits until the fonts are found. Call it before anything asks for a
    // font: a second search at the same time would do the work twice.
    void wait();

private:
    std::promise<bool> application_;
    bool told_ = false;
    std::jthread thread_;
};

}  // namespace hinatama
