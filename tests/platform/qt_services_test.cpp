// The Qt services and the holiday popup on the offscreen platform.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QListWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/numbers.h"
#include "platform/x11/qt_display.h"
#include "platform/qt/qt_font_chooser.h"
#include "platform/qt/qt_services.h"
#include "support/scratch.h"
#include "support/widgets.h"

namespace hinatama {
namespace {

class QtServicesTest : public ::testing::Test {
protected:
    QtServicesTest() { testing::ensure_application(); }
};

// --- colours and fonts --------------------------------------------------------

TEST_F(QtServicesTest, WindowsColourValuesHaveRedInTheLowByte) {
    struct Case {
        uint32_t value;
        QColor colour;
    };
    const Case cases[] = {
        {0, QColor(0, 0, 0)},
        {255, QColor(255, 0, 0)},
        {65280, QColor(0, 255, 0)},
        {16711680, QColor(0, 0, 255)},
        {16777215, QColor(255, 255, 255)},
        {0x0080FFFF, QColor(255, 255, 128)},  // the popup's light yellow
        {1 + 2 * 256 + 3 * 65536, QColor(1, 2, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qcolor_from_value(c.value), c.colour) << c.value;
        EXPECT_EQ(value_from_qcolor(c.colour), c.value) << c.value;
    }
    // Bits above the colour are no colour.
    EXPECT_EQ(qcolor_from_value(0x12345678), QColor(0x78, 0x56, 0x34));
}

TEST_F(QtServicesTest, FontsKeepFractionsAndNeverGoBelowOnePoint) {
    struct Case {
        double asked, size;
    };
    const Case cases[] = {{10.5, 10.5}, {9, 9}, {7.8, 7.8}, {0, 1}, {-4, 1}, {NAN, 1}};
    for (const Case& c : cases) {
        const QFont font = make_font("IPAGothic", c.asked, true, false);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.size) << c.asked;
        EXPECT_TRUE(font.bold());
        EXPECT_FALSE(font.italic());
    }
    EXPECT_TRUE(make_font("IPAGothic", 9, false, true).italic());
}

TEST_F(QtServicesTest, TheDefaultFaceWritesJapanese) {
    const QString face = QString::fromStdString(japanese_sans_face());
    ASSERT_FALSE(face.isEmpty());
    // Named as the font dialog lists it (in the user's language: run under
    // a Japanese locale too), so that a first start and a face chosen in
    // the dialog write one name; and that name gives the same face back.
    EXPECT_EQ(listed_face(face), face);
    if (QFontDatabase::hasFamily(QStringLiteral("IPAPGothic"))) {
        EXPECT_EQ(face, listed_face(QStringLiteral("IPAPGothic")));
        EXPECT_TRUE(QFontDatabase::families().contains(face)) << face.toStdString();
        EXPECT_EQ(QFontInfo(QFont(face)).family(), QFontInfo(QFont(QStringLiteral("IPAPGothic"))).family());
    }
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        EXPECT_TRUE(QFontDatabase::writingSystems(face).contains(QFontDatabase::Japanese)) << face.toStdString();
    }
}

// --- the screen and its capture -------------------------------------------------

TEST_F(QtServicesTest, TheScreenIsTheWholeDesktopInTwips) {
    QtScreen screen;
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    EXPECT_DOUBLE_EQ(screen.twip_scale().per_pixel_x, 1440.0 / primary->logicalDotsPerInchX());
    EXPECT_DOUBLE_EQ(screen.twip_scale().per_pixel_y, 1440.0 / primary->logicalDotsPerInchY());
    const std::vector<QRect> screens = screen.screens_px();
    ASSERT_FALSE(screens.empty());
    QRect all;
    for (const QRect& r : screens) all = all.united(r);
    EXPECT_EQ(screen.desktop_px(), all);
    EXPECT_DOUBLE_EQ(screen.width_twips(), all.width() * screen.twip_scale().per_pixel_x);
}

// A top-level widget of one colour: the offscreen platform's "screen"
// shows exposed windows.
class Patch : public QWidget {
public:
    explicit Patch(QColor colour) : colour_(colour) { setWindowFlags(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

TEST_F(QtServicesTest, CaptureReadsTheDesktopAndBlacksOutWhatLiesOffIt) {
    Patch patch(QColor(12, 200, 34));
    patch.setGeometry(0, 0, 60, 40);
    patch.show();
    QCoreApplication::processEvents();
    QtScreenCapture capture;

    const QImage inside = capture.grab(QRect(10, 5, 20, 10));
    if (inside.isNull()) GTEST_SKIP() << "this platform shows no picture of its screen";
    ASSERT_EQ(inside.size(), QSize(20, 10));
    EXPECT_EQ(QColor(inside.pixel(0, 0)), QColor(12, 200, 34));
    EXPECT_EQ(QColor(inside.pixel(19, 9)), QColor(12, 200, 34));

    // Half off the desktop's top-left corner: the request's size, the part
    // off the desktop black.
    const QImage corner = capture.grab(QRect(-10, -6, 30, 20));
    ASSERT_EQ(corner.size(), QSize(30, 20));
    EXPECT_EQ(QColor(corner.pixel(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(corner.pixel(9, 10)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(corner.pixel(10, 6)), QColor(12, 200, 34));
    EXPECT_EQ(QColor(corner.pixel(29, 19)), QColor(12, 200, 34));
}

TEST_F(QtServicesTest, CaptureOfNothingIsEmpty) {
    QtScreenCapture capture;
    const QRect desktop = QtScreen().desktop_px();
    const QRect cases[] = {
        QRect(),                                                 // no size
        QRect(desktop.right() + 10, 0, 50, 50),                  // right of every screen
        QRect(0, desktop.bottom() + 1, 50, 50),                  // below
        QRect(-100, -100, 50, 50),                               // above and left
    };
    for (const QRect& r : cases) EXPECT_TRUE(capture.grab(r).isNull()) << r.x() << "," << r.y();
}

// --- modal services -------------------------------------------------------------

// Acts on the modal dialog once it is up, from inside its event loop.
void when_modal(std::function<void(QWidget&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(*modal);
        }
    });
    poll->start(5);
}

TEST_F(QtServicesTest, MessageBoxShowsTitleTextIconAndOkOnly) {
    struct Case {
        MessageStyle style;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{MessageStyle::critical, QMessageBox::Critical},
                          {MessageStyle::exclamation, QMessageBox::Warning}};
    for (const Case& c : cases) {
        bool seen = false;
        when_modal([&](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("ﾒｯｾｰｼﾞ"));
            EXPECT_EQ(box->text(), QStringLiteral("2重起動は禁止されています。"));
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            box->accept();
        });
        QtMessageBox().show("2重起動は禁止されています。", "ﾒｯｾｰｼﾞ", c.style);
        EXPECT_TRUE(seen);
    }
}

TEST_F(QtServicesTest, ColourDialogSpeaksWindowsColourValues) {
    uint32_t offered = 0;
    when_modal([&](QWidget& w) {
        auto* dialog = qobject_cast<QColorDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        offered = value_from_qcolor(dialog->currentColor());
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    EXPECT_EQ(QtColorDialog().choose(255), std::optional<uint32_t>(1 + 2 * 256 + 3 * 65536));
    EXPECT_EQ(offered, 255u);

    when_modal([](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    EXPECT_EQ(QtColorDialog().choose(255), std::nullopt);
}

TEST_F(QtServicesTest, FontDialogHasNoEffectsAndReturnsFaceSizeAndStyle) {
    const FontChoice initial{"IPAGothic", 10.5, true, false};
    int visible_boxes = -1;
    when_modal([&](QWidget& w) {
        auto* dialog = dynamic_cast<FontChooser*>(&w);
        ASSERT_NE(dialog, nullptr);
        visible_boxes = 0;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->isVisibleTo(dialog) && box != dialog->bold && box != dialog->italic) ++visible_boxes;
        dialog->accept();
    });
    const std::optional<FontChoice> chosen = QtFontDialog().choose(initial);
    EXPECT_EQ(visible_boxes, 0);  // no underline, no strike-through
    ASSERT_TRUE(chosen.has_value());
    EXPECT_DOUBLE_EQ(chosen->size, 10.5);
    EXPECT_TRUE(chosen->bold);
    EXPECT_FALSE(chosen->italic);
    if (QFontDatabase::families().contains(QStringLiteral("IPAGothic"))) {
        EXPECT_EQ(chosen->name, "IPAGothic");
    }

    // A face this machine lacks is kept when the user changes nothing.
    when_modal([](QWidget& w) { static_cast<QDialog&>(w).accept(); });
    const std::optional<FontChoice> absent = QtFontDialog().choose(FontChoice{"ＭＳ Ｐゴシック", 9, false, true});
    ASSERT_TRUE(absent.has_value());
    EXPECT_EQ(absent->name, "ＭＳ Ｐゴシック");
    EXPECT_DOUBLE_EQ(absent->size, 9);
    EXPECT_TRUE(absent->italic);

    // What the user picks comes back.
    const QString other = QStringLiteral("IPAPGothic");  // not the initial face
    if (QFontDatabase::families().contains(other)) {
        when_modal([&](QWidget& w) {
            auto& dialog = dynamic_cast<FontChooser&>(w);
            dialog.faces->setCurrentItem(dialog.faces->findItems(other, Qt::MatchExactly).value(0));
            dialog.size_edit->setText(QStringLiteral("14"));
            dialog.accept();
        });
        const std::optional<FontChoice> picked = QtFontDialog().choose(initial);
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->name, other.toStdString());
        EXPECT_DOUBLE_EQ(picked->size, 14);
    }

    when_modal([](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    EXPECT_FALSE(QtFontDialog().choose(initial).has_value());
}

// Bold and italic follow the boxes, on and off, for a face with one style
// file as for any other; the sample follows them.
TEST_F(QtServicesTest, FontStylesGoOnAndOffForEveryFace) {
    std::vector<std::string> faces{"IPAGothic", "IPAPGothic"};
    const QString system_face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    faces.push_back(system_face.toStdString());
    for (const std::string& face : faces) {
        if (!QFontDatabase::families().contains(QString::fromStdString(face))) continue;
        for (int from = 0; from < 4; ++from) {
            for (int to = 0; to < 4; ++to) {
                const FontChoice initial{face, 12, (from & 1) != 0, (from & 2) != 0};
                SCOPED_TRACE(face + " " + std::to_string(from) + " -> " + std::to_string(to));
                FontChooser dialog(initial);
                // Both boxes are offered and start as given.
                EXPECT_TRUE(dialog.bold->isEnabled());
                EXPECT_TRUE(dialog.italic->isEnabled());
                EXPECT_EQ(dialog.bold->isChecked(), initial.bold);
                EXPECT_EQ(dialog.italic->isChecked(), initial.italic);
                dialog.bold->setChecked((to & 1) != 0);
                dialog.italic->setChecked((to & 2) != 0);
                const FontChoice got = dialog.choice();
                EXPECT_EQ(got.name, face);
                EXPECT_DOUBLE_EQ(got.size, 12);
                EXPECT_EQ(got.bold, (to & 1) != 0);
                EXPECT_EQ(got.italic, (to & 2) != 0);
                EXPECT_EQ(dialog.sample->font().bold(), got.bold);
                EXPECT_EQ(dialog.sample->font().italic(), got.italic);
                EXPECT_EQ(dialog.sample->font().family().toStdString(), face);
            }
        }
    }
    // Picking a face with a single style from a bold italic start keeps
    // the boxes as they are unless the user clears them.
    if (QFontDatabase::families().contains(QStringLiteral("IPAPGothic"))) {
        FontChooser dialog(FontChoice{"IPAGothic", 12, true, true});
        dialog.faces->setCurrentItem(dialog.faces->findItems(QStringLiteral("IPAPGothic"), Qt::MatchExactly).value(0));
        EXPECT_TRUE(dialog.choice().bold);
        EXPECT_TRUE(dialog.choice().italic);
        dialog.bold->setChecked(false);
        dialog.italic->setChecked(false);
        EXPECT_EQ(dialog.choice().name, "IPAPGothic");
        EXPECT_FALSE(dialog.choice().bold);
        EXPECT_FALSE(dialog.choice().italic);
    }
}

TEST_F(QtServicesTest, FontSizesKeepTheirFraction) {
    // Shown as given, with its fraction.
    for (double size : {10.5, 9.0, 7.25, 72.0}) {
        FontChooser dialog(FontChoice{"IPAGothic", size, false, false});
        EXPECT_EQ(dialog.size_edit->text().toStdString(), number_text(size));
        EXPECT_DOUBLE_EQ(dialog.choice().size, size);
    }
    // Typed, key by key: the point is kept.
    {
        FontChooser dialog(FontChoice{"IPAGothic", 12, false, false});
        dialog.size_edit->clear();
        dialog.size_edit->setFocus();
        for (QChar ch : QStringLiteral("10.5")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(dialog.size_edit, &press);
        }
        EXPECT_EQ(dialog.size_edit->text(), QStringLiteral("10.5"));
        EXPECT_DOUBLE_EQ(dialog.choice().size, 10.5);
        EXPECT_DOUBLE_EQ(dialog.sample->font().pointSizeF(), 10.5);
        // The list's 10.5 is the one chosen.
        ASSERT_NE(dialog.sizes->currentItem(), nullptr);
        EXPECT_EQ(dialog.sizes->currentItem()->text(), QStringLiteral("10.5"));
    }
    // Chosen from the list.
    {
        FontChooser dialog(FontChoice{"IPAGothic", 12, false, false});
        dialog.sizes->setCurrentItem(dialog.sizes->findItems(QStringLiteral("10.5"), Qt::MatchExactly).value(0));
        EXPECT_DOUBLE_EQ(dialog.choice().size, 10.5);
    }
    // What the box cannot mean leaves the size as it was.
    struct Case {
        const char* typed;
        std::optional<double> parsed;
    } cases[] = {{"10.5", 10.5}, {"16", 16.0}, {".5", std::nullopt}, {"0", std::nullopt}, {"", std::nullopt},
                 {"10,5", std::nullopt}, {"2000", std::nullopt}, {"1638", 1638.0}, {" 9 ", 9.0}, {"abc", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(FontChooser::parse_size(QString::fromUtf8(c.typed)), c.parsed) << c.typed;
        FontChooser dialog(FontChoice{"IPAGothic", 12, false, false});
        dialog.size_edit->setText(QString::fromUtf8(c.typed));
        EXPECT_DOUBLE_EQ(dialog.choice().size, c.parsed.value_or(12)) << c.typed;
    }
}

TEST_F(QtServicesTest, FontSampleWritesJapanese) {
    FontChooser dialog(FontChoice{"IPAGothic", 12, false, false});
    const QString text = dialog.sample->text();
    EXPECT_TRUE(text.contains(QStringLiteral("あ")));
    EXPECT_TRUE(text.contains(QStringLiteral("日本語")));
    if (QFontDatabase::families().contains(QStringLiteral("IPAGothic"))) {
        EXPECT_TRUE(QFontMetrics(dialog.sample->font()).inFont(QChar(0x3042)));  // あ
    }
}

// The exit service and the signals, each in a program of its own: what it
// printed, and how it ended (its status, or 128 + the signal).
struct Ended {
    std::string out;
    int status = -1;
};
Ended run_program_exit(const std::vector<std::string>& args) {
    std::vector<std::string> argv {testing::helper_path("program_exit")};
    argv.insert(argv.end(), args.begin(), args.end());
    testing::Child child(argv);
    Ended e;
    if (child.pid <= 0) return e;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.from_child, buffer, sizeof buffer)) > 0;) e.out.append(buffer, size_t(n));
    e.status = child.wait();
    return e;
}

TEST_F(QtServicesTest, ExitEndsAtOnceWithTheStatusAndFlushesOutput) {
    for (int status : {0, 1, 3}) {
        const Ended e = run_program_exit({"status", std::to_string(status)});
        EXPECT_EQ(e.status, status);
        EXPECT_EQ(e.out, "unflushed");
    }
}

// A signal that ends the program (the session's SIGTERM) is taken in the
// event loop: output flushed, and the process still ends by that signal.
TEST_F(QtServicesTest, ASignalEndsTheProgramFromTheEventLoop) {
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        const Ended e = run_program_exit({"signal", std::to_string(number)});
        EXPECT_EQ(e.status, 128 + number) << e.out;
        EXPECT_EQ(e.out, "unflushed handled") << number;
    }
}

// In a sanitizer build the leak check still runs when the exit service
// ends the process at once: a block lost before it fails the run.
TEST_F(QtServicesTest, TheExitServiceChecksForLeaksInASanitizerBuild) {
#if defined(__SANITIZE_ADDRESS__)
    const Ended e = run_program_exit({"leak", "0"});
    EXPECT_NE(e.status, 0);
    EXPECT_NE(e.out.find("LeakSanitizer: detected memory leaks"), std::string::npos) << e.out;
    const Ended clean = run_program_exit({"status", "0"});
    EXPECT_EQ(clean.status, 0) << clean.out;
#else
    GTEST_SKIP() << "not a sanitizer build";
#endif
}

// --- the platform ---------------------------------------------------------------

TEST(PlatformChoice, AWaylandSessionWithXWaylandRunsOnXUnlessTheUserNamesAPlatform) {
    struct Case {
        const char* qt_platform;
        const char* display;
        const char* wayland;
        bool x_answers;
        const char* want;
        bool x_asked;
    };
    const Case cases[] = {
        {nullptr, ":1", "wayland-0", true, "xcb", true},    // GNOME, sway, KWin with XWayland
        {"", ":1", "wayland-0", true, "xcb", true},         // set empty counts as unset
        {nullptr, ":1", "wayland-0", false, "", true},      // XWayland gone: Qt's choice
        {"wayland", ":1", "wayland-0", true, "", false},    // the user's word
        {"xcb", ":1", "wayland-0", true, "", false},
        {"offscreen", ":1", nullptr, true, "", false},
        {nullptr, ":1", nullptr, true, "", false},          // a plain X session: Qt picks X anyway
        {nullptr, nullptr, "wayland-0", true, "", false},   // Wayland without XWayland
        {nullptr, "", "wayland-0", true, "", false},
        {nullptr, ":1", "", true, "", false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const std::string got = chosen_platform(c.qt_platform, c.display, c.wayland, [&] {
            asked = true;
            return c.x_answers;
        });
        const std::string where = std::string(c.qt_platform ? c.qt_platform : "(unset)") + " " +
                                  (c.display ? c.display : "(unset)") + " " + (c.wayland ? c.wayland : "(unset)");
        EXPECT_EQ(got, c.want) << where;
        EXPECT_EQ(asked, c.x_asked) << where;
    }
}

// Qt's X11 library is loaded ahead only where Qt will start on X11.
TEST(PlatformChoice, QtStartsOnXWhereXcbIsNamedOrOnlyAnXDisplayIsThere) {
    struct Case {
        const char* qt_platform;
        const char* display;
        const char* wayland;
        bool want;
    };
    const Case cases[] = {
        {nullptr, ":1", nullptr, true},         // a plain X session
        {"", ":1", "", true},                   // set empty counts as unset
        {"xcb", ":1", "wayland-0", true},       // XWayland, as the window backend sets it
        {"xcb:no-grab", ":1", nullptr, true},   // xcb with its own options
        {nullptr, ":1", "wayland-0", false},    // Qt may choose Wayland
        {"wayland", ":1", "wayland-0", false},
        {"offscreen", ":1", nullptr, false},
        {nullptr, nullptr, nullptr, false},     // no display at all
        {nullptr, nullptr, "wayland-0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qt_platform_is_x(c.qt_platform, c.display, c.wayland), c.want)
            << (c.qt_platform ? c.qt_platform : "(unset)") << " " << (c.display ? c.display : "(unset)") << " "
            << (c.wayland ? c.wayland : "(unset)");
}

// The X display is asked beside Qt's start wherever Qt will open the one
// DISPLAY names; X with no DISPLAY is said at once; on Wayland, or a
// platform the user names, there is nothing to ask.
TEST(PlatformChoice, TheXDisplayIsAskedBesideQtsStartWhereQtOpensIt) {
#ifndef HINATAMA_HAVE_X11
    GTEST_SKIP() << "a build without X11 asks no X display";
#endif
    struct Case {
        const char* qt_platform;
        const char* display;
        const char* wayland;
        bool problem;
        std::string asked;
    };
    const Case cases[] = {
        {nullptr, ":1", nullptr, false, ":1"},         // a plain X session
        {"", ":1", "", false, ":1"},                   // set empty counts as unset
        {"xcb", ":1", "wayland-0", false, ":1"},       // XWayland, as the window backend sets it
        {"xcb:no-grab", ":1", nullptr, false, ":1"},
        {nullptr, nullptr, nullptr, true, ""},         // X, but no DISPLAY
        {"xcb", "", "wayland-0", true, ""},
        {nullptr, ":1", "wayland-0", false, ""},       // Qt may choose Wayland
        {"wayland", ":1", "wayland-0", false, ""},
        {"offscreen", nullptr, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        const DisplayPlan plan = plan_display(c.qt_platform, c.display, c.wayland);
        const std::string where = std::string(c.qt_platform ? c.qt_platform : "(unset)") + " " +
                                  (c.display ? c.display : "(unset)") + " " + (c.wayland ? c.wayland : "(unset)");
        EXPECT_EQ(!plan.problem.empty(), c.problem) << where << ": " << plan.problem;
        if (c.problem) {
            EXPECT_NE(plan.problem.find("DISPLAY is not set"), std::string::npos) << where;
        }
        EXPECT_EQ(plan.x_display, c.asked) << where;
    }
}

// What Qt says while its start is watched reaches the handler from before
// once the watch ends, in order, with its category; a start with no X
// display to ask is not watched.
TEST(QtStart, WhatQtSaysDuringAWatchedStartIsPassedOnWhenItEnds) {
    static std::vector<std::string> seen;
    seen.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            seen.push_back(std::string(context.category ? context.category : "") + ": " + text.toStdString());
        });
    const QLoggingCategory xcb("qt.qpa.xcb");
    {
        const QtStartWatch watch(DisplayPlan{"", ":1", ""});
        qWarning("first");
        qCWarning(xcb, "second");
        EXPECT_TRUE(seen.empty());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"default: first", "qt.qpa.xcb: second"}));
    qWarning("after");
    {
        const QtStartWatch unwatched(DisplayPlan{});
        qWarning("unwatched");
        EXPECT_EQ(seen.size(), 4u);
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(seen.back(), "default: unwatched");
}

}  // namespace
}  // namespace hinatama
