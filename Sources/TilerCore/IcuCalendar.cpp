/*
 * Answers calendar questions through one ICU calendar built in the constructor. Queries work on a
 * clone, so setting a time never alters the stored calendar. If ICU could not create it, the
 * pointer stays null and queries give an empty day or nothing. Months count from 1 for callers and
 * from 0 inside ICU.
 */
#include "TilerCore/IcuCalendar.h"

#include <cstdint>
#include <limits>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace brivola {
namespace {

// Rounds down, not towards zero: half a millisecond before the epoch becomes -1, not 0.
UDate toUDate(WallTime moment) {
    return static_cast<UDate>(
        std::chrono::floor<std::chrono::milliseconds>(moment.time_since_epoch()).count());
}

std::optional<WallTime> fromUDate(UDate date) {
    // ICU dates span about ±1.8e17 ms; system_clock ticks in nanoseconds span only about ±9.2e15 ms.
    constexpr double limit = 9.2e15;
    if (!(date > -limit && date < limit)) {
        return std::nullopt;
    }
    return WallTime(std::chrono::duration_cast<WallTime::duration>(
        std::chrono::milliseconds(static_cast<std::int64_t>(date))));
}

bool fitsField(std::int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

} // namespace

IcuCalendar::IcuCalendar() {
    UErrorCode status = U_ZERO_ERROR;
    calendar_.reset(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) {
        calendar_.reset();
    }
}

IcuCalendar::IcuCalendar(const std::string& timeZone, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    // An id ICU does not know gives a zone that behaves as GMT, not an error. createInstance takes
    // ownership of the zone, so it is not deleted here.
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone));
    calendar_.reset(icu::Calendar::createInstance(zone, icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status)) {
        calendar_.reset();
    }
}

// Defined here because unique_ptr needs the complete icu::Calendar to delete it, and the header
// only declares that class.
IcuCalendar::~IcuCalendar() = default;

std::unique_ptr<icu::Calendar> IcuCalendar::working() const {
    return calendar_ ? std::unique_ptr<icu::Calendar>(calendar_->clone()) : nullptr;
}

CalendarDay IcuCalendar::day(WallTime moment) const {
    auto cal = working();
    if (!cal) {
        return {};
    }
    // ICU calls do nothing once the status holds a failure, so one check at the end covers them
    // all.
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(moment), status);
    CalendarDay out;
    out.year = cal->get(UCAL_YEAR, status);
    out.month = cal->get(UCAL_MONTH, status) + 1;
    out.day = cal->get(UCAL_DATE, status);
    return U_FAILURE(status) ? CalendarDay{} : out;
}

std::optional<WallTime> IcuCalendar::noon(std::int64_t year, std::int64_t month, std::int64_t day) const {
    auto cal = working();
    if (!cal || !fitsField(year) || !fitsField(month - 1) || !fitsField(day)) {
        return std::nullopt;
    }
    // Drops the clone's own time; the call below sets no milliseconds, so they would otherwise
    // leak into the result.
    cal->clear();
    cal->set(static_cast<int32_t>(year), static_cast<int32_t>(month - 1), static_cast<int32_t>(day), 12, 0,
             0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = cal->getTime(status);
    return U_FAILURE(status) ? std::nullopt : fromUDate(date);
}

std::optional<WallInterval> IcuCalendar::week(WallTime moment) const {
    auto cal = working();
    if (!cal) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(moment), status);
    const int32_t weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    const int32_t first = cal->getFirstDayOfWeek(status);
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    // Steps back to the first weekday. With Monday first (2), a Sunday (1) goes back (1 - 2 + 7) %
    // 7 = 6 days and a Monday 0.
    cal->add(UCAL_DATE, -((weekday - first + 7) % 7), status);
    const UDate start = cal->getTime(status);
    // Adds calendar days, not 168 hours, so the end stays at midnight in a week when the clocks
    // change.
    cal->add(UCAL_DATE, 7, status);
    const UDate end = cal->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto from = fromUDate(start);
    const auto to = fromUDate(end);
    if (!from || !to) {
        return std::nullopt;
    }
    return WallInterval{*from, *to};
}

} // namespace brivola
