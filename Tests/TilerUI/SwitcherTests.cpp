/*
 * Tests the window switcher in two layers. The controller runs on a simulated desktop whose
 * screens, pointer, held modifier keys and clock the tests set themselves; they open it with
 * begin, change keys or pointer or let time pass, and read the outcome from its state and from a
 * list that the commit callback fills with window ids. The view is built straight from a model,
 * without a controller, and judged by the texts, sizes and positions of its labels.
 */
#include "Platform/InputState.h"
#include "Platform/Sim/SimDesktop.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Notices/SwitcherController.h"
#include "TilerUI/Notices/SwitcherView.h"
#include "Widgets.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace brivola {
namespace {

using namespace std::chrono_literals;

TEST(SwitcherController, ClosesWhenAPrefixKeyIsLetGoOrAfterTwelveSeconds) {
    const std::uint32_t controlOption = modifierFlag::control | modifierFlag::option;
    EXPECT_EQ(SwitcherController::holdingFlags(Modifiers{Modifiers::control, Modifiers::option}),
              controlOption);
    EXPECT_EQ(SwitcherController::holdingFlags(Modifiers{Modifiers::command, Modifiers::shift}),
              modifierFlag::command | modifierFlag::shift);
    // `holding` is the set of keys the switcher was opened with, `held` the set that is down now,
    // and `open` the time it has been up.
    struct Case {
        std::uint32_t held;
        std::uint32_t holding;
        Duration open;
        bool finishes;
    };
    // Every key of `holding` must still be in `held`: control, option and shift against control
    // and option stays open, control alone closes. The time limit itself still counts as open, so
    // 12 s stays and 12 s + 1 ms closes. With `holding` 0 no key can be let go of, and only time
    // ends it.
    for (const Case c :
         {Case{controlOption, controlOption, 1s, false},
          Case{controlOption | modifierFlag::shift, controlOption, 1s, false},
          Case{modifierFlag::control, controlOption, 1s, true}, Case{0, controlOption, 0s, true},
          Case{controlOption, controlOption, 12s, false}, Case{controlOption, controlOption, 12s + 1ms, true},
          Case{0, 0, 11s, false}, Case{0, 0, 13s, true}}) {
        EXPECT_EQ(SwitcherController::shouldFinish(c.held, c.holding, c.open), c.finishes)
            << c.held << " " << c.holding << " " << toSeconds(c.open);
    }
}

struct SwitcherTest : testing::Test {
    SwitcherTest() {
        // Two screens side by side; usable areas 1000 x 760 from y 40.
        desk.addScreen({.frame = {0, 0, 1000, 800}, .visibleFrame = {0, 0, 1000, 760}});
        desk.addScreen({.frame = {1000, 0, 1000, 800}, .visibleFrame = {1000, 0, 1000, 760}});
        desk.movePointer({500, 400});
        // The prefix is down before begin, or the first look at the keys would count it as let go.
        desk.setModifiers(modifierFlag::control | modifierFlag::option);
    }

    // `selection` is an index into the items, not a window id: index 0 is window 1, index 2 is
    // window 3. It is passed on unchecked, so a test can ask for one past the end.
    SwitcherModel model(std::int64_t selection, bool twoScreens = false) const {
        SwitcherModel m;
        m.items = {{1, "A", "Notes", "Todo", false},
                   {2, "A", "Mail", "", true},
                   {3, twoScreens ? "B" : "A", "Terminal", "zsh", false}};
        m.selection = selection;
        return m;
    }

    // Only screen key "A" has a name here; any other gets an empty one.
    void begin(const SwitcherModel& m) {
        switcher.begin(
            m, Modifiers{Modifiers::control, Modifiers::option}, AppearanceChoice::dark,
            [](const std::string& key) { return key == "A" ? std::string("Screen 1") : std::string(); },
            [this](WindowId id) { committed.push_back(id); });
    }

    // The switcher is built from the desktop's platform, so `desk` must be declared first; it is
    // then also destroyed last.
    SimDesktop desk;
    SwitcherController switcher{desk.platform()};
    std::vector<WindowId> committed;
};

TEST_F(SwitcherTest, LettingGoOfThePrefixBringsTheSelectedWindowForward) {
    begin(model(1));
    ASSERT_TRUE(switcher.isShowing());
    ASSERT_NE(switcher.panel(), nullptr);
    EXPECT_TRUE(switcher.panel()->isVisible());
    const QRect frame = switcher.panel()->geometry();
    EXPECT_EQ(frame.width(), 560);
    // QRect's centre is halfway between the first and last pixel, rounded down: 560 wide about x
    // 500 covers 220 to 779, which gives 499.
    EXPECT_EQ(frame.center().x(), 499);
    // The simulated screens count y upwards and Qt counts it downwards, so the 40 left out of the
    // visible frame lie at the top and the middle is at 420.
    EXPECT_NEAR(frame.center().y(), 40 + 380, 1);

    begin(model(0));
    EXPECT_EQ(switcher.model()->selection, 1) << "a second opening is ignored";
    // Among three items the selection goes from 1 to 2 and then round to 0.
    switcher.advance(true);
    switcher.advance(true);
    EXPECT_EQ(switcher.model()->selection, 0) << "wraps round";

    desk.setModifiers(modifierFlag::control | modifierFlag::option | modifierFlag::command);
    desk.advance(200ms);
    EXPECT_TRUE(committed.empty()) << "an extra modifier does not matter";
    // Option stays down: one missing key of the prefix is enough. Time has to pass before the
    // controller notices.
    desk.setModifiers(modifierFlag::option);
    desk.advance(40ms);
    EXPECT_FALSE(switcher.isShowing());
    EXPECT_EQ(switcher.panel(), nullptr);
    EXPECT_EQ(committed, std::vector<WindowId>{1});
    // Once closed, a further press neither reopens the switcher nor fails.
    switcher.advance(true);
    EXPECT_FALSE(switcher.isShowing());
}

TEST_F(SwitcherTest, HoldingTooLongCommitsAndAnOutOfRangeSelectionCommitsNothing) {
    begin(model(2));
    // Exactly 12 s is still within the limit; the next 40 ms pass it, with both keys still held.
    desk.advance(12s);
    EXPECT_TRUE(switcher.isShowing());
    desk.advance(40ms);
    EXPECT_EQ(committed, std::vector<WindowId>{3});

    // Index 7 lies beyond the three items: the switcher closes, and the list keeps only the 3 from
    // before.
    begin(model(7));
    desk.setModifiers(0);
    desk.advance(40ms);
    EXPECT_FALSE(switcher.isShowing());
    EXPECT_EQ(committed, std::vector<WindowId>{3});

    desk.setModifiers(modifierFlag::control | modifierFlag::option);
    // Index 0 is a valid choice, so it is the cancel alone that keeps window 1 from being
    // committed.
    begin(model(0));
    switcher.cancel();
    EXPECT_FALSE(switcher.isShowing());
    EXPECT_EQ(committed, std::vector<WindowId>{3});
}

TEST_F(SwitcherTest, EachPressRecentresOnThePointersScreen) {
    begin(model(0));
    EXPECT_LT(switcher.panel()->geometry().center().x(), 1000);
    desk.movePointer({1500, 400});
    // Going back from index 0 wraps to the last item, 2. The press also moves the panel to the
    // second screen, whose middle is x 1500.
    switcher.advance(false);
    EXPECT_EQ(switcher.model()->selection, 2);
    EXPECT_EQ(switcher.panel()->geometry().center().x(), 1499);
}

// Takes each label's full text, not the shortened one on show, in the order `descendants` yields,
// which the comparisons below rely on.
QStringList texts(const QWidget& view) {
    QStringList result;
    for (const LookLabel* label : descendants<LookLabel>(view)) {
        result << label->text();
    }
    return result;
}

TEST(SwitcherView, HeadersOnlyForSeveralScreensAndPlaceholderTexts) {
    SwitcherModel m;
    m.items = {{1, "A", "Notes", "Todo", false}, {2, "A", "Mail", "", true}};
    const SwitcherView::ScreenName name = [](const std::string& key) { return key == "A" ? "Screen 1" : ""; };
    SwitcherView one(m, name);
    EXPECT_EQ(texts(one), (QStringList{"Notes", "Todo", "Mail", "No title", "Minimised"}));
    const int oneHeight = one.height();

    m.items.push_back({3, "B", "Terminal", "zsh", false});
    SwitcherView two(m, name);
    // Each screen's header comes before its own windows, so the empty string stands between
    // "Minimised" and "Terminal".
    EXPECT_EQ(texts(two), (QStringList{"Screen 1", "Notes", "Todo", "Mail", "No title", "Minimised", "",
                                       "Terminal", "zsh"}))
        << "an empty name still gets its header line";
    EXPECT_GT(two.height(), oneHeight + 34 + 14);
    EXPECT_EQ(two.width(), 560);
}

TEST(SwitcherView, ALongNameAndALongTitleEndWithAnEllipsisOnOneLine) {
    const QString longName = "An Application Whose Name Runs On And On Far Longer Than Any Row Could Hold";
    const QString longTitle = "A window title that goes on well past the edge of the card, and on, and on";
    SwitcherModel m;
    m.items = {{1, "A", longName.toStdString(), "Quarterly report", false},
               {2, "A", "Mail", longTitle.toStdString(), true}};
    m.selection = 0;
    // No name function is needed, as both items are on "A" and a single screen gets no header.
    SwitcherView view(m, {});
    view.show();
    QApplication::processEvents();
    // Keyed by the full text, so a shortened label is still found. `at` throws when a label is
    // missing, which fails the test.
    std::map<QString, const LookLabel*> labels;
    for (const LookLabel* label : descendants<LookLabel>(view)) {
        labels[label->text()] = label;
    }
    const auto box = [&view](const LookLabel* label) {
        return QRect(label->mapTo(&view, QPoint(0, 0)), label->size());
    };
    // Within the card's padding and the rows' own, the last row included.
    const QRect inside = view.rect().adjusted(16 + 12, 16, -16 - 12, -16);
    // Hidden labels may lie anywhere; only visible ones must keep inside.
    for (const auto& [text, label] : labels) {
        EXPECT_TRUE(inside.contains(box(label)) || !label->isVisible()) << text.toStdString();
    }

    const LookLabel* name = labels.at(longName);
    EXPECT_EQ(name->height(), labels.at("Mail")->height()) << "on one line";
    const QString shownName = name->shownText();
    // Without its last character, the ellipsis, the shown text must be the beginning of the full
    // name, so it is cut at the end and not in the middle.
    EXPECT_TRUE(shownName.endsWith(QChar(0x2026)) && longName.startsWith(shownName.chopped(1)))
        << shownName.toStdString();
    EXPECT_EQ(labels.at("Quarterly report")->shownText(), "Quarterly report") << "the title keeps its room";

    const QString shown = labels.at(longTitle)->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && longTitle.startsWith(shown.chopped(1)))
        << shown.toStdString();
    EXPECT_TRUE(labels.at("Minimised")->isVisible());
}

TEST(SwitcherView, NamesThatFitTakeOneLineAndTheTitlesLineUp) {
    SwitcherModel m;
    m.items = {{1, "A", "Gtk3-widget-factory", "GTK+ Widget Factory", false},
               {2, "A", "XTerm", "bash", false},
               {3, "A", "Mail", "Inbox", true}};
    m.selection = 1;
    SwitcherView view(m, {});
    view.show();
    QApplication::processEvents();
    std::map<QString, const LookLabel*> labels;
    for (const LookLabel* label : descendants<LookLabel>(view)) {
        labels[label->text()] = label;
    }
    const LookLabel* name = labels.at("Gtk3-widget-factory");
    EXPECT_EQ(name->shownText(), "Gtk3-widget-factory");
    EXPECT_EQ(name->height(), labels.at("XTerm")->height()) << "on one line";
    const auto left = [&view](const LookLabel* label) { return label->mapTo(&view, QPoint(0, 0)).x(); };
    // Names of different lengths must not shift the titles: all three rows share one left edge.
    EXPECT_EQ(left(labels.at("GTK+ Widget Factory")), left(labels.at("bash")));
    EXPECT_EQ(left(labels.at("bash")), left(labels.at("Inbox")));
    EXPECT_GT(left(labels.at("bash")), left(name) + name->fontMetrics().horizontalAdvance(name->text()))
        << "the titles start after the widest name";
}

} // namespace
} // namespace brivola
