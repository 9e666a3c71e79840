// The platform services of services.h on Qt: the desktop and its twips, the
// screen capture, the message box, popup menus, modal dialogs, the colour
// and font dialogs, and the immediate exit.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <ostream>

#include "runtime/services.h"

namespace hinatama {

// Windows colour values (red in the low byte) and Qt colours. Only the low
// 24 bits of a value carry a colour.
QColor qcolor_from_value(uint32_t value);
uint32_t value_from_qcolor(const QColor& color);

// A cell or popup font: face, size in points (a fraction allowed; a size
// below the smallest readable one is raised to it), bold, italic.
QFont make_font(const std::string& name, double points, bool bold, bool italic);

// A picture of the rectangle whole holding image, the picture of its part
// part, at that part's place, and black elsewhere (where nothing could be
// read, never seen). The device pixels are kept: the result has image's
// device pixel ratio. image itself when it is null or part is whole.
QImage picture_in(const QRect& whole, const QRect& part, const QImage& image);

// A Japanese sans-serif face that is installed: "IPAPGothic", "IPAGothic",
// "Noto Sans CJK JP", else any face that writes Japanese, else the
// platform's sans-serif face.
std::string japanese_sans_face();

// The whole desktop: the union of every monitor, in screen pixels; twips
// from the primary screen's logical dots per inch.
class QtScreen final : public Screen {
public:
    TwipScale twip_scale() const override;
    QRect desktop_px() const override;
    std::vector<QRect> screens_px() const override;
};

// Reads the desktop as shown. Coordinates are of the virtual desktop; the
// part of a request outside every screen comes back black, a request
// wholly outside (or a platform that forbids reading the screen) empty. A
// scaled screen gives its device pixels, tagged with their ratio.
class QtScreenCapture final : public ScreenCapture {
public:
    QImage grab(const QRect& rect_px) override;
    QImage grab_as_shown(const QRect& rect_px) override;

private:
    // The desktop's own pixels where they can be had (a desktop window's,
    // what other windows cover kept from before), or the screen as shown.
    QImage read(const QRect& rect_px, bool desktop_only);
};

// What the desktop can do: see-through on Wayland, on XWayland and under an
// X compositing manager; the root window's wallpaper pixmap read directly
// on a plain X server that has one; a screen grab otherwise.
class QtDesktop final : public Desktop {
public:
    BackdropMode mode() override;
    QImage wallpaper(const QRect& rect_px) override;
    void refuse_see_through() override { see_through_refused_ = true; }
    // One line on what this desktop does not let the calendar do, when
    // there is such a thing to say (Wayland keeps the window's place and
    // stacking to itself).
    void tell_limits(std::ostream& out) const;

private:
    bool see_through_refused_ = false;
};

class QtMessageBox final : public MessageBox {
public:
    void show(const std::string& text, const std::string& title, MessageStyle style) override;
};

class QtPopupMenu final : public PopupMenu {
public:
    void popup(QMenu& menu, QPoint screen_px) override;
};

class QtModalRunner final : public ModalRunner {
public:
    int run(QDialog& dialog) override;
};

class QtColorDialog final : public ColorDialog {
public:
    std::optional<uint32_t> choose(uint32_t initial) override;
};

// The installed fonts, with face, size (fractions kept), bold and italic
// for every face; no colour, no underline or strike-through.
class QtFontDialog final : public FontDialog {
public:
    std::optional<FontChoice> choose(const FontChoice& initial) override;
};

// Flushes the standard streams and ends the process with the status, at
// once: no destructor, no event handler runs after it.
// Ends the process at once, skipping destructors (the calendar's state is
// all in the settings file by then). In a sanitizer build the leak check
// that the skipped end would have run is made first. end_on_signals makes
// SIGTERM, SIGINT and SIGHUP end the program the same way from the event
// loop (the process then ends by the signal itself, so its parent sees
// which), never in the middle of whatever was running; call it once the
// application exists.
class QtProgramExit final : public ProgramExit {
public:
    [[noreturn]] void exit_now(int status) override;
    void end_on_signals();
};

// The program file's folder as the system reports it, the process's own
// access rights, and the configuration folder from the environment.
class QtProgramDirectory final : public ProgramDirectory {
public:
    std::string path() const override;
    bool writable(const std::string& folder) const override;
    bool portable(const std::string& folder) const override;
    std::string config_home() const override;
};

}  // namespace hinatama
