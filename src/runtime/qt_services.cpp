#include "runtime/qt_services.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iostream>

#include "runtime/instance_lock.h"
#include "runtime/qt_x11.h"
#include "runtime/user_folders.h"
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

std::string japanese_sans_face() {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"}) {
        const QString family = QString::fromUtf8(name);
        if (families.contains(family, Qt::CaseInsensitive)) return family.toStdString();
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty()) return japanese.front().toStdString();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

bool desktop_composites() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return true;
    return x11::compositor_running();
}

// --- Screen ---------------------------------------------------------------

Twips QtScreen::twips() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return Twips::from_dpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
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

QImage QtScreenCapture::grab(const QRect& rect) {
    // Wayland keeps the screen from its clients.
    if (rect.isEmpty() || QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return {};
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Only what lies on a screen can be read: reading past the root
    // window's edge gives undefined pixels.
    const QRect part = rect.intersected(screen->virtualGeometry());
    if (part.isEmpty()) return {};
    // On X11, window 0 is the root window of the whole virtual desktop,
    // addressed relative to the screen asked.
    const QPoint origin = screen->geometry().topLeft();
    trace_event("capture-start");
    const QPixmap shot = screen->grabWindow(0, part.x() - origin.x(), part.y() - origin.y(), part.width(),
                                            part.height());
    trace_event("capture-end");
    if (shot.isNull()) return {};
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    if (part == rect && image.size() == rect.size()) return image;
    // Part of the request off every screen, or a scaled screen: compose
    // the request's logical size.
    QImage whole(rect.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    image.setDevicePixelRatio(1.0);
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(part.topLeft() - rect.topLeft(), part.size()), image);
    painter.end();
    return whole;
}

// --- MessageBox -----------------------------------------------------------

void QtMessageBox::show(const std::string& text, const std::string& title, MessageStyle style) {
    const QMessageBox::Icon icon =
        style == MessageStyle::critical ? QMessageBox::Critical : QMessageBox::Warning;
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

// --- PopupMenu, ModalRunner -----------------------------------------------

void QtPopupMenu::popup(QMenu& menu, QPoint screen_px) { menu.exec(screen_px); }

int QtModalRunner::run(QDialog& dialog) { return dialog.exec(); }

// --- ColorDialog, FontDialog ----------------------------------------------

std::optional<uint32_t> QtColorDialog::choose(uint32_t initial) {
    const QColor chosen = QColorDialog::getColor(qcolor_from_value(initial));
    if (!chosen.isValid()) return std::nullopt;
    return value_from_qcolor(chosen);
}

std::optional<FontChoice> QtFontDialog::choose(const FontChoice& initial) {
    QFontDialog dialog(make_font(initial.name, initial.size, initial.bold, initial.italic));
    // Qt's own dialog on every platform, so that its effects group (the
    // underline and strike-through boxes the calendar has no use for) can
    // be taken away.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
    }
    // The dialog knows whole point sizes and the faces' own styles only: it
    // shows 10.5 points as 11 and a bold drawn from a regular face as
    // regular. What the user leaves as the dialog showed it keeps its
    // given value.
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont font = dialog.selectedFont();
    FontChoice choice;
    choice.name = font.family() == shown.family() ? initial.name : font.family().toStdString();
    choice.size = font.pointSizeF() == shown.pointSizeF() || font.pointSizeF() <= 0 ? initial.size : font.pointSizeF();
    choice.bold = font.bold() == shown.bold() ? initial.bold : font.bold();
    choice.italic = font.italic() == shown.italic() ? initial.italic : font.italic();
    return choice;
}

// --- ProgramExit ----------------------------------------------------------

void QtProgramExit::exit_now(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(status);
}

// --- ProgramDirectory -----------------------------------------------------

std::string QtProgramDirectory::path() const { return program_directory(); }

bool QtProgramDirectory::writable(const std::string& folder) const { return folder_writable(folder); }

std::string QtProgramDirectory::config_home() const {
    return config_home_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace hinatama
