#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/dialog_support.h"
#include "dialogs/dialogs.h"
#include "dialogs/view_place.h"
#include "runtime/numbers.h"

namespace hinatama::testing {
namespace {

namespace fs = std::filesystem;

bool exists_at(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The names of the files closed after writing in a folder since the watch
// began: what the dialog wrote there, whatever it left.
class WritesIn {
public:
    explicit WritesIn(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE);
    }
    ~WritesIn() {
        if (fd_ >= 0) ::close(fd_);
    }
    WritesIn(const WritesIn&) = delete;
    WritesIn& operator=(const WritesIn&) = delete;
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) out.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return out;
    }

private:
    int fd_;
};

struct PlaceTest : DialogFixture {
    std::string get(const char* key) { return ini_get("calendar", key, p.ini_path); }
    double stored(const char* key) { return leading_number(get(key)); }
    void use_desktop(int width, int height) {
        fake.screen.desktop = QRect(0, 0, width, height);
        fake.screen.screens = {fake.screen.desktop};
        fake.capture.desktop = fake.screen.desktop;
    }
    // The window at a pixel place, as start-up would put it.
    void put_window(int left_px, int top_px) {
        p.left = left_px;
        p.top = top_px;
        place_calendar(p);
    }
    std::string temp_bmp() const { return p.data_dir + "temp.bmp"; }
    QPoint shown_place() const {
        return QPoint(round_even(p.form.left / fake.screen.tw.per_pixel_x),
                      round_even(p.form.top / fake.screen.tw.per_pixel_y));
    }
};

TEST_F(PlaceTest, ScaleFitsTheWholeDesktop) {
    // On the screen the original thumbnail was made for, 4 twips a pixel.
    EXPECT_EQ(ViewPlace::fit_scale(1024, 768), 4.0);
    const QSize screens[] = {{1920, 1080}, {1280, 1024}, {3840, 1080}, {800, 600}, {2560, 1440}};
    for (const QSize& s : screens) {
        SCOPED_TRACE(std::to_string(s.width()) + "x" + std::to_string(s.height()));
        const double scale = ViewPlace::fit_scale(s.width(), s.height());
        // The last pixel column and row can still be clicked...
        EXPECT_LE((s.width() - 1) * scale, 4092 + 1e-9);
        EXPECT_LE((s.height() - 1) * scale, 3072 + 1e-9);
        // ...and the picture uses one of the two sides fully.
        EXPECT_TRUE(std::abs((s.width() - 1) * scale - 4092) < 1e-9 ||
                    std::abs((s.height() - 1) * scale - 3072) < 1e-9);
    }
}

TEST_F(PlaceTest, FootprintStartsAtTheWindowsPlace) {
    struct Case {
        int width, height;  // desktop
        int left, top;      // window, pixels
    } cases[] = {{1024, 768, 100, 50}, {1024, 768, 0, 0}, {1920, 1080, 1500, 900}, {1920, 1080, 17, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.left));
        use_desktop(c.width, c.height);
        put_window(c.left, c.top);
        // Where the window shows: the stored place, unless that would
        // leave its title (the way to the menus) off the screen.
        const QPoint shown = shown_place();
        if (c.top < 1000) {
            EXPECT_EQ(shown, QPoint(c.left, c.top));
        }
        ViewPlace d(p);
        const double s = d.scale();
        EXPECT_DOUBLE_EQ(d.shape_left, 60 + shown.x() * s);
        EXPECT_DOUBLE_EQ(d.shape_top, 60 + shown.y() * s);
        EXPECT_DOUBLE_EQ(d.shape_width, p.form.width / 15.0 * s);
        EXPECT_DOUBLE_EQ(d.shape_height, p.form.height / 15.0 * s);
        EXPECT_EQ(d.Shape1->geometry(), TwipPlacer(fake.screen.tw).rect(d.shape_left, d.shape_top,
                                                                        d.shape_width, d.shape_height));
    }
    use_desktop(1024, 768);
    put_window(100, 50);
    ViewPlace d(p);
    EXPECT_DOUBLE_EQ(d.shape_left, 460);  // 60 + 4 x 100
    EXPECT_DOUBLE_EQ(d.shape_top, 260);
}

// Where the footprint's corner lies, the thumbnail shows that pixel of the desktop.
TEST_F(PlaceTest, FootprintAndPictureAgree) {
    struct Case {
        int width, height, left, top;
    } cases[] = {{1024, 768, 600, 400}, {1920, 1080, 1500, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        use_desktop(c.width, c.height);
        put_window(c.left, c.top);
        ViewPlace d(p);
        const QImage thumb = d.Image1->grab().toImage();
        const QPoint at(static_cast<int>((d.shape_left - 60) / 15.0), static_cast<int>((d.shape_top - 60) / 15.0));
        const QRgb px = thumb.pixel(at);
        const int x = qRed(px) + ((qBlue(px) >> 4) << 8);
        const int y = qGreen(px) + ((qBlue(px) & 0xf) << 8);
        const double pixels_per_dot = 15.0 / d.scale();  // desktop pixels under one dialog pixel
        EXPECT_NEAR(x, c.left, pixels_per_dot + 1);
        EXPECT_NEAR(y, c.top, pixels_per_dot + 1);
    }
}

TEST_F(PlaceTest, UpdateAtOnceStoresThePresentPlace) {
    struct Case {
        int width, height, left, top;
    } cases[] = {{1024, 768, 100, 50}, {1024, 768, 0, 0}, {1920, 1080, 1234, 567}, {1920, 1080, 1919, 1079},
                 {2560, 1440, 33, 1401}};
    write_settings_file();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        use_desktop(c.width, c.height);
        put_window(c.left, c.top);
        // The place the window shows; in the far corners its title would
        // be off the screen, so it shows a little further in.
        const QPoint shown = shown_place();
        if (c.left < 1900 && c.top < 1400) {
            EXPECT_EQ(shown, QPoint(c.left, c.top));
        }
        ViewPlace d(p);
        d.Command1_click(0);
        EXPECT_EQ(get("left"), std::to_string(shown.x()));
        EXPECT_EQ(get("top"), std::to_string(shown.y()));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Start-up ran again and put the window there.
        EXPECT_EQ(p.left, shown.x());
        EXPECT_EQ(p.top, shown.y());
        EXPECT_NE(p.form.window, &fake.window);
    }
}

TEST_F(PlaceTest, ClicksMoveTheFootprint) {
    write_settings_file();
    use_desktop(1024, 768);
    struct Case {
        const char* what;
        int button;
        double x, y;
        bool moves;
    } cases[] = {
        {"left at the corner", 1, 0, 0, true},
        {"left inside", 1, 1500, 930, true},
        {"right near the corner", 2, 15, 15, true},
        {"middle", 4, 1500, 930, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_window(100, 50);
        ViewPlace d(p);
        const double w = d.shape_width, h = d.shape_height;
        d.Image1_mouse_down(c.button, c.x, c.y);
        EXPECT_DOUBLE_EQ(d.shape_width, w);  // the size never changes
        EXPECT_DOUBLE_EQ(d.shape_height, h);
        d.Command1_click(0);
        double left = 100, top = 50;
        if (c.moves && c.button == 1) {
            left = c.x / 4;
            top = c.y / 4;
        } else if (c.moves) {
            left = (c.x - w) / 4;
            top = (c.y - h) / 4;
        }
        EXPECT_EQ(get("left"), number_text(static_cast<float>(left)));
        EXPECT_EQ(get("top"), number_text(static_cast<float>(top)));
        if (c.button == 2) {
            EXPECT_LT(stored("left"), 0);
            EXPECT_LT(stored("top"), 0);
        }
    }
}

TEST_F(PlaceTest, ClickPositionsComeInQuarterPixels) {
    write_settings_file();
    use_desktop(1024, 768);
    ViewPlace d(p);
    d.Image1_mouse_down(1, 15, 30);  // one and two dialog pixels in
    d.Command1_click(0);
    EXPECT_EQ(get("left"), "3.75");
    EXPECT_EQ(get("top"), "7.5");
}

TEST_F(PlaceTest, TheThumbnailsEdgesReachTheDesktopsLastPixels) {
    write_settings_file();
    // A click on the picture's last column or row places the corner on the
    // desktop's last pixel; one just past it (the thumbnail's very edge,
    // where no pixel is shown) puts the window against that edge.
    struct Case {
        int width, height;
        double x, y;  // click, desktop pixels
        double left, top;  // pixels; -1 = the window's far edge on the desktop's
    } cases[] = {
        {1920, 1080, 1919.5, 0, 1919.5, 0},  // the right edge: pixel 1919, not 1023
        {1080, 1920, 0, 1919.5, 0, 1919.5},  // a portrait screen: the bottom edge
        {1920, 1080, 1920.25, 0, -1, 0},
        {1024, 768, 1024.25, 768.25, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x));
        use_desktop(c.width, c.height);
        ViewPlace d(p);
        const double w = d.shape_width / d.scale(), h = d.shape_height / d.scale();
        d.Image1_mouse_down(1, c.x * d.scale(), c.y * d.scale());
        d.Command1_click(0);
        EXPECT_NEAR(stored("left"), c.left < 0 ? c.width - w : c.left, 0.01);
        EXPECT_NEAR(stored("top"), c.top < 0 ? c.height - h : c.top, 0.01);
    }
}

// Clicks off every monitor, pure: the window goes wholly on the nearest
// monitor, its edge towards the click on the monitor's edge.
TEST(PlaceOffMonitors, TheWholeWindowAgainstTheNearestEdge) {
    const std::vector<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 456, 1280, 720)};
    const QSizeF window(200, 300);
    struct Case {
        const char* what;
        QPointF at;
        int button;
        std::optional<QPointF> expected;
    } cases[] = {
        {"on a monitor: the click's own meaning", {100, 200}, 1, std::nullopt},
        {"below the left monitor: bottom edge on its bottom", {1000, 1500}, 1, QPointF(1000, 780)},
        {"below, right button: the click is the right edge", {1000, 1500}, 2, QPointF(800, 780)},
        {"below, near the left corner: kept on", {50, 1500}, 2, QPointF(0, 780)},
        {"below the right monitor", {3100, 1300}, 1, QPointF(3000, 876)},
        {"above the right monitor: top edge on its top", {2500, 100}, 1, QPointF(2500, 456)},
        {"past the right edge: right edge on it", {3300, 700}, 1, QPointF(3000, 700)},
        {"past the right edge, right button: kept on the monitor", {3300, 1100}, 2, QPointF(3000, 800)},
        {"left of everything", {-50, 300}, 2, QPointF(0, 0)},
    };
    for (const Case& c : cases) {
        const auto got = place_off_monitors(two, c.at, window, c.button);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->x(), c.expected->x()) << c.what;
        EXPECT_DOUBLE_EQ(got->y(), c.expected->y()) << c.what;
    }
    // A window larger than the monitor keeps its top-left on it.
    EXPECT_EQ(place_off_monitors({QRect(0, 0, 100, 100)}, QPointF(50, 150), QSizeF(200, 300), 1),
              QPointF(0, 0));
    EXPECT_FALSE(place_off_monitors({}, QPointF(5, 5), window, 1).has_value());
}

TEST_F(PlaceTest, AClickInNoMonitorPutsTheWholeWindowOnTheNearestMonitor) {
    write_settings_file();
    // 3200 x 1080: a 1920 x 1080 monitor and a 1280 x 720 one beside it,
    // 456 pixels lower. The thumbnail's picture fills its width; below it
    // lies a band that stands for no screen pixel.
    fake.screen.desktop = QRect(0, 0, 3200, 1176);
    fake.screen.screens = {QRect(0, 0, 1920, 1080), QRect(1920, 456, 1280, 720)};
    fake.capture.desktop = fake.screen.desktop;
    struct Case {
        const char* what;
        int button;
        double x, y;  // twips in the thumbnail
    } cases[] = {
        {"the band under the picture", 1, 1000, 3000},
        {"the strip above the right monitor", 1, 3500, 100},
        {"the band under the right monitor", 1, 3800, 3000},
        {"right button in the band", 2, 1500, 3072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_window(100, 50);
        ViewPlace d(p);
        const double scale = d.scale();
        const QSizeF size(d.shape_width / scale, d.shape_height / scale);
        d.Image1_mouse_down(c.button, c.x, c.y);
        d.Command1_click(0);
        const QRectF window(QPointF(stored("left"), stored("top")), size);
        bool inside_one = false;
        for (const QRect& m : fake.screen.screens)
            inside_one = inside_one || QRectF(m).adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(window);
        EXPECT_TRUE(inside_one) << window.x() << "," << window.y();
        const auto expected = place_off_monitors(fake.screen.screens, QPointF(c.x / scale, c.y / scale), size,
                                                 c.button);
        ASSERT_TRUE(expected.has_value());
        EXPECT_NEAR(window.x(), expected->x(), 0.01);
        EXPECT_NEAR(window.y(), expected->y(), 0.01);
        // In the band the bottom edge is the monitor's; the clicked column
        // stays the button's edge.
        if (c.y >= 3000) {
            EXPECT_NEAR(window.bottom(), c.x / scale < 1920 ? 1080 : 1176, 0.01);
            EXPECT_NEAR(c.button == 2 ? window.right() : window.left(), c.x / scale, 0.01);
        }
        if (c.y == 100) {
            EXPECT_NEAR(window.top(), 456, 1e-3);
        }
    }
}

TEST_F(PlaceTest, UpdateNeverStoresAPlaceNoMonitorShows) {
    write_settings_file();
    fake.screen.desktop = QRect(0, 0, 3200, 1176);
    fake.screen.screens = {QRect(0, 0, 1920, 1080), QRect(1920, 456, 1280, 720)};
    fake.capture.desktop = fake.screen.desktop;
    // A footprint (from a place stored elsewhere) that no monitor shows:
    // in the strip above the right monitor, or wholly below every monitor.
    struct Case {
        const char* what;
        double left, top;  // screen pixels
        double stored_left;
        double stored_top;  // -1: the window's bottom on the left monitor's bottom
    } cases[] = {
        {"above the right monitor", 2800, -100, 2800, 456},
        {"below every monitor", 1000, 2000, 1000, -1},
        {"partly on the left monitor: kept", -20, 1070, -20, 1070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_window(100, 50);
        ViewPlace d(p);
        d.shape_left = 60 + c.left * d.scale();
        d.shape_top = 60 + c.top * d.scale();
        const double h = d.shape_height / d.scale();
        d.Command1_click(0);
        EXPECT_NEAR(stored("left"), c.stored_left, 0.01);
        EXPECT_NEAR(stored("top"), c.stored_top < 0 ? 1080 - h : c.stored_top, 0.01);
    }
}

TEST_F(PlaceTest, TheThumbnailOutlinesEachMonitor) {
    write_settings_file();
    fake.screen.desktop = QRect(0, 0, 3200, 1176);
    fake.screen.screens = {QRect(0, 0, 1920, 1080), QRect(1920, 456, 1280, 720)};
    fake.capture.desktop = fake.screen.desktop;
    ViewPlace d(p);
    ASSERT_EQ(d.Image1->monitors, fake.screen.screens);
    d.Image1->picture = QImage(3200, 1176, QImage::Format_RGB32);
    d.Image1->picture.fill(QColor(0, 128, 0));
    const QImage shot = d.Image1->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const TwipScale tw = fake.screen.tw;
    auto px = [&](double screen_x, double screen_y) {
        return QPoint(static_cast<int>(tw.to_px_x(screen_x * d.scale())), static_cast<int>(tw.to_px_y(screen_y * d.scale())));
    };
    // The right monitor's top edge is drawn light; the picture shows
    // through away from the outlines.
    const QPoint edge = px(2500, 456) + QPoint(0, 1);
    EXPECT_EQ(QColor(shot.pixel(edge)), QColor(255, 255, 255));
    const QPoint inside = px(2500, 800);
    EXPECT_EQ(QColor(shot.pixel(inside)), QColor(0, 128, 0));
    // The strip above it, which no monitor shows, carries no outline.
    EXPECT_EQ(QColor(shot.pixel(px(2500, 200))), QColor(0, 128, 0));
}

// Where no capture exists (Wayland), the thumbnail is a plain desktop:
// each monitor in the desktop colour and outlined, the band no monitor
// shows left as it is, the footprint at the calendar's place over it.
TEST_F(PlaceTest, WithoutACaptureTheThumbnailIsAPlainDesktop) {
    write_settings_file();
    fake.screen.desktop = QRect(0, 0, 3200, 1176);
    fake.screen.screens = {QRect(0, 0, 1920, 1080), QRect(1920, 456, 1280, 720)};
    fake.capture.fail = true;
    put_window(2400, 600);
    ViewPlace d(p);
    ASSERT_TRUE(d.Image1->picture.isNull());
    const QImage shot = d.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const TwipScale tw = fake.screen.tw;
    const QPoint thumb = d.Image1->geometry().topLeft();
    auto px = [&](double screen_x, double screen_y) {
        return thumb + QPoint(static_cast<int>(tw.to_px_x(screen_x * d.scale())),
                              static_cast<int>(tw.to_px_y(screen_y * d.scale())));
    };
    const QColor plain = plain_desktop_colour();
    EXPECT_EQ(QColor(shot.pixel(px(900, 500))), plain);
    EXPECT_EQ(QColor(shot.pixel(px(2200, 1000))), plain);
    EXPECT_NE(QColor(shot.pixel(px(2500, 200))), plain);
    EXPECT_EQ(QColor(shot.pixel(px(2500, 456) + QPoint(0, 1))), QColor(255, 255, 255));
    // The footprint's blue edge where the calendar stands, the desktop
    // inside it.
    const QRect footprint = d.Shape1->geometry();
    EXPECT_LE((footprint.topLeft() - px(2400, 600)).manhattanLength(), 2);
    EXPECT_EQ(QColor(shot.pixel(footprint.topLeft() + QPoint(footprint.width() / 2, 0))), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shot.pixel(footprint.center())), plain);
}

TEST_F(PlaceTest, MousePressOnTheThumbnailReachesTheHandler) {
    use_desktop(1024, 768);
    ViewPlace d(p);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), d.Image1->mapToGlobal(QPointF(10, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d.Image1, &press);
    EXPECT_DOUBLE_EQ(d.shape_left, 60 + 10 * 15.0);
    EXPECT_DOUBLE_EQ(d.shape_top, 60 + 20 * 15.0);
}

TEST_F(PlaceTest, CancelWritesNothingAndLeavesTheCalendar) {
    write_settings_file();
    const std::string before = read_bytes(p.ini_path);
    const int geometry = fake.window.geometry;
    fake.modal.on_run = [&](QDialog& dialog) {
        auto& d = dynamic_cast<ViewPlace&>(dialog);
        d.Image1_mouse_down(1, 300, 300);
        d.Command1_click(1);
    };
    open_view_place(p);
    EXPECT_EQ(fake.modal.runs, 1);
    EXPECT_EQ(read_bytes(p.ini_path), before);
    EXPECT_EQ(p.form.window, &fake.window);
    EXPECT_EQ(p.left, 100);
    EXPECT_EQ(fake.window.geometry, geometry);
}

TEST_F(PlaceTest, ThumbnailGoesThroughTheBitmapFileAndLeavesNothing) {
    const std::vector<std::string> just_the_bitmap{"temp.bmp"};
    const WritesIn writes(p.data_dir);
    ViewPlace d(p);
    EXPECT_EQ(writes.names(), just_the_bitmap);
    EXPECT_FALSE(exists_at(temp_bmp()));
    ASSERT_EQ(d.Image1->picture.size(), QSize(1024, 768));
    for (QPoint at : {QPoint(0, 0), QPoint(1023, 767), QPoint(300, 700)})
        EXPECT_EQ(d.Image1->picture.pixel(at) & 0xffffff, FakeCapture::pixel_at(at.x(), at.y()) & 0xffffff);
    // A leftover of that name is replaced, then gone as well.
    { std::ofstream(temp_bmp()) << "old"; }
    const WritesIn writes_again(p.data_dir);
    ViewPlace again(p);
    EXPECT_EQ(writes_again.names(), just_the_bitmap);
    EXPECT_FALSE(exists_at(temp_bmp()));
}

TEST_F(PlaceTest, WithoutAUsableDirectoryTheCaptureInMemoryServes) {
    const std::string file = dir.slash() + "plain-file";
    { std::ofstream(file) << "x"; }
    fs::create_directory(dir.slash() + "temp.bmp-dir");
    struct Case {
        const char* what;
        std::string data_dir;
    } cases[] = {
        {"empty", ""},
        {"missing directory", dir.slash() + "missing/"},
        {"a file, not a directory", file + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p.data_dir = c.data_dir;
        fake.message_box.shown.clear();
        ViewPlace d(p);
        EXPECT_EQ(d.Image1->picture, d.back_p);
        EXPECT_FALSE(d.Image1->picture.isNull());
        EXPECT_TRUE(fake.message_box.shown.empty());
        EXPECT_FALSE(exists_at(c.data_dir + "temp.bmp"));
    }
    EXPECT_FALSE(exists_at("temp.bmp"));  // nothing in the working directory either
}

TEST_F(PlaceTest, ADirectoryOfThatNameIsLeftAlone) {
    fs::create_directory(temp_bmp());
    ViewPlace d(p);
    EXPECT_EQ(d.Image1->picture, d.back_p);
    EXPECT_TRUE(fs::is_directory(temp_bmp()));
    EXPECT_FALSE(d.Image1->picture.isNull());
}

TEST_F(PlaceTest, ASymbolicLinkThereIsNeverFollowed) {
    const std::string victim = dir.slash() + "victim";
    { std::ofstream(victim) << "keep me"; }
    const std::string dangling = dir.slash() + "nothing-here";
    struct Case {
        const char* what;
        std::string target;
    } cases[] = {{"to a file", victim}, {"dangling", dangling}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::symlink(c.target.c_str(), temp_bmp().c_str()), 0);
        ViewPlace d(p);
        EXPECT_FALSE(exists_at(temp_bmp()));
        EXPECT_FALSE(d.Image1->picture.isNull());
    }
    EXPECT_EQ(read_bytes(victim), "keep me");
    EXPECT_FALSE(exists_at(dangling));
}

// In a shared sticky folder root could delete anybody's temp.bmp; it
// leaves it and shows the capture from memory.
TEST_F(PlaceTest, AnotherUsersFileOfThatNameIsNeverDeleted) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    { std::ofstream(temp_bmp()) << "someone else's"; }
    ASSERT_EQ(::chown(temp_bmp().c_str(), 65534, 65534), 0);
    ViewPlace d(p);
    EXPECT_EQ(d.Image1->picture, d.back_p);
    EXPECT_EQ(read_bytes(temp_bmp()), "someone else's");
    struct stat st {};
    ASSERT_EQ(::lstat(temp_bmp().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
}

TEST_F(PlaceTest, AFailedCaptureWritesNoFile) {
    fake.capture.fail = true;
    ViewPlace d(p);
    EXPECT_TRUE(d.Image1->picture.isNull());
    EXPECT_FALSE(exists_at(temp_bmp()));
    EXPECT_FALSE(d.Image1->grab().isNull());
}

TEST_F(PlaceTest, TheCaptureIsTakenWithTheCalendarHidden) {
    WatchedCapture capture;
    capture.window = &fake.window;
    p.services.capture = &capture;
    fake.window.visible = true;
    ViewPlace d(p);
    ASSERT_EQ(capture.window_visible.size(), 1u);
    EXPECT_FALSE(capture.window_visible[0]);
    EXPECT_TRUE(fake.window.visible);
    EXPECT_EQ(capture.requests.back(), fake.screen.desktop);
}

}  // namespace
}  // namespace hinatama::testing
