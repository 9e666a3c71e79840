// The platform services the calendar reaches through small interfaces, so
// that tests replace each with a fake in one line. The Qt implementations
// live in the qt_*.cpp files of this folder.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dates.h"
#include "runtime/twips.h"

class QMenu;
class QDialog;

namespace hinatama {

// The screen as the twip arithmetic sees it: the whole desktop, every
// monitor included, in screen pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual Twips twips() const = 0;
    virtual QRect desktop_px() const = 0;  // union of all monitors
    // The screen rectangles, for keeping the window reachable.
    virtual std::vector<QRect> screens_px() const = 0;
    double width_twips() const { return twips().from_px_x(desktop_px().width()); }
    double height_twips() const { return twips().from_px_y(desktop_px().height()); }
};

// Copies part of the desktop as it is on screen now. An empty image means
// no capture was possible.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual QImage grab(const QRect& rect_px) = 0;
};

enum class MessageStyle { critical = 16, exclamation = 48 };

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string& text, const std::string& title, MessageStyle style) = 0;
};

// Opens a popup menu with its top-left corner at a screen point and returns
// when it closes (the chosen action has fired by then).
class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    virtual void popup(QMenu& menu, QPoint screen_px) = 0;
};

// Runs a dialog modally; returns QDialog's result code.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

// Colours are Windows colour values: red + 256 x green + 65536 x blue.
class ColorDialog {
public:
    virtual ~ColorDialog() = default;
    virtual std::optional<uint32_t> choose(uint32_t initial) = 0;  // nullopt = cancelled
};

struct FontChoice {
    std::string name;
    double size = 9;  // points, may carry a fraction
    bool bold = false;
    bool italic = false;
};

class FontDialog {
public:
    virtual ~FontDialog() = default;
    virtual std::optional<FontChoice> choose(const FontChoice& initial) = 0;  // nullopt = cancelled
};

// Ends the program at once with the given status.
class ProgramExit {
public:
    virtual ~ProgramExit() = default;
    virtual void exit_now(int status) = 0;
};

// The program file's folder, whether a folder may be written, and the
// user's configuration folder: the settings file goes beside the program,
// or into the user's own folder when the program's cannot be written.
class ProgramDirectory {
public:
    virtual ~ProgramDirectory() = default;
    virtual std::string path() const = 0;  // ends in "/" only at the root
    virtual bool writable(const std::string& folder) const = 0;
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; ""
    // when neither is known.
    virtual std::string config_home() const = 0;
};

// Unloads the calendar window and runs the start-up sequence again: how the
// appearance and position dialogs' save takes effect. Start-up installs it;
// the dialogs sit below start-up and reach it only through here.
class Restart {
public:
    virtual ~Restart() = default;
    virtual void restart() = 0;
};

// Everything the procedures reach the platform through. Not owned.
struct Services {
    Clock* clock = nullptr;
    Screen* screen = nullptr;
    ScreenCapture* capture = nullptr;
    MessageBox* message_box = nullptr;
    PopupMenu* popup_menu = nullptr;
    ModalRunner* modal = nullptr;
    ColorDialog* color_dialog = nullptr;
    FontDialog* font_dialog = nullptr;
    ProgramExit* exit = nullptr;
    Restart* restart = nullptr;  // set by start-up
};

}  // namespace hinatama
