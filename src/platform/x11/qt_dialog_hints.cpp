#include "platform/x11/qt_dialog_hints.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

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

void set_dialog_hints(QWidget& dialog) { x11::set_dialog_hints(dialog.winId()); }

}  // namespace hinatama
