// The old calendar, 六曜 and the solar terms of the day under the pointer,
// for the popup when 表示 ▸ 暦注 is checked.
#include "calendar/koyomi.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// The year's old calendar from those kept, worked out and kept when
// missing (the oldest let go once koyomi_years_kept are kept).
const std::optional<KoyomiYear>& koyomi_in(Program& p, int year) {
    for (const auto& [kept, koyomi] : p.koyomi_years)
        if (kept == year) return koyomi;
    if (p.koyomi_years.size() >= koyomi_years_kept) p.koyomi_years.erase(p.koyomi_years.begin());
    p.koyomi_years.emplace_back(year, koyomi_of_year(year));
    return p.koyomi_years.back().second;
}

// A caption that is a plain day number (1 to 31), else 0.
int day_of_caption(std::string_view caption) {
    if (caption.empty() || caption.size() > 2) return 0;
    int day = 0;
    for (char c : caption) {
        if (c < '0' || c > '9') return 0;
        day = day * 10 + (c - '0');
    }
    return day <= 31 ? day : 0;
}

}  // namespace

std::string with_koyomi(Program& p, YearMonth month, std::string_view caption, const std::string& name) {
    const int day = day_of_caption(caption);
    if (day == 0 || month.year < kFirstKoyomiYear || month.year > kLastKoyomiYear) return name;
    const std::optional<KoyomiYear>& year = koyomi_in(p, month.year);
    const KoyomiDay* koyomi = year ? koyomi_day(*year, month.month, day) : nullptr;
    if (!koyomi) return name;
    const std::string text = koyomi_text(*koyomi);
    return name.empty() ? text : name + "　" + text;
}

}  // namespace hinatama
