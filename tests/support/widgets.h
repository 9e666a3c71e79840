// Widget-test helpers: one application per test program, mouse events sent
// straight to a widget, the pending deferred deletions, a scratch folder.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace hinatama::testing {

// The QApplication of the test program (offscreen under ctest); made once,
// kept to the end of the process.
inline void ensure_application() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "hinatama_widget_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A mouse event at a point of the widget, as the window system would send
// it (the global position assumes the widget's own place on the screen).
inline void send_mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                      ? Qt::MouseButtons(Qt::NoButton)
                                      : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

inline void click(QWidget& widget, QPointF at, Qt::MouseButton button) {
    send_mouse(widget, QEvent::MouseButtonPress, at, button);
    send_mouse(widget, QEvent::MouseButtonRelease, at, button);
}

inline void move_to(QWidget& widget, QPointF at) { send_mouse(widget, QEvent::MouseMove, at, Qt::NoButton); }

// Runs the deletions that deleteLater asked for.
// Runs the event loop until done() holds or limit_ms have passed; done()'s
// last answer.
template <typename Done>
bool run_events_until(Done done, int limit_ms = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void run_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A fresh folder under the temporary directory, removed afterwards.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hinatama-widgets-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (char* made = ::mkdtemp(buffer.data())) path_ = made;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace hinatama::testing
