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

// Format codes: "yyyy", "m", "d", "w", "y", "ggg", "e", "ge-m", "mmmm-yy".
// An unknown code, or an era code before 1868, gives "".
std::string format_date(const Date& date, std::string_view code);

}  // namespace hinatama
