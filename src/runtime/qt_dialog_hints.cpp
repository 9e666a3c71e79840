#include "runtime/qt_dialog_hints.h"
#include "runtime/qt_x11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <vector>

#if defined(HINATAMA_HAVE_X11) && QT_CONFIG(xcb)
#define HINATAMA_X11_DIALOG_HINTS 1
// Xlib's macros clash with Qt's names: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace hinatama {

bool undo_minimise(QWidget& dialog, const QEvent& e) {
    if (e.type() != QEvent::WindowStateChange || !(dialog.windowState() & Qt::WindowMinimized)) return false;
    // Not from inside the state change itself: the window manager's
    // iconify is finished first.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
    return true;
}

}  // namespace hinatama

namespace hinatama::x11 {

#ifdef HINATAMA_X11_DIALOG_HINTS

namespace {

Display* display() {
    if (!qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->display() : nullptr;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The Motif hints as window managers read them: five longs.
constexpr unsigned long kHintFunctions = 1, kHintDecorations = 2;
constexpr unsigned long kFunctionMove = 4;
constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8;

}  // namespace

void set_dialog_hints(unsigned long window) {
    Display* d = display();
    if (!d || !window) return;
    auto* old_handler = XSetErrorHandler(ignore_errors);

    add_window_states(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});

    const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    const unsigned long hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0,
                                    0};
    XChangeProperty(d, window, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
    // Errors of these requests come back before the handler is restored.
    XSync(d, False);
    XSetErrorHandler(old_handler);
}

#else

void set_dialog_hints(unsigned long) {}

#endif

}  // namespace hinatama::x11
