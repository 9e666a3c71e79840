#include "runtime/qt_dialog_hints.h"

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

    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    std::vector<unsigned long> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Keep what Qt put there (the modal state among them).
    if (XGetWindowProperty(d, window, state, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            const auto* existing = reinterpret_cast<const unsigned long*>(data);
            atoms.assign(existing, existing + count);
        }
        XFree(data);
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const Atom atom = XInternAtom(d, name, False);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
    }
    XChangeProperty(d, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));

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
