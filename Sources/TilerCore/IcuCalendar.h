#pragma once

#include "TilerCore/Calendar.h"

#include <memory>
#include <string>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace brivola {

// The calendar of a locale (Gregorian for most) in a time zone, through ICU.
class IcuCalendar final : public Calendar {
public:
    // The user's own locale and time zone.
    IcuCalendar();
    // A fixed time zone (an Olson id such as "Europe/Berlin") and locale (such as "de_DE"); the locale
    // decides the first weekday.
    IcuCalendar(const std::string& timeZone, const std::string& locale);
    ~IcuCalendar() override;

    IcuCalendar(const IcuCalendar&) = delete;
    IcuCalendar& operator=(const IcuCalendar&) = delete;

    CalendarDay day(WallTime moment) const override;
    std::optional<WallTime> noon(std::int64_t year, std::int64_t month, std::int64_t day) const override;
    std::optional<WallInterval> week(WallTime moment) const override;

private:
    std::unique_ptr<icu::Calendar> working() const;

    std::unique_ptr<icu::Calendar> calendar_;
};

} // namespace brivola
