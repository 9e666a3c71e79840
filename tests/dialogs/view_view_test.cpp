/*
 * Checks the dialog that edits the calendar's cell sizes, font, colours, size factors, title style
 * and side months, from the values in memory to the settings file and back. A test fills p and the
 * answers of the fakes, then builds a ViewView, which loads from p in its constructor, and works
 * its controls. The results show in labels, swatches and ex, the 19 sample cells of the preview.
 * Command1_click(0) writes to p.ini_path and runs start-up again, which refills p from that file,
 * while Command1_click(1) cancels. So p and the fakes must be set before the constructor or click
 * that reads them.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "dialogs/dialog_support.h"
#include "dialogs/dialogs.h"
#include "dialogs/view_view.h"
#include "platform/qt/qt_font_chooser.h"

namespace hinatama::testing {
namespace {

// The order matters: it is the order in which a save writes the keys, and keys_in_order is
// compared with the whole list. A key added to the save, dropped from it or moved has to change
// here too.
const std::vector<std::string> kAllKeys = {
    "now_width",  "now_height", "fontname",   "fontsize",    "fontbold",  "fontitalic",
    "fontcolor",  "suncolor",   "satcolor",   "weekcolor",   "todaycolor", "before_font",
    "after_font", "week_font",  "month_font", "country",     "before_view", "after_view"};

struct ViewTest : DialogFixture {
    std::string text(const QLabel* l) { return l->text().toStdString(); }
    // Reads the file that p.ini_path names at the moment of the call, so a test that points it
    // elsewhere also reads from there.
    std::string get(const char* key) { return ini_get("calendar", key, p.ini_path); }
};

TEST_F(ViewTest, LoadShowsTheSettingsInMemory) {
    // Flags are stored as -1 for on and 0 for off, the form in which a save writes them too.
    p.fontbold = Flag{-1};
    ViewView d(p);
    EXPECT_EQ(text(d.size_x), "400");
    EXPECT_EQ(d.scroll_x->value(), 400);
    EXPECT_EQ(text(d.size_y), "300");
    EXPECT_EQ(d.scroll_y->value(), 300);
    EXPECT_EQ(d.face(), "IPAGothic");
    EXPECT_EQ(d.font_name->text(), listed_face(QStringLiteral("IPAGothic")));
    EXPECT_EQ(text(d.font_size), "12");
    EXPECT_EQ(text(d.font_bold), "on");
    EXPECT_EQ(text(d.font_italic), "off");
    // Swatches in the order text, today, weekday header, Sunday, Saturday.
    EXPECT_EQ(d.colour(0), 16777215u);
    // Colours keep red in the lowest byte: 65280 is green, 65535 is red plus green, 255 is red and
    // 16711680 (0xff0000) is blue. The palette check on swatch 3 confirms that 255 reaches the
    // screen as red.
    EXPECT_EQ(d.colour(1), 65280u);
    EXPECT_EQ(d.colour(2), 65535u);
    EXPECT_EQ(d.colour(3), 255u);
    EXPECT_EQ(d.colour(4), 16711680u);
    EXPECT_EQ(d.col_picture[3]->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(d.Option1[0]->isChecked());
    EXPECT_FALSE(d.Option1[1]->isChecked());
    EXPECT_TRUE(d.Check1[0]->isChecked());
    EXPECT_TRUE(d.Check1[1]->isChecked());
    EXPECT_EQ(d.windowTitle(), "ｲﾒｰｼﾞ");
}

TEST_F(ViewTest, FactorsLoadAsTenthsAndComeBackAsShown) {
    struct Case {
        float stored;
        int tenths;
        const char* shown;  // also what "更新" writes
    } cases[] = {
        {1.25f, 12, "1.2"},   // 12.5 goes to the even 12
        {0.75f, 8, "0.8"},    // 7.5 goes to the even 8
        {1.0f, 10, "1.0"},    // the scroll handler's "0.0" form
        {3.0f, 30, "3.0"},
        {0.1f, 1, "0.1"},     // the bar's first value: no handler, the stored text stays
        {0.35f, 4, "0.4"},
        // Beyond the bar's range: brought to the nearer end.
        {0.04f, 1, "0.1"},
        {5.0f, 30, "3.0"},
        {-2.0f, 1, "0.1"},
    };
    write_settings_file();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Set anew in every round, because the save at the end of the previous one ran start-up
        // again and reloaded these fields from the file.
        p.before_font = p.after_font = p.week_font = p.month_font = c.stored;
        ViewView d(p);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d.bai_scroll[i]->value(), c.tenths) << i;
            EXPECT_EQ(text(d.bai[i]), c.shown) << i;
        }
        d.Command1_click(0);
        EXPECT_EQ(get("before_font"), c.shown);
        EXPECT_EQ(get("after_font"), c.shown);
        EXPECT_EQ(get("week_font"), c.shown);
        EXPECT_EQ(get("month_font"), c.shown);
    }
}

// Both sizes are held to 10 to 1000, ends included: 5 becomes 10 and 1001 becomes 1000. The
// current month's day cell ex[10] has no factor applied, so its width shows that the preview uses
// the clamped figure and not the stored one.
TEST_F(ViewTest, CellSizesOutsideTheRangeAreClamped) {
    struct Case {
        int stored;
        int value;
    } cases[] = {{400, 400}, {10, 10}, {1000, 1000}, {5, 10}, {0, 10}, {-300, 10}, {1001, 1000}, {30000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        p.now_width = c.stored;
        p.now_height = c.stored;
        ViewView d(p);
        EXPECT_EQ(d.scroll_x->value(), c.value);
        EXPECT_EQ(text(d.size_x), std::to_string(c.value));
        EXPECT_EQ(d.scroll_y->value(), c.value);
        EXPECT_EQ(text(d.size_y), std::to_string(c.value));
        EXPECT_DOUBLE_EQ(d.ex[10].width, c.value);
    }
}

// Setting a bar's value runs its handler at once, without a save. Bar 2 is the weekday header's
// factor, in tenths, so 25 reads "2.5".
TEST_F(ViewTest, ScrollHandlersRewriteTheirLabels) {
    ViewView d(p);
    d.scroll_x->setValue(510);
    EXPECT_EQ(text(d.size_x), "510");
    d.scroll_y->setValue(20);
    EXPECT_EQ(text(d.size_y), "20");
    d.bai_scroll[2]->setValue(3);
    EXPECT_EQ(text(d.bai[2]), "0.3");
    d.bai_scroll[2]->setValue(25);
    EXPECT_EQ(text(d.bai[2]), "2.5");
    // 20 x 2.5 = 50 twips: the redraw for the factor has to pick up the height changed two steps
    // before.
    EXPECT_DOUBLE_EQ(d.ex[6].height, 20 * 2.5);  // the new cell height times the new factor
}

TEST_F(ViewTest, UpdateWritesEveryKeyInOrderAndRebuildsTheCalendar) {
    write_settings_file();
    // An empty [calendar] section, so the file keeps the order of the writes.
    ScratchDir other;
    // The settings path and the program directory move together, so that both name the scratch
    // directory.
    p.ini_path = settings_path(other.path());
    p.program_dir = other.path();
    // Creates the file with a [data] section alone. Keys already present in [calendar] would keep
    // their old positions and hide a wrong order of writes.
    ASSERT_TRUE(ini_put("data", "dir", p.data_dir, p.ini_path).ok);

    ViewView d(p);
    d.scroll_x->setValue(600);
    d.Check1[1]->setChecked(false);
    // The answer has to be in place before the click, since the colour dialog is asked during it.
    // Swatch 4 is Saturday, hence satcolor below.
    fake.color_dialog.answer = 0x00123456u;
    d.col_button_click(4);
    fake.font_dialog.answer = FontChoice{"IPAPGothic", 10.5, true, true};
    d.font_button_click();
    d.Option1[1]->setChecked(true);
    d.Command1_click(0);

    // Compares the full list, so a surplus key fails as well as a missing or misplaced one.
    EXPECT_EQ(keys_in_order(p.ini_path, "calendar"), kAllKeys);
    EXPECT_EQ(get("now_width"), "600");
    EXPECT_EQ(get("now_height"), "300");
    EXPECT_EQ(get("fontname"), "IPAPGothic");
    EXPECT_EQ(get("fontsize"), "10.5");
    EXPECT_EQ(get("fontbold"), "-1");
    EXPECT_EQ(get("fontitalic"), "-1");
    EXPECT_EQ(get("fontcolor"), "16777215");
    EXPECT_EQ(get("suncolor"), "255");
    EXPECT_EQ(get("satcolor"), std::to_string(0x00123456u));
    EXPECT_EQ(get("weekcolor"), "65535");
    EXPECT_EQ(get("todaycolor"), "65280");
    // The factors were not touched, yet they are written all the same: a save stores every setting
    // and not only the changed ones.
    EXPECT_EQ(get("before_font"), "0.7");
    EXPECT_EQ(get("month_font"), "1.2");
    EXPECT_EQ(get("country"), "English");
    // Only the second box was cleared, so the two keys differ and a mix-up between them would
    // show.
    EXPECT_EQ(get("before_view"), "-1");
    EXPECT_EQ(get("after_view"), "0");
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // Start-up ran again from the file just written.
    EXPECT_EQ(p.now_width, 600);
    EXPECT_EQ(p.country, "English");
    EXPECT_EQ(p.after_view.value, 0);
    // A different window pointer means the calendar was built anew and not just repainted.
    EXPECT_NE(p.form.window, &fake.window);
    EXPECT_NE(p.form.window, nullptr);
}

// A size with a fraction survives a save, the rebuild that reads it back
// as whole points, a reopening, and a save with nothing changed.
TEST_F(ViewTest, TenAndAHalfIsKeptThroughAReopen) {
    write_settings_file();
    {
        ViewView d(p);
        fake.font_dialog.answer = FontChoice{"IPAGothic", 10.5, false, false};
        d.font_button_click();
        d.Command1_click(0);
    }
    ASSERT_EQ(get("fontsize"), "10.5");
    // 10.5 rounds to the even 10, so a dialog that relied on memory alone would show and then save
    // 10.
    ASSERT_EQ(p.fontsize, 10);  // the run draws whole points
    // The first round shows that reopening keeps the fraction; the second shows that saving an
    // unchanged dialog did not lose it.
    for (int round = 0; round < 2; ++round) {
        ViewView d(p);
        EXPECT_EQ(text(d.font_size), "10.5") << round;
        d.Command1_click(0);
        EXPECT_EQ(get("fontsize"), "10.5") << round;
    }
}

// The file's figure is shown only while the run was read from it.
TEST_F(ViewTest, SizeShownFromTheFileOnlyWhereTheRunAgrees) {
    struct Case {
        const char* stored;
        int in_memory;
        const char* shown;
    } cases[] = {
        {"10.5", 10, "10.5"},
        {"11.5", 12, "11.5"},   // 11.5 rounds to the even 12
        {"12", 12, "12"},
        {"12.0", 12, "12"},
        {"10.5", 14, "14"},     // changed in the file since the start
        {"", 12, "12"},         // unusable: the run's fallback
        {"big", 12, "12"},
        {"-0.4", 0, "0"},
    };
    write_settings_file();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(ini_put("calendar", "fontsize", c.stored, p.ini_path).ok);
        // Set directly, without running start-up, which would bring memory into line with the file
        // and leave no disagreement to test.
        p.fontsize = c.in_memory;
        ViewView d(p);
        EXPECT_EQ(text(d.font_size), c.shown);
    }
}

// A save into a file that cannot be written (read-only, which holds even
// for root): every key says why it was not saved, and the rebuilt
// calendar shows what the file still holds, not what the dialog showed.
TEST_F(ViewTest, AFailedSaveLeavesTheCalendarAsStored) {
    write_settings_file();
    const std::string before = read_bytes(p.ini_path);
    const int stored_width = p.now_width;
    ASSERT_EQ(chmod(p.ini_path.c_str(), 0444), 0);
    ViewView d(p);
    // Picks a width that differs from the stored one, as otherwise the comparison with
    // stored_width at the end would prove nothing.
    d.scroll_x->setValue(stored_width == 600 ? 700 : 600);
    d.Option1[1]->setChecked(true);
    ::testing::internal::CaptureStderr();
    d.Command1_click(0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    chmod(p.ini_path.c_str(), 0644);

    EXPECT_EQ(read_bytes(p.ini_path), before);
    // The save does not stop at the first key it fails to write; each one gets its own message,
    // naming the key.
    for (const std::string& key : kAllKeys)
        EXPECT_NE(said.find("cannot save [calendar] " + key + ": the file is read-only\n"), std::string::npos)
            << key << "\n" << said;
    // p holds the old width because the rebuild read the unchanged file again, not because the
    // dialog skipped the rebuild.
    EXPECT_EQ(p.now_width, stored_width);
    EXPECT_EQ(get("now_width"), std::to_string(stored_width));
}

// A country that matches neither style leaves both radio buttons clear, and the save then omits
// the key. Writing a default instead would overwrite a setting the dialog cannot show.
TEST_F(ViewTest, UpdateLeavesAnUnknownCountryAlone) {
    // An empty file, so that its [calendar] keys are the writes in order.
    ScratchDir other;
    p.ini_path = settings_path(other.path());
    p.program_dir = other.path();
    p.country = "Korea";
    {
        ViewView d(p);
        EXPECT_FALSE(d.Option1[0]->isChecked());
        EXPECT_FALSE(d.Option1[1]->isChecked());
        d.Command1_click(0);
    }
    std::vector<std::string> without_country = kAllKeys;
    // Only this key drops out; the others must still come in their usual order.
    std::erase(without_country, "country");
    EXPECT_EQ(keys_in_order(p.ini_path, "calendar"), without_country);
    EXPECT_EQ(get("country"), "");
}

TEST_F(ViewTest, CancelWritesNothingAndLeavesTheCalendar) {
    write_settings_file();
    const std::string before = read_bytes(p.ini_path);
    const int geometry = fake.window.geometry;
    const int repaints = fake.window.repaints;
    // Runs in place of the modal loop and plays the user's part. The cast to a reference throws if
    // some other dialog was opened.
    fake.modal.on_run = [&](QDialog& dialog) {
        auto& d = dynamic_cast<ViewView&>(dialog);
        d.Check1[0]->setChecked(false);
        d.Check1[1]->setChecked(false);
        d.scroll_x->setValue(900);
        d.Command1_click(1);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    };
    open_view_view(p);
    // Proves that the callback ran; without it the checks below would also pass if no dialog had
    // opened.
    EXPECT_EQ(fake.modal.runs, 1);
    EXPECT_EQ(read_bytes(p.ini_path), before);
    EXPECT_EQ(p.form.window, &fake.window);
    EXPECT_EQ(p.before_view.value, -1);
    EXPECT_EQ(p.after_view.value, -1);
    EXPECT_EQ(p.now_width, 400);
    EXPECT_EQ(fake.window.geometry, geometry);
    EXPECT_EQ(fake.window.repaints, repaints);
}

TEST_F(ViewTest, CancelledCommonDialogsChangeNothing) {
    ViewView d(p);
    // A copy from before the cancelled dialogs, to compare all 19 samples with afterwards.
    const auto samples = d.ex;
    fake.color_dialog.answer.reset();
    d.col_button_click(1);
    ASSERT_EQ(fake.color_dialog.asked.size(), 1u);
    EXPECT_EQ(fake.color_dialog.asked[0], 65280u);  // offered the swatch's colour
    EXPECT_EQ(d.colour(1), 65280u);
    fake.font_dialog.answer.reset();
    d.font_button_click();
    // The font dialog starts from the current face, size and style, just as the colour dialog
    // starts from the swatch's colour.
    ASSERT_EQ(fake.font_dialog.asked.size(), 1u);
    EXPECT_EQ(fake.font_dialog.asked[0].name, "IPAGothic");
    EXPECT_DOUBLE_EQ(fake.font_dialog.asked[0].size, 12);
    EXPECT_FALSE(fake.font_dialog.asked[0].bold);
    EXPECT_FALSE(fake.font_dialog.asked[0].italic);
    EXPECT_EQ(d.face(), "IPAGothic");
    EXPECT_EQ(d.font_name->text(), listed_face(QStringLiteral("IPAGothic")));
    EXPECT_EQ(text(d.font_size), "12");
    for (int n = 0; n < 19; ++n) {
        EXPECT_EQ(d.ex[n].colour, samples[n].colour) << n;
        EXPECT_EQ(d.ex[n].font_size, samples[n].font_size) << n;
    }
}

TEST_F(ViewTest, ChosenFontAndColourReachTheSample) {
    ViewView d(p);
    fake.font_dialog.answer = FontChoice{"IPAPGothic", 10.5, false, true};
    d.font_button_click();
    EXPECT_EQ(text(d.font_size), "10.5");
    EXPECT_EQ(text(d.font_italic), "on");
    EXPECT_EQ(d.ex[10].font_name, "IPAPGothic");
    // The current month's days carry no factor, so the chosen size appears here unchanged,
    // fraction included.
    EXPECT_DOUBLE_EQ(d.ex[10].font_size, 10.5);
    EXPECT_TRUE(d.ex[10].italic);
    fake.color_dialog.answer = 0x000080ffu;
    d.col_button_click(2);  // weekday header
    EXPECT_EQ(d.colour(2), 0x000080ffu);
    // Of the header cells 6 to 9, only the middle two take the weekday colour; the outer ones
    // belong to Sunday and Saturday.
    EXPECT_EQ(d.ex[7].colour, 0x000080ffu);
    EXPECT_EQ(d.ex[8].colour, 0x000080ffu);
    EXPECT_NE(d.ex[6].colour, 0x000080ffu);  // Sunday keeps its own
}

// Samples 0, 5 and 14 are the titles of the previous, current and next month. The rows of four
// start at 1, 6 (weekday header), 10 and 15, running from Sunday to Saturday. Today's colour
// appears once, in the second cell of the current month.
TEST_F(ViewTest, SampleColoursGoByColumn) {
    ViewView d(p);
    const uint32_t text = d.colour(0), today = d.colour(1), week = d.colour(2), sun = d.colour(3),
                   sat = d.colour(4);
    const struct {
        int first;
        uint32_t expected[4];
    } rows[] = {
        {1, {sun, text, text, sat}},
        {6, {sun, week, week, sat}},
        {10, {sun, today, text, sat}},
        {15, {sun, text, text, sat}},
    };
    for (const auto& r : rows)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(d.ex[r.first + k].colour, r.expected[k]) << r.first + k;
    for (int n : {0, 5, 14}) EXPECT_EQ(d.ex[n].colour, text) << n;
}

// With both boxes clear, the current title stands at 500 + 516 + 1032 = 2048 twips: the hidden
// previous month still takes up its room, at its initial size and not at the cell height in p.
TEST_F(ViewTest, SampleWithBothSidePanelsClearFromTheStart) {
    p.before_view = Flag{0};
    p.after_view = Flag{0};
    ViewView d(p);
    // The hidden title and day row keep their initial 516 twips, plus the empty row.
    EXPECT_DOUBLE_EQ(d.ex[5].top, 500 + 516 + 2 * 516);
    for (int n : {0, 1, 2, 3, 4, 14, 15, 16, 17, 18}) EXPECT_FALSE(d.ex[n].visible) << n;
    for (int n = 5; n <= 13; ++n) EXPECT_TRUE(d.ex[n].visible) << n;
}

// With each factor at 1 the cells have the plain sizes: a title spans four cells, 1600 twips wide,
// and columns start at 1000, 1400, 1800 and 2200.
TEST_F(ViewTest, SampleSizesAtFactorOne) {
    p.before_font = p.after_font = p.week_font = p.month_font = 1.0f;
    ViewView d(p);
    const double W = 400, H = 300, S = 12;
    for (int n : {0, 5, 14}) {
        EXPECT_DOUBLE_EQ(d.ex[n].width, 4 * W) << n;
        EXPECT_DOUBLE_EQ(d.ex[n].height, H) << n;
        EXPECT_DOUBLE_EQ(d.ex[n].left, 1000) << n;
    }
    for (int n = 0; n < 19; ++n) EXPECT_DOUBLE_EQ(d.ex[n].font_size, S) << n;
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(d.ex[10 + k].left, 1000 + k * W) << k;
    // The next month's title starts where the current day row ends.
    EXPECT_DOUBLE_EQ(d.ex[14].top, d.ex[10].top + d.ex[10].height);
    EXPECT_DOUBLE_EQ(d.ex[15].top, d.ex[14].top + d.ex[14].height);
    EXPECT_DOUBLE_EQ(d.ex[1].top, 500 + H);

    // A header factor of 2.0: the header twice as tall, everything under it
    // one cell lower.
    const double day_top = d.ex[10].top, next_top = d.ex[14].top;
    // The header grows from 300 to 600 twips, so the 300 added must move both the current days and
    // the next month down.
    d.bai_scroll[2]->setValue(20);
    EXPECT_DOUBLE_EQ(d.ex[6].height, 2 * H);
    EXPECT_DOUBLE_EQ(d.ex[10].top, day_top + H);
    EXPECT_DOUBLE_EQ(d.ex[14].top, next_top + H);
    EXPECT_DOUBLE_EQ(d.ex[14].top, d.ex[10].top + d.ex[10].height);
}

// A title takes its month's factor times the title factor: 4 x 333 x 0.7 x 1.2 = 1118.88 twips
// wide, with an 11 x 0.84 = 9.24 point font. Rounding would break these checks, and so would a
// factor used as a float, since 0.7f is about 0.69999999.
TEST_F(ViewTest, SampleSizesAreUnrounded) {
    p.now_width = 333;
    p.fontsize = 11;
    ViewView d(p);  // factors 0.7, 0.7, 0.8, 1.2
    EXPECT_DOUBLE_EQ(d.ex[0].width, 4 * 333 * 0.7 * 1.2);
    EXPECT_DOUBLE_EQ(d.ex[0].font_size, 11 * 0.7 * 1.2);
    EXPECT_DOUBLE_EQ(d.ex[6].font_size, 11 * 0.8);
    EXPECT_DOUBLE_EQ(d.ex[15].width, 333 * 0.7);
    EXPECT_DOUBLE_EQ(d.ex[16].left, 1000 + 333 * 0.7);
}

// Hidden samples keep their old sizes until they are shown. Ticking the box applies the new
// height: 500 x 0.84 = 420 for the title and 350 for a row, which puts the current title at 500 +
// 420 + 700 = 1620 instead of 2048.
TEST_F(ViewTest, TickingThePreviousMonthAfterAHeightChange) {
    p.before_view = Flag{0};
    ViewView d(p);
    const double top5 = d.ex[5].top;  // the initial 516-twip band
    d.scroll_y->setValue(500);
    EXPECT_DOUBLE_EQ(d.ex[5].top, top5);  // the hidden samples have not been redrawn
    d.Check1[0]->setChecked(true);
    const double H0 = 500 * 0.7 * 1.2, H1 = 500 * 0.7;
    EXPECT_TRUE(d.ex[0].visible);
    EXPECT_DOUBLE_EQ(d.ex[0].height, H0);
    EXPECT_DOUBLE_EQ(d.ex[1].height, H1);
    EXPECT_DOUBLE_EQ(d.ex[5].top, 500 + H0 + 2 * H1);
    // Clearing it again keeps the band at the new sizes.
    d.Check1[0]->setChecked(false);
    EXPECT_FALSE(d.ex[0].visible);
    EXPECT_DOUBLE_EQ(d.ex[5].top, 500 + H0 + 2 * H1);
    EXPECT_EQ(p.before_view.value, 0);  // the program's setting is untouched
}

// Bar 1 is the next month's factor. That month lies at the bottom, so nothing above it may move;
// its day row goes from 300 x 0.7 = 210 to 450 twips.
TEST_F(ViewTest, NextFactorChangesOnlyTheNextMonth) {
    ViewView d(p);
    const auto before = d.ex;
    d.bai_scroll[1]->setValue(15);
    for (int n = 0; n < 14; ++n) {
        EXPECT_DOUBLE_EQ(d.ex[n].top, before[n].top) << n;
        EXPECT_DOUBLE_EQ(d.ex[n].height, before[n].height) << n;
        EXPECT_DOUBLE_EQ(d.ex[n].font_size, before[n].font_size) << n;
    }
    for (int n = 14; n <= 18; ++n) EXPECT_NE(d.ex[n].height, before[n].height) << n;
    EXPECT_DOUBLE_EQ(d.ex[15].height, 300 * 1.5);
}

TEST_F(ViewTest, TitleTextsFollowTheStyle) {
    struct Case {
        const char* country;
        int click;  // -1 none
        const char* titles[3];
    } cases[] = {
        {"Japan", -1, {"H10-1", "H10-2", "H10-3"}},
        {"English", -1, {"January-98", "February-98", "March-98"}},
        {"", -1, {"January", "February", "March"}},
        {"", 0, {"H10-1", "H10-2", "H10-3"}},
        {"Japan", 1, {"January-98", "February-98", "March-98"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.click));
        p.country = c.country;
        ViewView d(p);
        // Choosing a style rewrites all three titles at once, without a save; the weekday names
        // and day numbers are the same in either style.
        if (c.click >= 0) d.Option1[c.click]->setChecked(true);
        EXPECT_EQ(d.ex[0].text, c.titles[0]);
        EXPECT_EQ(d.ex[5].text, c.titles[1]);
        EXPECT_EQ(d.ex[14].text, c.titles[2]);
        EXPECT_EQ(d.ex[7].text, "MON");
        EXPECT_EQ(d.ex[11].text, "9");
    }
}

TEST_F(ViewTest, SampleBackgroundIsTheDesktopWithoutTheCalendar) {
    WatchedCapture capture;
    capture.window = &fake.window;
    // Has to be replaced before the dialog is built, as the constructor takes the capture.
    p.services.capture = &capture;
    fake.window.visible = true;
    ViewView d(p);
    ASSERT_EQ(capture.window_visible.size(), 1u);
    // Recorded at the moment of the capture: the calendar was hidden then, and the next check
    // shows that it came back afterwards. Otherwise the calendar would appear in its own preview's
    // background.
    EXPECT_FALSE(capture.window_visible[0]);
    EXPECT_TRUE(fake.window.visible);
    ASSERT_FALSE(d.Picture1->desktop.isNull());
    EXPECT_EQ(d.Picture1->desktop.size(), QSize(1024, 768));
    EXPECT_EQ(d.Picture1->desktop.pixel(200, 100), FakeCapture::pixel_at(200, 100));
    // The sample shows the desktop's top-left corner at its own.
    const QImage shown = d.Picture1->grab().toImage();
    EXPECT_EQ(shown.pixel(3, 3), FakeCapture::pixel_at(3, 3));
}

TEST_F(ViewTest, AFailedCaptureStillOpens) {
    fake.capture.fail = true;
    ViewView d(p);
    // A null image is a valid state for the preview, which then paints a plain background instead
    // of the capture.
    EXPECT_TRUE(d.Picture1->desktop.isNull());
    const QImage shown = d.Picture1->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // The samples on a plain desktop, not on black.
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 3, shown.height() - 3)), plain_desktop_colour());
}

}  // namespace
}  // namespace hinatama::testing
