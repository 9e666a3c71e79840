#include "window/font_start.h"

#include <QFontDatabase>
#include <QStringList>

#include <chrono>
#include <optional>

#include "runtime/trace.h"

// fontconfig comes with the toolkit's own libraries; called through a weak
// reference, it is not linked a second time into the program (whose every
// symbol lookup at load time would then pass through it too). Without it
// the reference is null and only the font database is filled.
extern "C" int FcInit(void) __attribute__((weak));

namespace hinatama {

// FcInit makes the one configuration every later fontconfig call (the font
// database's among them) uses. The database is filled for every thread at
// once; it needs the application, so that part waits for it.
FontStart::FontStart(std::function<void()> first)
    : thread_([first = std::move(first), application = application_.get_future()]() mutable {
          trace_event("font-thread");
          if (first) first();
          std::optional<bool> told;
          if (application.wait_for(std::chrono::seconds(0)) == std::future_status::ready) told = application.get();
          if (told == false) return;
          if (FcInit) (void)FcInit();
          trace_event("fontconfig-ready");
          if (!told) told = application.get();
          if (*told) (void)QFontDatabase::families();
          trace_event("font-database-ready");
      }) {}

FontStart::~FontStart() { wait(); }

void FontStart::application_made() {
    if (told_) return;
    told_ = true;
    application_.set_value(true);
}

void FontStart::wait() {
    if (!told_) {
        told_ = true;
        application_.set_value(false);
    }
    if (thread_.joinable()) thread_.join();
}

}  // namespace hinatama
