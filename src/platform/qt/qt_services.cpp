#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QShowEvent>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iostream>

#include "runtime/instance_lock.h"
#include "platform/x11/desktop_capture.h"
#include "platform/x11/qt_dialog_hints.h"
#include "platform/qt/qt_font_chooser.h"
#include "platform/x11/qt_x11.h"
#include "runtime/user_folders.h"
#include "runtime/wording.h"
#include "runtime/trace.h"

namespace hinatama {

QColor qcolor_from_value(uint32_t value) {
    return QColor(static_cast<int>(value & 0xff), static_cast<int>((value >> 8) & 0xff),
                  static_cast<int>((value >> 16) & 0xff));
}

uint32_t value_from_qcolor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<uint32_t>(rgb.red()) | (static_cast<uint32_t>(rgb.green()) << 8) |
           (static_cast<uint32_t>(rgb.blue()) << 16);
}

QFont make_font(const std::string& name, double points, bool bold, bool italic) {
    QFont font(QString::fromStdString(name));
    // Qt refuses sizes of zero or less; the smallest face a label can show
    // stands in for them.
    font.setPointSizeF(std::isfinite(points) && points >= 1.0 ? points : 1.0);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QImage picture_in(const QRect& whole, const QRect& part, const QImage& image) {
    if (image.isNull() || part == whole) return image;
    const qreal ratio = image.devicePixelRatio();
    QImage picture(whole.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawImage(QPointF(part.topLeft() - whole.topLeft()), image);
    painter.end();
    return picture;
}

std::string japanese_sans_face() {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"}) {
        const QString family = QString::fromUtf8(name);
        // Under a Japanese locale the list names these faces in Japanese
        // ("IPA Pゴシック"); the name we look for still finds them, and the
        // face is written by the name the font dialog lists, as a face
        // chosen there is.
        if (families.contains(family, Qt::CaseInsensitive) || QFontDatabase::hasFamily(family))
            return listed_face(family).toStdString();
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty()) return japanese.front().toStdString();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

// --- Screen ---------------------------------------------------------------

TwipScale QtScreen::twip_scale() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // The desktop's own dots per inch count in device pixels, whatever
    // further scale is asked of Qt on top (QT_SCALE_FACTOR with Xft.dpi
    // would otherwise scale the window twice).
    if (const double dpi = x11::xft_dpi(); dpi > 0) {
        const double per_pixel = 1440.0 / dpi * screen->devicePixelRatio();
        return {per_pixel, per_pixel};
    }
    return TwipScale::from_dpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

QRect QtScreen::desktop_px() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

std::vector<QRect> QtScreen::screens_px() const {
    std::vector<QRect> rects;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        for (const QScreen* s : screen->virtualSiblings()) rects.push_back(s->geometry());
    }
    return rects;
}

// --- ScreenCapture --------------------------------------------------------

namespace {

bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The primary screen's device pixels per logical pixel.
qreal device_ratio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// A logical rectangle of the virtual desktop in device pixels.
QRect to_device(const QRect& rect, qreal ratio) {
    return QRect(QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)), rect.size() * ratio);
}

}  // namespace

QImage QtScreenCapture::grab(const QRect& rect) { return read(rect, true); }

QImage QtScreenCapture::grab_as_shown(const QRect& rect) { return read(rect, false); }

QImage QtScreenCapture::read(const QRect& rect, bool desktop_only) {
    // Wayland keeps the screen from its clients; XWayland's root window
    // holds none of it either, only black.
    if (rect.isEmpty() || on_wayland() || x11::xwayland()) return {};
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Only what lies on a screen can be read: reading past the root
    // window's edge gives undefined pixels.
    const QRect part = rect.intersected(screen->virtualGeometry());
    if (part.isEmpty()) return {};
    // On X11, window 0 is the root window of the whole virtual desktop,
    // addressed relative to the screen asked.
    const QPoint origin = screen->geometry().topLeft();
    // A menu whose item asked for the capture is on its way off the screen.
    x11::wait_until_popups_gone(250);
    // Where a file manager's window draws the desktop, its own pixels:
    // nothing that lies over it.
    const QRect device = to_device(part, device_ratio());
    QImage image = desktop_only ? x11::read_desktop_windows(device) : QImage();
    if (image.isNull()) {
        trace_event("capture-start");
        const QPixmap shot = screen->grabWindow(0, part.x() - origin.x(), part.y() - origin.y(), part.width(),
                                                part.height());
        trace_event("capture-end");
        if (shot.isNull()) return {};
        image = shot.toImage().convertToFormat(QImage::Format_RGB32);
        if (desktop_only) image = x11::keep_what_others_cover(device, image);
    }
    // The device pixels as they are: a scaled screen's picture is drawn
    // back one to one, never resampled.
    const qreal ratio = image.width() > 0 ? static_cast<qreal>(image.width()) / part.width() : 1.0;
    image.setDevicePixelRatio(ratio);
    // Part of the request off every screen: that part is black.
    return picture_in(rect, part, image);
}

// --- Desktop --------------------------------------------------------------

BackdropMode QtDesktop::mode() {
    if (on_wayland() || x11::xwayland()) return BackdropMode::see_through;
    const bool desktop_windows = x11::desktop_windows_cover_screens();
    if (x11::compositor_running()) {
        // A window whose picture is cut to its text is shown opaque there by
        // the compositor: the desktop is drawn under its text, as where
        // see-through is refused.
        const bool cut = cut_picture(x11::window_manager_name());
        if (!see_through_refused_ && !cut) return BackdropMode::see_through;
        // Refused: a file manager's desktop window is read through its own
        // pixels, and the window stays on the screen; else the screen as
        // the compositor shows it (the root's pixmap may lie under another
        // desktop's window).
        return desktop_windows ? BackdropMode::wallpaper : BackdropMode::grab;
    }
    if (desktop_windows || x11::root_pixmap()) return BackdropMode::wallpaper;
    return BackdropMode::grab;
}

QImage QtDesktop::wallpaper(const QRect& rect) {
    if (rect.isEmpty()) return {};
    const qreal ratio = device_ratio();
    // The desktop's own window first: what the desktop shows, its icons
    // included; the root's pixmap lies hidden under it.
    QImage image = x11::read_desktop_windows(to_device(rect, ratio));
    if (image.isNull()) image = x11::read_root_pixmap(to_device(rect, ratio));
    if (!image.isNull()) image.setDevicePixelRatio(ratio);
    return image;
}

void QtDesktop::tell_limits(std::ostream& out) const {
    if (on_wayland())
        out << say(out, QT_TRANSLATE_NOOP("hinatama", "hinatama: on Wayland the compositor chooses where the window goes and may put it above "
                                           "other windows; the stored place is not used\n"));
}

// --- MessageBox, and the frame of Qt's own dialogs -------------------------

namespace {

// Qt's own dialog with the frame of the calendar's dialogs: a title and a
// border, no minimise, maximise or close. The window manager reads the
// hints when the dialog is mapped, just after its show event.
template <class Dialog>
class Hinted final : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* e) override {
        if (!e->spontaneous()) x11::set_dialog_hints(this->winId());
        Dialog::showEvent(e);
    }
    void changeEvent(QEvent* e) override {
        undo_minimise(*this, *e);
        Dialog::changeEvent(e);
    }
};

}  // namespace

void QtMessageBox::show(const std::string& text, const std::string& title, MessageStyle style) {
    const QMessageBox::Icon icon =
        style == MessageStyle::critical ? QMessageBox::Critical : QMessageBox::Warning;
    // Over the dialog that refuses (the jump dialog's era-year messages), as
    // its own child: no task-bar entry of its own.
    Hinted<QMessageBox> box(icon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                         QApplication::activeModalWidget());
    box.exec();
}

// --- PopupMenu, ModalRunner -----------------------------------------------

void QtPopupMenu::popup(QMenu& menu, QPoint screen_px) { menu.exec(screen_px); }

int QtModalRunner::run(QDialog& dialog) { return dialog.exec(); }

// --- ColorDialog, FontDialog ----------------------------------------------

std::optional<uint32_t> QtColorDialog::choose(uint32_t initial) {
    // Over the dialog that asks, as its own child: no task-bar entry of its own.
    Hinted<QColorDialog> dialog(qcolor_from_value(initial), QApplication::activeModalWidget());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return std::nullopt;
    return value_from_qcolor(chosen);
}

std::optional<FontChoice> QtFontDialog::choose(const FontChoice& initial) {
    // Our own small chooser rather than Qt's font dialog: that one knows
    // whole point sizes and the faces' own style files only, so it neither
    // takes 10.5 points nor bold for a face with a single style.
    FontChooser dialog(initial, QApplication::activeModalWidget());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

// --- ProgramExit ----------------------------------------------------------

namespace {

void flush_and_check_leaks() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _exit skips the check the sanitizer makes at a normal end. Made here,
    // everything the program still holds is reachable from this stack, so
    // what it reports was lost for good.
    __lsan_do_leak_check();
#endif
}

// The write end of the pipe the signal handler puts the signal's number in.
int signal_pipe_in = -1;

void on_signal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (write(signal_pipe_in, &byte, 1) < 0) {
    }
    errno = saved;
}

}  // namespace

void QtProgramExit::exit_now(int status) {
    flush_and_check_leaks();
    _exit(status);
}

void QtProgramExit::end_on_signals() {
    int fds[2];
    if (signal_pipe_in >= 0 || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signal_pipe_in = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [read_end = fds[0]] {
        unsigned char number = 0;
        if (read(read_end, &number, 1) != 1) return;
        flush_and_check_leaks();
        // Ended by the signal, as without this handler.
        signal(number, SIG_DFL);
        raise(number);
        _exit(128 + number);
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

// --- ProgramDirectory -----------------------------------------------------

std::string QtProgramDirectory::path() const { return program_directory(); }

bool QtProgramDirectory::writable(const std::string& folder) const { return folder_writable(folder); }

bool QtProgramDirectory::portable(const std::string& folder) const { return portable_folder(folder); }

std::string QtProgramDirectory::config_home() const {
    return user_config_home();
}

}  // namespace hinatama
