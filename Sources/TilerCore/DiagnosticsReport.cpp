/*
 * Builds the problem report as a list of lines that are joined at the end. Log lines pass through
 * clean, which repairs the encoding, replaces home folders and e-mail addresses with placeholders
 * and then cuts the length, in that order. settingsLines is not called by text, which prints
 * whatever settings lines the facts already hold.
 */
#include "TilerCore/DiagnosticsReport.h"

#include "TilerCore/Text.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

namespace brivola::DiagnosticsReport {
namespace {

// Formats the moment in UTC, to the whole second.
std::string internetDateTime(WallTime moment) {
    using namespace std::chrono;
    // Both floors round toward the past, so the time of day is never negative: a second and a half
    // before the epoch gives 23:59:58 of the day before, where truncation would give a negative
    // time.
    const auto secondsSinceEpoch = floor<seconds>(moment);
    const auto dayStart = floor<days>(secondsSinceEpoch);
    const year_month_day date{dayStart};
    const hh_mm_ss time{secondsSinceEpoch - dayStart};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return buffer;
}

// The code point at `i` of well-formed UTF-8, moving `i` past it.
UChar32 nextCodePoint(std::string_view s, std::size_t& i) {
    UChar32 c;
    auto index = static_cast<int32_t>(i);
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), index, static_cast<int32_t>(s.size()), c);
    i = static_cast<std::size_t>(index);
    return c;
}

// Replaces each `folder` followed by a name (anything up to a slash or white space) by `folder` + "[user]".
std::string scrubFolderNames(std::string_view line, std::string_view folder) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t at = line.find(folder, i);
        if (at == std::string_view::npos) {
            break;
        }
        std::size_t end = at + folder.size();
        while (end < line.size()) {
            std::size_t next = end;
            const UChar32 c = nextCodePoint(line, next);
            if (c == '/' || u_isUWhiteSpace(c)) {
                break;
            }
            end = next;
        }
        // An empty name, as in "/home//x" or a line ending in the folder, has nothing to replace.
        // Copying one byte and searching again from the next keeps the loop moving without
        // skipping a later match.
        if (end == at + folder.size()) {
            out.append(line.substr(i, at + 1 - i));
            i = at + 1;
            continue;
        }
        out.append(line.substr(i, at - i)).append(folder).append("[user]");
        i = end;
    }
    out.append(line.substr(i));
    return out;
}

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Replaces the last folder of the user's home wherever the whole home path appears.
std::string scrubHome(std::string_view line, std::string_view home) {
    // Trailing slashes would leave the last folder empty, so "/srv/kit/" becomes "/srv/kit" first.
    while (home.size() > 1 && home.back() == '/') {
        home.remove_suffix(1);
    }
    const std::size_t slash = home.rfind('/');
    // Without a named last folder (an empty home, "/" or a text with no slash) there is nothing to
    // replace, and an empty search text would match everywhere.
    if (home.size() < 2 || slash == std::string_view::npos || slash + 1 == home.size()) {
        return std::string(line);
    }
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t at = line.find(home, i);
        if (at == std::string_view::npos) {
            break;
        }
        const std::size_t end = at + home.size();
        // The match must end where the folder name ends: with the home "/srv/kit", the path
        // "/srv/kitten" is another folder and is copied unchanged.
        if (end < line.size() && isNameCharacter(line[end])) {
            out.append(line.substr(i, end - i));
            i = end;
            continue;
        }
        // Keeps the path up to and including the last slash, so "/srv/kit/a" becomes
        // "/srv/[user]/a".
        out.append(line.substr(i, at - i)).append(home.substr(0, slash + 1)).append("[user]");
        i = end;
    }
    out.append(line.substr(i));
    return out;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDomainCharacter(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
bool isLocalCharacter(char c) {
    return isDomainCharacter(c) || c == '_' || c == '%' || c == '+';
}

// The end of an address domain starting at `from`: the longest stretch of domain characters that ends in a
// dot and at least two letters, as a greedy pattern with backtracking finds it; npos when there is none.
std::size_t domainEnd(std::string_view s, std::size_t from) {
    std::size_t run = from;
    while (run < s.size() && isDomainCharacter(s[run])) {
        ++run;
    }
    // Walks back from the end of the run to find the last dot that qualifies. The bound leaves at
    // least one character before the dot. For "a.bcd." the final dot has no letters after it, so
    // the first one is taken and the end falls right after the "d".
    for (std::size_t dot = run; dot-- > from + 1;) {
        if (s[dot] == '.' && dot + 2 < run && isLetter(s[dot + 1]) && isLetter(s[dot + 2])) {
            std::size_t end = dot + 1;
            while (end < s.size() && isLetter(s[end])) {
                ++end;
            }
            return end;
        }
    }
    return std::string_view::npos;
}

// Finds each run of local characters followed by an at sign and a valid domain, and replaces the
// whole of it. `copied` marks how far the input has been written out, so text that turns out not
// to be an address needs no handling: it goes out with the next append.
std::string scrubEmails(std::string_view line) {
    std::string out;
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!isLocalCharacter(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && isLocalCharacter(line[i])) {
            ++i;
        }
        if (i < line.size() && line[i] == '@') {
            const std::size_t end = domainEnd(line, i + 1);
            if (end != std::string_view::npos) {
                out.append(line.substr(copied, start - copied)).append("[email]");
                // Both move past the address, so that none of it is written later and the search
                // resumes behind it.
                copied = i = end;
                continue;
            }
        }
    }
    out.append(line.substr(copied));
    return out;
}

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

// The whole points of the gap; the file does not bound it, so it may be too large or not a number at all.
std::string wholePoints(double gap) {
    if (std::isnan(gap)) {
        return "nan";
    }
    if (std::isinf(gap)) {
        return gap > 0 ? "inf" : "-inf";
    }
    // Cuts toward zero, so 8.9 reads "8" and -0.5 reads "0".
    const double whole = std::trunc(gap);
    // The limits lie just inside the range of a 64-bit integer; converting a double beyond that
    // range is undefined, so larger values are printed from the double itself.
    if (whole >= -9.2e18 && whole <= 9.2e18) {
        return std::to_string(static_cast<std::int64_t>(whole));
    }
    // The largest double has 309 digits before the point, so this holds any finite value with its
    // sign.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    return buffer;
}

int percent(MainShare share) {
    switch (share) {
    case MainShare::half:
        return 50;
    case MainShare::sixty:
        return 60;
    case MainShare::twoThirds:
        // Two thirds is cut to 66, not rounded to 67.
        return 66;
    }
    return 50;
}

} // namespace

std::vector<std::string> settingsLines(const TilerSettings& settings,
                                       const std::vector<std::string>& screenKeys) {
    std::vector<std::string> lines;
    lines.push_back(std::string("Tiling ") + (settings.isEnabled ? "on" : "off") + ", gap " +
                    wholePoints(settings.gap) +
                    ", same on every screen: " + yesNo(settings.sameOnEveryScreen));
    lines.push_back(
        std::string("New window: ") +
        (settings.newWindow == TileBoard::NewWindow::mainTile ? "mainTile" : "nextFreeTile") +
        "; when full: " + (settings.whenFull == TileBoard::WhenFull::floating ? "float" : "stack"));
    lines.push_back("Apps left alone: " + std::to_string(settings.policy.excludedApps.size()) +
                    "; float rules: " + std::to_string(settings.policy.rules.size()));
    lines.push_back(
        std::string("Hover bar: ") + yesNo(settings.hoverBar) +
        "; stack chips: " + yesNo(settings.stackChips) + "; quick chip: " + yesNo(settings.quickChip) +
        "; activate on hover: " + yesNo(settings.activateOnHover) + "; dim: " + yesNo(settings.dimOthers));
    lines.push_back("Appearance: " + std::string(toString(settings.appearance)));
    // Screens are told by their number from 1; their keys are used only to look up the preferences
    // and do not appear in the text.
    for (std::size_t i = 0; i < screenKeys.size(); ++i) {
        const ScreenPrefs prefs = settings.memory.prefs(screenKeys[i]);
        std::string line =
            "Screen " + std::to_string(i + 1) + " setting: " + std::string(toString(prefs.style)) + ", " +
            std::to_string(prefs.count) + " windows, main " + std::to_string(percent(prefs.mainShare)) + "%";
        if (prefs.weights || prefs.mainSplit) {
            line += ", dragged sizes";
        }
        lines.push_back(line);
    }
    return lines;
}

std::string clean(std::string_view line, std::string_view home) {
    // Comes first because scrubFolderNames steps through code points and needs well-formed UTF-8.
    // The home is repaired the same way below, so that both texts still match.
    std::string s = text::validUtf8(line);
    if (!home.empty()) {
        // Has to run before the general folders. With the home "/home/lab/kit", replacing "lab"
        // first would keep the whole path from being found and leave "kit" in the line.
        s = scrubHome(s, text::validUtf8(home));
    }
    s = scrubFolderNames(s, "/Users/");
    s = scrubFolderNames(s, "/home/");
    s = scrubEmails(s);
    // Cutting comes last, since a cut through a path or an address could hide it from the steps
    // above. The ellipsis is added on top of the limit.
    if (text::characterCount(s) > maxLineLength) {
        s = text::firstCharacters(s, maxLineLength) + "\u2026";
    }
    return s;
}

std::string text(const DiagnosticsFacts& facts) {
    std::vector<std::string> lines{"Brivola problem report", "Made " + internetDateTime(facts.generatedAt),
                                   ""};
    std::string app = "App: Brivola " + facts.appVersion + " (build " + facts.build + ")";
    if (facts.channel) {
        app += ", " + *facts.channel + " channel";
    }
    lines.push_back(app);
    lines.push_back("Identifier: " + facts.bundleID);
    lines.push_back("Computer: " + facts.model + ", " + facts.system);
    // Here the desktop grants no such permission: the only thing that can stand in the way is the desktop
    // itself being out of reach.
    lines.push_back(std::string("Window access: ") + (facts.accessibilityGranted
                                                          ? "no permission is needed to move windows"
                                                          : "the desktop cannot be reached"));
    if (facts.hotkeyFailures > 0) {
        lines.push_back("Shortcuts that could not be registered: " + std::to_string(facts.hotkeyFailures));
    }
    // An empty section leaves out its title and blank line too; the log below always has its
    // heading, with "(nothing)" under it when empty.
    const auto section = [&lines](const char* title, const std::vector<std::string>& entries) {
        if (entries.empty()) {
            return;
        }
        lines.push_back("");
        lines.push_back(title);
        for (const auto& entry : entries) {
            lines.push_back("  " + entry);
        }
    };
    section("Screens", facts.screens);
    section("Settings", facts.settings);
    section("Notes shown to the person", facts.fitNotes);
    lines.push_back("");
    lines.push_back("Recent log (last hour)");
    const auto& log = facts.logLines;
    // Keeps the newest lines, as the log is oldest first: of 200 lines, the first 50 are skipped.
    // The comparison keeps the unsigned subtraction from wrapping on a short log.
    const std::size_t first = log.size() > maxLogLines ? log.size() - maxLogLines : 0;
    for (std::size_t i = first; i < log.size(); ++i) {
        lines.push_back("  " + clean(log[i], facts.homeFolder));
    }
    if (log.empty()) {
        lines.push_back("  (nothing)");
    }
    lines.push_back("");
    lines.push_back(
        "Not included: window titles, documents, file names, your name or email, anything inside a window.");
    lines.push_back(
        "Apps appear only where Brivola learned a smallest size for them (by identifier, for example "
        "Gnome-terminal) or told you one can't get smaller (by name).");

    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        out += lines[i];
    }
    return out;
}

} // namespace brivola::DiagnosticsReport
