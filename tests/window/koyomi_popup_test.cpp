// The popup with 表示 ▸ 暦注 checked: the old calendar, 六曜 and the solar
// term of any day, after the holiday's name where there is one.
#include <gtest/gtest.h>

#include <QLabel>

#include "support/model.h"
#include "support/widgets.h"
#include "window/procedures.h"
#include "window/show_up.h"

namespace hinatama {
namespace {

using testing::ModelCalendar;

struct KoyomiPopup : ::testing::Test {
    ModelCalendar m{Date{1998, 3, 13}};
    void SetUp() override {
        m.build();
        m.p.koyomi_view = Flag{-1};
    }
    int cell(int panel, int day) { return m.cell_of_day(panel, day); }
    // What the popup shows over a day of a panel, "" when it is hidden.
    std::string over(int panel, int day) {
        hover_off(m.p);
        hover_cell(m.p, panel, cell(panel, day));
        return m.fake.popup.visible ? m.fake.popup.text : "";
    }
};

TEST_F(KoyomiPopup, AnyDayShowsItsOldDate) {
    struct Case {
        int panel, day;
        const char* text;
    };
    const Case cases[] = {
        {2, 16, "旧2月18日 先勝"},                    // an ordinary Monday
        {2, 21, "春分の日　旧2月23日 赤口　春分"},    // a holiday that is a solar term
        {2, 13, "旧2月15日 仏滅"},                    // today
        {2, 15, "旧2月17日 赤口"},                    // a Sunday
        {2, 18, "旧2月20日 先負　彼岸入り"},          // a 雑節
        {2, 28, "旧3月1日 先負"},                     // 旧3月 begins
        {1, 4, "旧1月8日 友引　立春"},                // February, the before panel
        {1, 3, "旧1月7日 先勝　節分"},
        {3, 26, "旧4月1日 仏滅"},                     // April, the after panel
    };
    for (const Case& c : cases) EXPECT_EQ(over(c.panel, c.day), c.text) << c.panel << "/" << c.day;
}

TEST_F(KoyomiPopup, TheItemOffShowsOnlyHolidays) {
    m.p.koyomi_view = Flag{0};
    EXPECT_EQ(over(2, 16), "");
    EXPECT_EQ(over(2, 21), "春分の日");
    EXPECT_EQ(m.p.koyomi_years.size(), 0u);  // nothing worked out
    // The holidays' item off, the old calendar on: the old date alone.
    m.p.koyomi_view = Flag{-1};
    m.p.holiday_view = Flag{0};
    EXPECT_EQ(over(2, 21), "旧2月23日 赤口　春分");
}

TEST_F(KoyomiPopup, YearsAreWorkedOutOnceAndFewAreKept) {
    (void)over(2, 16);
    ASSERT_EQ(m.p.koyomi_years.size(), 1u);
    EXPECT_EQ(m.p.koyomi_years[0].first, 1998);
    (void)over(2, 17);
    EXPECT_EQ(m.p.koyomi_years.size(), 1u);
    for (int year = 1999; year <= 2006; ++year) {
        m.show_month(year, 3);
        EXPECT_FALSE(over(2, 16).empty()) << year;
    }
    EXPECT_LE(m.p.koyomi_years.size(), koyomi_years_kept);
    EXPECT_EQ(m.p.koyomi_years.back().first, 2006);
}

TEST_F(KoyomiPopup, YearsTheOldCalendarDoesNotAnswerShowHolidaysAlone) {
    m.show_month(2150, 1);
    EXPECT_EQ(over(2, 1), "元日");
    EXPECT_EQ(over(2, 6), "");
    m.show_month(1899, 6);
    EXPECT_EQ(over(2, 6), "");
}

TEST_F(KoyomiPopup, TheTitleShowsNothing) {
    hover_cell(m.p, 2, cell(2, 16));
    ASSERT_TRUE(m.fake.popup.visible);
    hover_cell(m.p, 2, 0);
    EXPECT_FALSE(m.fake.popup.visible);
}

// The real popup: its label holds the text, the whole of it on one line.
TEST_F(KoyomiPopup, TheWidgetShowsTheText) {
    testing::ensure_application();
    ShowUp popup(&m.fake.screen);
    const QLabel& memo = *popup.findChild<const QLabel*>();  // its one label, as the user reads it
    m.p.show_up = &popup;
    hover_cell(m.p, 2, cell(2, 16));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(memo.text(), QStringLiteral("旧2月18日 先勝"));
    const int ordinary = popup.width();
    hover_cell(m.p, 2, cell(2, 21));
    EXPECT_EQ(memo.text(), QStringLiteral("春分の日　旧2月23日 赤口　春分"));
    EXPECT_GE(popup.width(), memo.fontMetrics().horizontalAdvance(memo.text()));
    EXPECT_GT(popup.width(), ordinary);
    EXPECT_LT(popup.height(), 2 * memo.fontMetrics().lineSpacing());
    m.p.koyomi_view = Flag{0};
    hover_cell(m.p, 2, cell(2, 16));
    EXPECT_FALSE(popup.isVisible());
    m.p.show_up = nullptr;
}

}  // namespace
}  // namespace hinatama
