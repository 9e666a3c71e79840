// Plain fakes of the platform services, and a program state wired to them.
#pragma once

#include <QDialog>
#include <QMenu>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/services.h"
#include "window/state.h"

namespace hinatama::testing {

class FakeScreen : public Screen {
public:
    TwipScale tw{15.0, 15.0};
    QRect desktop{0, 0, 1024, 768};
    std::vector<QRect> screens{QRect(0, 0, 1024, 768)};
    TwipScale twip_scale() const override { return tw; }
    QRect desktop_px() const override { return desktop; }
    std::vector<QRect> screens_px() const override { return screens; }
};

// Hands out a picture of the desktop: every pixel's colour encodes its
// place, so a test can tell which part was copied.
class FakeCapture : public ScreenCapture {
public:
    QRect desktop{0, 0, 1024, 768};
    bool fail = false;
    bool black = false;  // what a compositor that drops alpha shows
    int calls = 0;
    // Off for long runs: the requests would pile up without bound.
    bool record = true;
    std::vector<QRect> requests;
    static QRgb pixel_at(int x, int y) { return qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | (y >> 8)); }
    QImage grab(const QRect& rect) override {
        ++calls;
        if (record) requests.push_back(rect);
        if (fail) return {};
        QImage img(rect.size(), QImage::Format_RGB32);
        for (int y = 0; y < rect.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < rect.width(); ++x) line[x] = black ? qRgb(0, 0, 0) : pixel_at(rect.x() + x, rect.y() + y);
        }
        return img;
    }
};

// A desktop that says what it can do; its wallpaper is coloured like the
// fake capture's screen, so a test tells which part was read, and from
// which of the two.
class FakeDesktop : public Desktop {
public:
    BackdropMode answer = BackdropMode::wallpaper;
    bool has_wallpaper = true;
    qreal ratio = 1.0;  // device pixels per pixel
    std::vector<QRect> requests;
    int refusals = 0;
    BackdropMode mode() override { return answer; }
    void refuse_see_through() override {
        ++refusals;
        if (answer == BackdropMode::see_through) answer = BackdropMode::grab;
    }
    QImage wallpaper(const QRect& rect) override {
        requests.push_back(rect);
        if (!has_wallpaper) return {};
        const QSize size(qRound(rect.width() * ratio), qRound(rect.height() * ratio));
        QImage img(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = FakeCapture::pixel_at(qRound(rect.x() * ratio) + x, qRound(rect.y() * ratio) + y) ^ 0x800000u;
        }
        img.setDevicePixelRatio(ratio);
        return img;
    }
    static QRgb pixel_at(int x, int y) { return FakeCapture::pixel_at(x, y) ^ 0x800000u; }
};

class FakeMessageBox : public MessageBox {
public:
    struct Shown {
        std::string text, title;
        MessageStyle style;
    };
    std::vector<Shown> shown;
    void show(const std::string& text, const std::string& title, MessageStyle style) override {
        shown.push_back({text, title, style});
    }
};

// Records the menu and the point; optionally "chooses" an action by its text.
class FakePopupMenu : public PopupMenu {
public:
    struct Opened {
        QStringList items;  // captions in order, "-" for separators
        QPoint at;
    };
    std::vector<Opened> opened;
    QMenu* last = nullptr;  // the menu opened last, as the user would see it
    QString choose;  // caption of the action to trigger, empty = none
    void popup(QMenu& menu, QPoint at) override {
        last = &menu;
        Opened o{{}, at};
        QAction* pick = nullptr;
        for (QAction* a : menu.actions()) {
            o.items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (!choose.isEmpty() && a->text() == choose) pick = a;
        }
        opened.push_back(o);
        if (pick) pick->trigger();
    }
};

// Does not block: runs a callback on the dialog instead of an event loop.
class FakeModal : public ModalRunner {
public:
    std::function<void(QDialog&)> on_run;
    int runs = 0;
    int run(QDialog& d) override {
        ++runs;
        if (on_run) on_run(d);
        return d.result();
    }
};

class FakeColorDialog : public ColorDialog {
public:
    std::optional<uint32_t> answer;  // nullopt = the user cancels
    std::vector<uint32_t> asked;
    std::optional<uint32_t> choose(uint32_t initial) override {
        asked.push_back(initial);
        return answer;
    }
};

class FakeFontDialog : public FontDialog {
public:
    std::optional<FontChoice> answer;
    std::vector<FontChoice> asked;
    std::optional<FontChoice> choose(const FontChoice& initial) override {
        asked.push_back(initial);
        return answer;
    }
};

class FakeExit : public ProgramExit {
public:
    std::vector<int> statuses;
    void exit_now(int status) override { statuses.push_back(status); }
};

// The program's folder and the configuration folder as a test sets them;
// a folder in read_only is refused as root would not be, one in installed
// is a system folder (or another user's) that only a portable copy's test
// would take for its own.
class FakeProgramDirectory : public ProgramDirectory {
public:
    std::string program;
    std::string config;
    std::set<std::string> read_only;
    std::set<std::string> installed;
    std::string path() const override { return program; }
    bool writable(const std::string& folder) const override {
        std::error_code error;
        return !read_only.count(folder) && std::filesystem::is_directory(folder, error);
    }
    bool portable(const std::string& folder) const override { return writable(folder) && !installed.count(folder); }
    std::string config_home() const override { return config; }
};

class FakeWindow : public FormWindow {
public:
    int hides = 0, shows = 0, repaints = 0, geometry = 0, backdrops = 0;
    bool visible = false;
    QImage backdrop;
    std::optional<QRect> placed;  // where a window manager put it; none: where asked
    std::optional<QRect> placed_px() const override { return placed; }
    void hide_window() override { ++hides; visible = false; }
    void show_window() override { ++shows; visible = true; }
    void repaint_window() override { ++repaints; }
    void apply_geometry() override { ++geometry; }
    void set_backdrop(const QImage& img) override { ++backdrops; backdrop = img; }
};

// A capture that notes whether the calendar window was on screen at each
// grab: a capture must never show the calendar itself.
struct WatchedCapture : FakeCapture {
    const FakeWindow* window = nullptr;
    std::vector<bool> window_visible;
    QImage grab(const QRect& rect) override {
        window_visible.push_back(window && window->visible);
        return FakeCapture::grab(rect);
    }
};

class FakePopup : public HolidayPopup {
public:
    bool visible = false;
    std::string text;
    double left = 0, middle = 0, cell_width = 0;
    int shows = 0;
    void show_name(const std::string& t, double l, double m, double w = 0) override {
        visible = true; text = t; left = l; middle = m; cell_width = w; ++shows;
    }
    void hide_popup() override { visible = false; }
};

class FakeMenus : public MenuOpener {
public:
    struct Opened { int position; QPoint at; };
    std::vector<Opened> opened;
    void open_menu(int position, QPoint at) override { opened.push_back({position, at}); }
};

// The compositor's surface for the calendar: what the window gave it.
class FakeDesktopSurface : public DesktopSurface {
public:
    struct Presented {
        QImage frame;
        QPoint at;
        std::vector<QRect> input;
    };
    double scale = 1;
    std::vector<Presented> presents;
    int withdraws = 0;
    std::optional<QRect> place;
    double scale_at(QPoint) const override { return scale; }
    void present(const QImage& frame, QPoint at, const std::vector<QRect>& input) override {
        presents.push_back({frame, at, input});
    }
    void withdraw() override { ++withdraws; }
    std::optional<QRect> placed() const override { return place; }
};

// An X desktop that answers from what the test sets and records what the
// window asked of it; its watch records the windows kept at the bottom.
class FakeDesktopWindow : public DesktopWindow {
public:
    struct Watching : DesktopWatching {
        FakeDesktopWindow* owner;
        explicit Watching(FakeDesktopWindow* o) : owner(o) {}
        void start() override { ++owner->starts; }
        void keep_at_bottom(unsigned long window) override { owner->kept.push_back(window); }
        void watch_frame(unsigned long window) override { owner->framed = window; }
    };
    WindowKind answer = WindowKind::unmanaged;
    unsigned long manager = 1;
    std::vector<unsigned long> hinted;                          // hints_before_map
    std::vector<std::pair<unsigned long, WindowKind>> states;  // states_after_map
    std::vector<unsigned long> kept;                            // keep_at_bottom, 0 for none
    unsigned long framed = 0;
    int starts = 0;
    int shapes = 0;
    DesktopWindow::Notes notes;
    WindowKind kind() override { return answer; }
    unsigned long window_manager() override { return manager; }
    void hints_before_map(unsigned long window) override { hinted.push_back(window); }
    void states_after_map(unsigned long window, WindowKind kind) override { states.emplace_back(window, kind); }
    bool frame_shape_follows(unsigned long) override { return true; }
    void set_input_shape(unsigned long, const std::vector<QRect>&, bool) override { ++shapes; }
    std::optional<QPoint> root_position(unsigned long) override { return std::nullopt; }
    void wait_until_off_screen(unsigned long, int) override {}
    std::unique_ptr<DesktopWatching> watch(Notes n) override {
        notes = std::move(n);
        return std::make_unique<Watching>(this);
    }
};

// Hands out one surface and keeps a look at it after the window took it.
class FakeDesktopSurfaces : public DesktopSurfaces {
public:
    FakeDesktopSurface* surface = nullptr;  // the last one made, owned by its window
    double scale = 1;
    std::function<void()> redraw;
    std::unique_ptr<DesktopSurface> make_surface(QWidget&, std::function<void()> r) override {
        auto made = std::make_unique<FakeDesktopSurface>();
        made->scale = scale;
        surface = made.get();
        redraw = std::move(r);
        return made;
    }
};

// A clock the test sets.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date d) : date_(d) {}
    Date today() const override { return date_; }
    void set(Date d) { date_ = d; }

private:
    Date date_;
};

// A program state wired to fresh fakes, with today 13 March 1998 and the
// settings of a typical file.
struct FakePlatform {
    FixedClock clock{Date{1998, 3, 13}};
    FakeScreen screen;
    FakeCapture capture;
    FakeMessageBox message_box;
    FakePopupMenu popup_menu;
    FakeModal modal;
    FakeColorDialog color_dialog;
    FakeFontDialog font_dialog;
    FakeExit exit;
    FakeWindow window;
    FakePopup popup;
    FakeMenus menus;

    Services services() {
        Services s;
        s.clock = &clock;
        s.screen = &screen;
        s.capture = &capture;
        s.message_box = &message_box;
        s.popup_menu = &popup_menu;
        s.modal = &modal;
        s.color_dialog = &color_dialog;
        s.font_dialog = &font_dialog;
        s.exit = &exit;
        return s;
    }

    // Settings of a typical file: cells 400 x 300 twips, "Japan" titles,
    // both side panels, popup on, interval 30.
    void wire(Program& p) {
        p.services = services();
        p.form.window = &window;
        p.show_up = &popup;
        p.menu_form = &menus;
        p.country = "Japan";
        p.left = 100;
        p.top = 50;
        p.now_width = 400;
        p.now_height = 300;
        p.fontname = "IPAGothic";
        p.fontsize = 12;
        p.fontitalic = Flag{0};
        p.fontbold = Flag{0};
        p.fontcolor = Colour{16777215};  // white
        p.suncolor = Colour{255};        // red
        p.satcolor = Colour{16711680};   // blue
        p.weekcolor = Colour{65535};     // yellow
        p.todaycolor = Colour{65280};    // green
        p.before_font = 0.7f;
        p.after_font = 0.7f;
        p.week_font = 0.8f;
        p.month_font = 1.2f;
        p.interval = 30;
        p.holiday_view = Flag{-1};
        p.before_view = Flag{-1};
        p.after_view = Flag{-1};
    }
};

}  // namespace hinatama::testing
