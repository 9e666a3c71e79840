// What the three dialogs share: their window, frames, centring and keys.
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/dialog_support.h"
#include "dialogs/view_jamp.h"
#include "dialogs/view_place.h"
#include "dialogs/view_view.h"

namespace hinatama::testing {
namespace {

// One row per dialog, so that a test looping over the table runs the same checks on three
// different classes. make hands the dialog back as its FixedDialog base and builds a new one on
// every call, so one row's window state cannot leak into the next.
struct Kind {
    const char* caption;
    double width, height;  // twips
    const char* default_button;
    std::function<std::unique_ptr<FixedDialog>(Program&)> make;
};

const Kind kKinds[] = {
    {"ｼﾞｬﾝﾌﾟ", 6564, 2592, "実行", [](Program& p) { return std::make_unique<ViewJamp>(p); }},
    {"表示位置", 5064, 3216, "更新", [](Program& p) { return std::make_unique<ViewPlace>(p); }},
    {"ｲﾒｰｼﾞ", 6984, 5352, "更新", [](Program& p) { return std::make_unique<ViewView>(p); }},
};

using FormTest = DialogFixture;

// Looks for one solidly blue pixel in the top rows of the image. White, grey and black cannot
// pass, as their three channels are about equal: white has blue 255 but red 255 too. A half blend
// of blue and white fails as well, with red near 128 against the limit of 90. The smaller of rows
// and the image height bounds the loop, so a short image is not read past its end.
bool has_blue(const QImage& img, int rows) {
    for (int y = 0; y < std::min(rows, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90) return true;
        }
    return false;
}

TEST_F(FormTest, FixedWindowWithCaptionOnly) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.caption);
        auto d = k.make(p);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(k.caption));
        const Qt::WindowFlags f = d->windowFlags();
        EXPECT_TRUE(f & Qt::Dialog);
        EXPECT_TRUE(f & Qt::WindowTitleHint);
        // CustomizeWindowHint makes Qt take the title-bar hints literally. Without it Qt adds the
        // usual buttons for the window type, so the absences checked below depend on it.
        EXPECT_TRUE(f & Qt::CustomizeWindowHint);
        EXPECT_FALSE(f & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowSystemMenuHint);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        const QSize size = TwipPlacer(fake.screen.tw).rect(0, 0, k.width, k.height).size();
        EXPECT_EQ(d->minimumSize(), size);
        EXPECT_EQ(d->maximumSize(), size);
        // The search covers nested children too, so a second default button inside a frame would
        // also be counted.
        int defaults = 0;
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            if (b->isDefault()) {
                ++defaults;
                EXPECT_EQ(b->text(), QString::fromUtf8(k.default_button));
            }
        }
        EXPECT_EQ(defaults, 1);
    }
}

TEST_F(FormTest, FrameCaptionsAreBlue) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.caption);
        auto d = k.make(p);
        const auto frames = d->findChildren<QGroupBox*>();
        for (QGroupBox* frame : frames) {
            SCOPED_TRACE(frame->title().toStdString());
            EXPECT_FALSE(frame->title().isEmpty());
            EXPECT_TRUE(has_blue(frame->grab().toImage(), 16));
        }
    }
}

TEST_F(FormTest, CentredOnTheScreenOfTheCalendar) {
    struct Case {
        std::vector<QRect> screens;
        int window_left;  // pixels
        QRect expected_screen;
    } cases[] = {
        {{QRect(0, 0, 1024, 768)}, 100, QRect(0, 0, 1024, 768)},
        {{QRect(0, 0, 1920, 1080)}, 100, QRect(0, 0, 1920, 1080)},
        {{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, 2000, QRect(1920, 0, 1280, 1024)},
        {{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, 100, QRect(0, 0, 1920, 1080)},
    };
    for (const auto& c : cases) {
        fake.screen.screens = c.screens;
        // The union below only grows, so the rectangle must start out null; otherwise the previous
        // case's screens would stay part of the desktop.
        fake.screen.desktop = QRect();
        for (const QRect& r : c.screens) fake.screen.desktop |= r;
        fake.capture.desktop = fake.screen.desktop;
        p.left = c.window_left;
        place_calendar(p);
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(std::string(k.caption) + " " + std::to_string(c.window_left));
            auto d = k.make(p);
            // The screen's own origin has to be added: with the calendar at 2000, on the screen
            // that starts at 1920, a dialog centred by size alone would land on the first screen.
            const QPoint expected(c.expected_screen.x() + (c.expected_screen.width() - d->width()) / 2,
                                  c.expected_screen.y() + (c.expected_screen.height() - d->height()) / 2);
            EXPECT_EQ(d->pos(), expected);
        }
    }
}

TEST_F(FormTest, EscapeClosesNothingAndEnterPressesTheDefault) {
    p.country = "";  // opens on 昭和 1997: "実行" is refused with a message
    ViewJamp d(p);
    d.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&d, &escape);
    EXPECT_TRUE(d.isVisible());
    // Enter on a digit button presses "実行", not the digit.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event goes straight to the digit button, as if it had the focus. Had the digit been
    // typed, the year would no longer read 1997; the single message shows that "実行" ran instead
    // and refused 1997 as a 昭和 year.
    QCoreApplication::sendEvent(d.jy[3], &enter);
    EXPECT_EQ(d.text(1), "1997");
    ASSERT_EQ(fake.message_box.shown.size(), 1u);
    EXPECT_EQ(fake.message_box.shown[0].text, "昭和は64年までです。");
    EXPECT_TRUE(d.isVisible());
    d.go[1]->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(FormTest, AWindowManagerCloseCountsAsCancel) {
    // The file must exist beforehand, so that the byte comparison at the end has real settings to
    // protect.
    write_settings_file();
    const std::string before = read_bytes(p.ini_path);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.caption);
        auto d = k.make(p);
        d->show();
        EXPECT_TRUE(d->close());
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    EXPECT_EQ(read_bytes(p.ini_path), before);
    // A save re-runs start-up, which would put another window here; the same pointer shows that
    // none took place.
    EXPECT_EQ(p.form.window, &fake.window);
}

TEST_F(FormTest, AMinimisedDialogComesStraightBack) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.caption);
        auto d = k.make(p);
        d->show();
        d->setWindowState(Qt::WindowMinimized);
        // The window state may change back only through queued events, so they are pumped until
        // the flag drops. The limit of 20 rounds turns a dialog that stays minimised into a
        // failure below instead of an endless loop.
        for (int i = 0; i < 20 && (d->windowState() & Qt::WindowMinimized); ++i) {
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(d->windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(d->isVisible());
        d->close();
    }
}

TEST(FixedDialogCentre, TheOuterFrameIsCentred) {
    struct Case {
        QRect screen;
        QSize outer;
        QPoint expected;
    } cases[] = {
        {QRect(0, 0, 1024, 768), QSize(338, 214), {343, 277}},
        // A title bar of 20 px makes the frame 20 px taller than the inside:
        // the frame's top goes 10 px higher than the inside's would.
        {QRect(0, 0, 1024, 768), QSize(338, 234), {343, 267}},
        {QRect(1920, 456, 1280, 720), QSize(470, 380), {2325, 626}},
    };
    // In the last case x is 1920 + (1280 - 470) / 2 = 2325 and y is 456 + (720 - 380) / 2 = 626.
    for (const Case& c : cases) EXPECT_EQ(FixedDialog::centre_in(c.screen, c.outer), c.expected);
}

}  // namespace
}  // namespace hinatama::testing
