// The date service: the present date from an injectable clock, and the
// format codes the calendar uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/era.h"

namespace hinatama {

using Date = Ymd;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date today() const = 0;  // the local date
};

// The machine's local date.
class SystemClock final : public Clock {
public:
    Date today() const override;
};

// A clock the caller sets; for tests and simulations.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date d) : date_(d) {}
    Date today() const override { return date_; }
    void set(Date d) { date_ = d; }

private:
    Date date_;
};

// Format codes: "yyyy", "m", "d", "w", "y", "ggg", "e", "ge-m", "mmmm-yy".
// An unknown code, or an era code before 1868, gives "".
std::string format_date(const Date& date, std::string_view code);

// Date text in year, month, day order, Western or era form (read_era_date).
std::optional<Date> date_from_text(std::string_view text);

}  // namespace hinatama
