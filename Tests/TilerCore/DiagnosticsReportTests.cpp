/*
 * Checks the plain-text problem report: its sections and their order, the scrubbing of personal
 * data, the cutting of long lines and the summary of the settings. `bareFacts` gives the smallest
 * usable input, and the tests add to it what they need. `text` is compared with whole expected
 * reports, while `clean` and `settingsLines` are also called directly for their edge cases.
 */
#include "TilerCore/DiagnosticsReport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace brivola {
namespace {

using namespace std::chrono;

DiagnosticsFacts bareFacts() {
    DiagnosticsFacts facts;
    facts.appVersion = "1.4";
    facts.build = "88";
    facts.bundleID = "app.brivola";
    facts.system = "Debian GNU/Linux 12 (bookworm), Linux 6.1.0";
    facts.model = "Dell Inc. XPS 13 9310";
    // The 20 ms must not appear: the report prints whole seconds, "04:50:00Z".
    facts.generatedAt = sys_days{2026y / December / 26} + 4h + 50min + 20ms;
    return facts;
}

// Splits at line breaks and drops them; an empty line stays as an empty string, which the tests
// rely on when they count lines or look for the end of a section.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Two lines of text with no line break at the end; both whole-report tests append it to what they
// expect.
const char* const closing =
    "Not included: window titles, documents, file names, your name or email, anything "
    "inside a window.\n"
    "Apps appear only where Brivola learned a smallest size for them (by identifier, for "
    "example Gnome-terminal) or told you one can't get smaller (by name).";

TEST(DiagnosticsReport, BareFactsGiveTheShortReport) {
    // Without facts the screens, settings and notes sections disappear with their headings, while
    // the log section stays and says "(nothing)".
    const std::string expected =
        std::string("Brivola problem report\n"
                    "Made 2026-12-26T04:50:00Z\n"
                    "\n"
                    "App: Brivola 1.4 (build 88)\n"
                    "Identifier: app.brivola\n"
                    "Computer: Dell Inc. XPS 13 9310, Debian GNU/Linux 12 (bookworm), Linux 6.1.0\n"
                    "Window access: the desktop cannot be reached\n"
                    "\n"
                    "Recent log (last hour)\n"
                    "  (nothing)\n"
                    "\n") +
        closing;
    EXPECT_EQ(DiagnosticsReport::text(bareFacts()), expected);
    // Eleven lines up to the last blank one, plus the two closing lines.
    EXPECT_EQ(linesOf(expected).size(), 13u);
}

TEST(DiagnosticsReport, EverySectionInOrder) {
    DiagnosticsFacts facts = bareFacts();
    facts.channel = "beta";
    facts.accessibilityGranted = true;
    facts.hotkeyFailures = 2;
    facts.screens = {"Screen 1: 1440\u00d7875 usable, grid, 3 windows"};
    facts.settings = {"Last quit: none recorded", "Tiling on, gap 8, same on every screen: false"};
    facts.fitNotes = {"Editor needs more room"};
    // The address in the first line must come out as "[email]", which shows that `text` scrubs log
    // lines itself.
    facts.logLines = {"10:00:01 [pass] mail jo@example.com", "10:00:02 [pass] done"};
    const std::string expected =
        std::string("Brivola problem report\n"
                    "Made 2026-12-26T04:50:00Z\n"
                    "\n"
                    "App: Brivola 1.4 (build 88), beta channel\n"
                    "Identifier: app.brivola\n"
                    "Computer: Dell Inc. XPS 13 9310, Debian GNU/Linux 12 (bookworm), Linux 6.1.0\n"
                    "Window access: no permission is needed to move windows\n"
                    "Shortcuts that could not be registered: 2\n"
                    "\n"
                    "Screens\n"
                    "  Screen 1: 1440\u00d7875 usable, grid, 3 windows\n"
                    "\n"
                    "Settings\n"
                    "  Last quit: none recorded\n"
                    "  Tiling on, gap 8, same on every screen: false\n"
                    "\n"
                    "Notes shown to the person\n"
                    "  Editor needs more room\n"
                    "\n"
                    "Recent log (last hour)\n"
                    "  10:00:01 [pass] mail [email]\n"
                    "  10:00:02 [pass] done\n"
                    "\n") +
        closing;
    EXPECT_EQ(DiagnosticsReport::text(facts), expected);
}

TEST(DiagnosticsReport, KeepsOnlyTheLastLogLinesInOrder) {
    DiagnosticsFacts facts = bareFacts();
    for (int i = 0; i < 200; ++i) {
        facts.logLines.push_back("line " + std::to_string(i));
    }
    const auto lines = linesOf(DiagnosticsReport::text(facts));
    const auto first = std::find(lines.begin(), lines.end(), "Recent log (last hour)") + 1;
    // Of 200 lines the last 150 are kept, so the first one shown is number 200 - 150 = 50 and the
    // last is 199.
    ASSERT_EQ(*first, "  line 50");
    EXPECT_EQ(*(first + 149), "  line 199");
    // The blank line that closes the section follows directly, so nothing comes after the 150th
    // line.
    EXPECT_EQ(*(first + 150), "");
}

TEST(DiagnosticsReport, CleanScrubsUserFoldersAndAddresses) {
    struct Case {
        std::string line;
        std::string home;
        std::string cleaned;
    };
    const Case cases[] = {
        {"open /Users/alice/Library/x", "", "open /Users/[user]/Library/x"},
        {"/Users/Jos\u00e9 and /Users/bob", "", "/Users/[user] and /Users/[user]"},
        {"/Users/bob\u00a0next", "", "/Users/[user]\u00a0next"},
        {"/Users/ and /Users//x", "", "/Users/ and /Users//x"},
        {"read /home/dana/.config/Brivola", "", "read /home/[user]/.config/Brivola"},
        {"at /srv/carol/x and /srv/carol", "/srv/carol", "at /srv/[user]/x and /srv/[user]"},
        {"/srv/carolyn stays", "/srv/carol/", "/srv/carolyn stays"},
        {"from a.b+c%d@mail.example.co.uk, ok", "", "from [email], ok"},
        {"x@y, user@host.c1, @example.com", "", "x@y, user@host.c1, @example.com"},
        {"a@b.cd.e", "", "[email].e"},
        {"two: a@b.io;c@d.org", "", "two: [email];[email]"},
        {"bad \xff byte", "", "bad \uFFFD byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(DiagnosticsReport::clean(c.line, c.home), c.cleaned);
    }
}

TEST(DiagnosticsReport, CleanCutsLongLinesByCharacters) {
    // Exactly 300 characters pass unchanged; the ellipsis is added only when something is cut, and
    // comes on top of the 300.
    EXPECT_EQ(DiagnosticsReport::clean(std::string(300, 'a')), std::string(300, 'a'));
    EXPECT_EQ(DiagnosticsReport::clean(std::string(350, 'a')), std::string(300, 'a') + "\u2026");
    std::string accented;
    for (int i = 0; i < 301; ++i) {
        // A letter and a combining accent: two code points and three bytes, but one character to
        // the reader. The cut therefore keeps 300 * 3 = 900 bytes and never parts a letter from
        // its accent.
        accented += "e\u0301";
    }
    EXPECT_EQ(DiagnosticsReport::clean(accented), accented.substr(0, 300 * 3) + "\u2026");

    // A very long line is handled without deep recursion.
    std::string huge = std::string(200000, 'a') + "@" + std::string(200000, 'b');
    // No dot follows the "@", so this is not an address and the text is simply cut.
    EXPECT_EQ(DiagnosticsReport::clean(huge), std::string(300, 'a') + "\u2026");
}

TEST(DiagnosticsReport, SummarisesTheSettingsAndEachScreen) {
    TilerSettings settings;
    // Shown as 8: the gap is cut to its whole part, not rounded.
    settings.gap = 8.9;
    settings.newWindow = TileBoard::NewWindow::mainTile;
    settings.policy.excludedApps = {"a", "b", "c"};
    settings.policy.rules = {{"d", std::nullopt}};
    settings.quickChip = false;
    settings.dimOthers = true;
    settings.appearance = AppearanceChoice::system;
    // The 0.7 alone is enough for "dragged sizes", although the list of sizes is absent. Two
    // thirds is shown as 66%, again cut and not rounded.
    settings.memory.perScreen["left"] =
        ScreenPrefs(LayoutStyle::side, 2, MainShare::twoThirds, std::nullopt, 0.7);
    settings.memory.perScreen["right"] = ScreenPrefs(LayoutStyle::columns, 4, MainShare::sixty);
    const std::vector<std::string> expected = {
        "Tiling on, gap 8, same on every screen: false",
        "New window: mainTile; when full: stack",
        "Apps left alone: 3; float rules: 1",
        "Hover bar: false; stack chips: true; quick chip: false; activate on hover: false; dim: true",
        "Appearance: system",
        "Screen 1 setting: side, 2 windows, main 66%, dragged sizes",
        "Screen 2 setting: grid, 3 windows, main 50%",
        "Screen 3 setting: columns, 4 windows, main 60%",
    };
    // Screens are numbered by their place in the list and their identifiers are not printed.
    // "unknown" has no entry of its own, so it shows the default grid, 3 windows and 50%.
    EXPECT_EQ(DiagnosticsReport::settingsLines(settings, {"left", "unknown", "right"}), expected);

    settings.isEnabled = false;
    settings.whenFull = TileBoard::WhenFull::floating;
    settings.sameOnEveryScreen = true;
    // -4.7 becomes -4, so the cut goes towards zero. 1e20 and NaN fit no 64-bit integer, so the
    // gap must be printed without converting it to one.
    for (const auto& [gap, shown] : std::vector<std::pair<double, std::string>>{
             {-4.7, "-4"}, {1e20, "100000000000000000000"}, {std::nan(""), "nan"}}) {
        settings.gap = gap;
        const auto lines = DiagnosticsReport::settingsLines(settings, {});
        // With no screens, just the five general lines remain; the assertion guards the two index
        // reads below.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "Tiling off, gap " + shown + ", same on every screen: true");
        EXPECT_EQ(lines[1], "New window: mainTile; when full: float");
    }
}

} // namespace
} // namespace brivola
