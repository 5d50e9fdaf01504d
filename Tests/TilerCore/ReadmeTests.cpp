// The README teaches the first shortcuts: its keys must be the ones a fresh install answers, written as
// the shortcut list and the settings show them.
#include "TilerCore/CheatSheet.h"
#include "TilerCore/Key.h"
#include "TilerCore/TilerSettings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brivola {
namespace {

// BRIVOLA_README is the path, set by the build. A file that can't be opened gives an empty string
// instead of an error, so a caller has to check for that.
std::string readme() {
    std::ifstream file(BRIVOLA_README);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The texts between backticks, in order.
std::vector<std::string> codeSpans(const std::string& text) {
    std::vector<std::string> spans;
    // Backticks are taken in pairs, and the search resumes after the closing one, so that it is
    // not mistaken for the next opening: "`a` b `c`" gives a and c, not b.
    for (std::size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
        const std::size_t close = text.find('`', open + 1);
        // A last backtick without a partner ends the search and yields no span.
        if (close == std::string::npos) {
            break;
        }
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return spans;
}

// The texts between double quotes, in order.
std::vector<std::string> quoted(const std::string& text) {
    std::vector<std::string> texts;
    for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open)) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) {
            break;
        }
        texts.push_back(text.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return texts;
}

// Looks for a modifier followed by a plus anywhere in the text. A key written without a modifier
// goes unnoticed.
bool namesKeys(const std::string& text) {
    for (const char* modifier : {"Ctrl+", "Alt+", "Shift+", "Super+"}) {
        if (text.find(modifier) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Each backtick flips between inside and outside. After one without a partner, the rest of the
// text counts as inside and is dropped.
std::string withoutCodeSpans(const std::string& text) {
    std::string rest;
    bool inside = false;
    for (const char c : text) {
        if (c == '`') {
            inside = !inside;
        } else if (!inside) {
            rest += c;
        }
    }
    return rest;
}

// The row must not be empty, as substr(1) would throw; the caller has already checked for the
// leading bar. "| a | b |" gives " a " and " b ": spaces stay, and the closing bar adds no empty
// cell.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> result;
    std::stringstream parts(row.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) {
        result.push_back(cell);
    }
    return result;
}

// What the README is compared with: actions looked up by the label of their default keys and by
// their title, and the prefix as text.
struct Defaults {
    std::map<std::string, TilerAction> byLabel;
    std::map<std::string, TilerAction> byTitle;
    std::string prefix;
};

// Reads a freshly made TilerSettings, so no saved settings play a part. An action without a
// default combo gets a title but no label.
Defaults defaults() {
    const ShortcutMap map = TilerSettings().shortcuts;
    Defaults found;
    for (const TilerAction action : allTilerActions()) {
        found.byTitle.emplace(title(action), action);
        if (const auto combo = map.combo(action)) {
            found.byLabel.emplace(CheatSheet::label(*combo), action);
        }
    }
    auto parts = CheatSheet::parts(KeyCombo{Key::a, map.prefix});
    parts.pop_back();
    for (const auto& part : parts) {
        found.prefix += (found.prefix.empty() ? "" : "+") + part;
    }
    return found;
}

TEST(Readme, EveryKeyItNamesIsTheProgramsDefaultAsTheShortcutListWritesIt) {
    const std::string text = readme();
    ASSERT_FALSE(text.empty()) << BRIVOLA_README;
    const Defaults known = defaults();
    int keys = 0;
    for (const std::string& span : codeSpans(text)) {
        if (!namesKeys(span)) {
            continue;
        }
        ++keys;
        EXPECT_TRUE(span == known.prefix || known.byLabel.contains(span))
            << "`" << span << "` is neither the prefix " << known.prefix << " nor any default shortcut";
    }
    // Without a minimum, a README whose spans name no keys would pass the loop without one check.
    EXPECT_GE(keys, 10);
    // Keys outside backticks would escape the check above.
    EXPECT_FALSE(namesKeys(withoutCodeSpans(text))) << "the README names keys outside backticks";
}

// Reads the table rows whose first cell names keys; other rows, such as headings and separators,
// are passed over. The backticked keys of the first cell go with the quoted titles of the second
// by position.
TEST(Readme, ShortcutRowsPairEachKeyWithTheActionTheShortcutListNames) {
    const Defaults known = defaults();
    std::set<TilerAction> taught;
    std::stringstream lines(readme());
    for (std::string row; std::getline(lines, row);) {
        if (row.empty() || row.front() != '|') {
            continue;
        }
        const auto columns = cells(row);
        if (columns.size() < 2 || !namesKeys(columns[0])) {
            continue;
        }
        SCOPED_TRACE(row);
        const auto keys = codeSpans(columns[0]);
        const auto titles = quoted(columns[1]);
        // The loop below uses one index for both lists, so unequal lengths must end the test here.
        ASSERT_EQ(keys.size(), titles.size()) << "each key needs the action's title, in the same order";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto action = known.byTitle.find(titles[i]);
            // Fatal, like the check on keyed, because both iterators are dereferenced below.
            ASSERT_NE(action, known.byTitle.end()) << "\"" << titles[i] << "\" is no action's title";
            const auto keyed = known.byLabel.find(keys[i]);
            ASSERT_NE(keyed, known.byLabel.end()) << "`" << keys[i] << "` is no default shortcut";
            EXPECT_EQ(keyed->second, action->second) << "`" << keys[i] << "` is not \"" << titles[i] << "\"";
            // Collects the actions across all rows, for the check after the loop.
            taught.insert(action->second);
        }
    }
    // The ones a newcomer needs first; the cheat sheet lists the rest.
    for (const TilerAction first :
         {TilerAction::cheatSheet, TilerAction::layoutGrid, TilerAction::layoutColumns,
          TilerAction::layoutRows, TilerAction::layoutSide, TilerAction::count1, TilerAction::count5,
          TilerAction::swapLeft, TilerAction::swapRight, TilerAction::swapUp, TilerAction::swapDown,
          TilerAction::toggleFocus, TilerAction::retile}) {
        EXPECT_TRUE(taught.contains(first)) << toString(first) << " has no row in the README's shortcuts";
    }
}

} // namespace
} // namespace brivola
