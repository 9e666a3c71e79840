// The appearance dialog's font row through the real font chooser: bold and
// italic on and off for a face with one style, a size with a fraction, and
// nothing changed by a chooser the user leaves alone.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QFontDatabase>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialogs/dialog_support.h"
#include "dialogs/view_view.h"
#include "platform/qt/qt_font_chooser.h"
#include "platform/qt/qt_services.h"

namespace hinatama::testing {
namespace {

// Acts on the chooser once it is up, from inside its event loop.
void when_chooser(std::function<void(FontChooser&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* chooser = dynamic_cast<FontChooser*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*chooser);
        }
    });
    poll->start(5);
}

struct FontRoundTrip : DialogFixture {
    QtFontDialog chooser;
    void SetUp() override {
        DialogFixture::SetUp();
        p.services.font_dialog = &chooser;
        write_settings_file();
    }
    std::string text(const QLabel* l) { return l->text().toStdString(); }
    std::string get(const char* key) { return ini_get("calendar", key, p.ini_path); }
};

TEST_F(FontRoundTrip, StylesGoOnAndOffAndAreWritten) {
    struct Case {
        const char* what;
        bool from_bold, from_italic, to_bold, to_italic;
    } cases[] = {
        {"bold italic to upright regular", true, true, false, false},
        {"regular to bold italic", false, false, true, true},
        {"bold to italic", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.fontname = "IPAGothic";
        p.fontbold = Flag{c.from_bold ? -1 : 0};
        p.fontitalic = Flag{c.from_italic ? -1 : 0};
        ViewView d(p);
        when_chooser([&](FontChooser& f) {
            // IPAPGothic has one style file only.
            f.faces->setCurrentItem(f.faces->findItems(QStringLiteral("IPAPGothic"), Qt::MatchExactly).value(0));
            f.bold->setChecked(c.to_bold);
            f.italic->setChecked(c.to_italic);
            f.accept();
        });
        d.font_button_click();
        EXPECT_EQ(text(d.font_bold), c.to_bold ? "on" : "off");
        EXPECT_EQ(text(d.font_italic), c.to_italic ? "on" : "off");
        EXPECT_EQ(d.ex[10].bold, c.to_bold);
        EXPECT_EQ(d.ex[10].italic, c.to_italic);
        d.Command1_click(0);
        EXPECT_EQ(get("fontbold"), c.to_bold ? "-1" : "0");
        EXPECT_EQ(get("fontitalic"), c.to_italic ? "-1" : "0");
        if (QFontDatabase::families().contains(QStringLiteral("IPAPGothic"))) {
            EXPECT_EQ(get("fontname"), "IPAPGothic");
        }
    }
}

TEST_F(FontRoundTrip, TenAndAHalfIsTypedShownAndWrittenWithItsFraction) {
    ViewView d(p);
    when_chooser([](FontChooser& f) {
        f.size_edit->setText(QStringLiteral("10.5"));
        f.accept();
    });
    d.font_button_click();
    EXPECT_EQ(text(d.font_size), "10.5");
    EXPECT_DOUBLE_EQ(d.ex[10].font_size, 10.5);

    // Opened again on 10.5 and left alone: 10.5 it stays.
    when_chooser([](FontChooser& f) {
        EXPECT_EQ(f.size_edit->text(), QStringLiteral("10.5"));
        f.accept();
    });
    d.font_button_click();
    EXPECT_EQ(text(d.font_size), "10.5");
    d.Command1_click(0);
    EXPECT_EQ(get("fontsize"), "10.5");
}

// The stored face appears under the name the chooser's list gives it (in
// the user's language where the face has such a name), and a save with
// nothing changed writes the stored name back.
TEST_F(FontRoundTrip, StoredFaceShownByItsListedName) {
    p.fontname = "IPAPGothic";
    ViewView d(p);
    const QString listed = listed_face(QStringLiteral("IPAPGothic"));
    EXPECT_EQ(d.font_name->text(), listed);
    EXPECT_EQ(d.face(), "IPAPGothic");
    if (QFontDatabase::hasFamily(QStringLiteral("IPAPGothic"))) {
        EXPECT_TRUE(QFontDatabase::families().contains(listed)) << listed.toStdString();
    }
    when_chooser([&](FontChooser& f) {
        ASSERT_NE(f.faces->currentItem(), nullptr);
        EXPECT_EQ(f.faces->currentItem()->text(), listed);
        f.accept();
    });
    d.font_button_click();
    EXPECT_EQ(d.font_name->text(), listed);
    d.Command1_click(0);
    EXPECT_EQ(get("fontname"), "IPAPGothic");
    // A face this machine lacks keeps its name.
    EXPECT_EQ(listed_face(QStringLiteral("ＭＳ Ｐゴシック")), QStringLiteral("ＭＳ Ｐゴシック"));
}

TEST_F(FontRoundTrip, AChooserLeftAloneChangesNothing) {
    p.fontname = "ＭＳ Ｐゴシック";  // not on this machine
    p.fontbold = Flag{-1};
    p.fontitalic = Flag{0};
    ViewView d(p);
    when_chooser([](FontChooser& f) { f.accept(); });
    d.font_button_click();
    EXPECT_EQ(text(d.font_name), "ＭＳ Ｐゴシック");
    EXPECT_EQ(text(d.font_size), "12");
    EXPECT_EQ(text(d.font_bold), "on");
    EXPECT_EQ(text(d.font_italic), "off");
    // Cancelled after changes: nothing either.
    when_chooser([](FontChooser& f) {
        f.bold->setChecked(false);
        f.size_edit->setText(QStringLiteral("20"));
        f.reject();
    });
    d.font_button_click();
    EXPECT_EQ(text(d.font_bold), "on");
    EXPECT_EQ(text(d.font_size), "12");
}

}  // namespace
}  // namespace hinatama::testing
