/*
 * Checks the tile handles from the inside out: the width arithmetic, the plan that turns display
 * overlays and settings into handle specs and decides whether a handle may show, the view that
 * draws and answers the pointer, and the manager that puts views on panels. Plan and size tests
 * are plain function calls on literal values. View tests send hover, press and events straight to
 * a widget and compare recorded callbacks or rendered pixels. Manager tests run on a simulated
 * desktop whose clock and windows the test moves, with results read from panel geometry,
 * visibility and the recorded actions.
 */
#include "Platform/Sim/SimDesktop.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Overlays/HandleSize.h"
#include "TilerUI/Overlays/HandleView.h"
#include "TilerUI/Overlays/TileControlsManager.h"
#include "TilerUI/Overlays/TileHandlePlan.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace brivola {
namespace {

using namespace std::chrono_literals;

// The expected widths follow two patterns. A single window's bar gives way to the buttons, so the
// open width is 22 plus the button width: 22 + 159 = 181. A stack keeps its bars beside the
// buttons and adds 16: 62 + 16 + 297 = 375 for three windows. Twelve windows need only 60 closed,
// less than three do, because a deep stack shows a counter instead of bars. A stack of 0 is sized
// like a stack of 1.
TEST(HandleSize, CountsCharactersPerSetAndStack) {
    EXPECT_EQ(HandleSize::actionsWidth(HandleActions::none), 0);
    EXPECT_EQ(HandleSize::actionsWidth(HandleActions::quick), 159);
    EXPECT_EQ(HandleSize::actionsWidth(HandleActions::full), 297);
    struct Case {
        int stack;
        HandleActions actions;
        double width;
    };
    for (const Case c : {Case{1, HandleActions::none, 44}, Case{1, HandleActions::quick, 181},
                         Case{1, HandleActions::full, 319}, Case{3, HandleActions::none, 62},
                         Case{3, HandleActions::full, 375}, Case{12, HandleActions::quick, 235},
                         Case{12, HandleActions::none, 60}, Case{0, HandleActions::none, 44}}) {
        EXPECT_EQ(HandleSize::expanded(c.stack, c.actions), QSizeF(c.width, 24)) << c.stack;
    }
}

// The window list decides three things at once: whether the handle may show, which window number
// it belongs directly above, and whether it is there already. The handle spans x 378 to 422 and y
// 7 to 31, and the point probed for its window is (400, 16).
TEST(TileHandlePlan, AHandleStandsOverItsWindowsOverlaysAndGivesWayToTheProgramsOwnWindows) {
    constexpr std::int32_t self = 7;
    constexpr std::int32_t app = 40;
    TileHandlePlan::Placed placed;
    placed.front = OverlayFront{app, TileRect{0, 0, 800, 600}};
    placed.point = PlatformPoint{400, 16};
    const TileRect handle{378, 7, 44, 24};
    // In order: the program's process id, its overlay windows that never count as covering the
    // handle, those among them the handle must stand above (border and veil), and the handle's own
    // number. The tooltip, 13, is in the first set only, so it neither hides the handle nor
    // changes what it stands above.
    const TileHandlePlan::OwnNumbers own{self, {10, 11, 12, 13}, {10, 11}, 12};
    // Layer comes last here, though it is the entry's first field, so that ordinary windows can
    // leave it at 0.
    const auto entry = [](std::int64_t number, std::int32_t pid, PlatformRect bounds, double layer = 0) {
        return WindowListEntry{layer, pid, 1.0, bounds, number};
    };
    const WindowListEntry front = entry(1, app, {0, 0, 800, 600});
    const WindowListEntry border = entry(10, self, {-2, -2, 804, 604}, 101);
    const WindowListEntry veil = entry(11, self, {0, 0, 800, 600}, 101);
    const WindowListEntry itself = entry(12, self, {378, 7, 44, 24}, 101);
    const WindowListEntry tooltip = entry(13, self, {390, 20, 200, 30}, 101);
    struct Case {
        const char* what;
        std::vector<WindowListEntry> list; // front to back
        TileHandlePlan::Standing standing;
    };
    // An empty Standing is the expected answer whenever the handle must hide. With border and veil
    // listed, the handle goes above the frontmost of them, 10, and not above the app window, 1.
    // The program's panel ends at x 380, short of the probed point, yet hides the handle by
    // overlapping its first two units; another program's window from x 300 to 500 hides it by
    // holding the point. List order matters too: the same kind of window behind the app's changes
    // nothing.
    const Case cases[] = {
        {"alone over its window", {front}, {true, 1, false}},
        {"right over its window already", {itself, front}, {true, 1, true}},
        {"over the tile's border and veil", {border, veil, itself, front}, {true, 10, false}},
        {"right over them already", {itself, border, veil, front}, {true, 10, true}},
        {"its own tooltip covers nothing", {tooltip, itself, front}, {true, 1, true}},
        {"the program's panel covers part of it", {entry(30, self, {0, 0, 380, 300}, 3), front}, {}},
        {"the program's settings elsewhere", {entry(31, self, {900, 0, 500, 400}), front}, {true, 1, false}},
        {"the program's window behind the tile's",
         {front, entry(31, self, {0, 0, 500, 400})},
         {true, 1, false}},
        {"another program's window at the point", {entry(2, app + 1, {300, 0, 200, 100}), front}, {}},
        {"the window moved away", {entry(1, app, {900, 0, 800, 600})}, {}},
    };
    for (const Case& c : cases) {
        const TileHandlePlan::Standing seen = TileHandlePlan::standing(c.list, placed, handle, own);
        EXPECT_EQ(seen.shows, c.standing.shows) << c.what;
        EXPECT_EQ(seen.above, c.standing.above) << c.what;
        EXPECT_EQ(seen.inPlace, c.standing.inPlace) << c.what;
    }
}

// The first flag lights Focus in the quick set and Fill in the full set; the second lights Dim and
// swaps its help text to the one that undoes it. With no action set the list is empty whatever the
// flags say. The order is part of the contract, since other tests here pick buttons by index.
TEST(HandleView, ItemsFollowTheSetAndTheTileState) {
    EXPECT_TRUE(HandleView::items(HandleActions::none, true, true).empty());
    const auto quick = HandleView::items(HandleActions::quick, true, false);
    ASSERT_EQ(quick.size(), 3U);
    EXPECT_EQ(quick[0],
              (HandleView::Item{"Focus", TileAction::focus(), true, "Put this window back in its tile"}));
    EXPECT_EQ(quick[1], (HandleView::Item{"Dim", TileAction::dim(), false, "Dim the other windows"}));
    EXPECT_EQ(quick[2].action, TileAction::restore());

    const auto full = HandleView::items(HandleActions::full, true, true);
    QStringList titles;
    QStringList on;
    for (const auto& item : full) {
        titles << item.title;
        if (item.on) {
            on << item.title;
        }
    }
    EXPECT_EQ(titles, (QStringList{"Big", "Fill", "Float", "Dim", "Plain", "Restore"}));
    EXPECT_EQ(on, (QStringList{"Fill", "Dim"}));
    EXPECT_EQ(full[2].action, TileAction::floating());
    EXPECT_EQ(full[3].help, "Stop dimming the other windows");
}

// All four views share the two recording vectors, so the expected contents build up across the
// test and the order of the blocks matters. Each view is resized to its HandleSize width before
// its parts are read, and presses aim at the centre of a part's rectangle.
TEST(HandleView, BarsCounterAndSoloBarPressTheirActions) {
    std::vector<TileAction> acted;
    std::vector<bool> opened;
    const auto record = [&](TileAction a) { acted.push_back(a); };
    const auto noteOpen = [&](bool open) { opened.push_back(open); };

    HandleView three(3, 1, HandleActions::none, false, false, false, noteOpen, record);
    three.resize(62, 24);
    auto parts = three.parts();
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_EQ(parts[1].tooltip, "Window 2 of 3, showing");
    EXPECT_EQ(parts[0].tooltip, "Show window 1 of 3");
    EXPECT_EQ(parts[1].accessibleName, "Window 2 of 3, showing");
    three.press(parts[0].rect.center());
    three.hover(true);
    EXPECT_FALSE(three.isOpen()) << "no actions, never opens";

    HandleView deep(9, 0, HandleActions::none, false, false, false, noteOpen, record);
    deep.resize(60, 24);
    parts = deep.parts();
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_EQ(parts[0].text, "1/9");
    EXPECT_EQ(parts[0].accessibleName, "Window 1 of 9. Show the next one.");
    // The counter has one part and its press asks for the next window, whereas a bar asks for its
    // own window by index. The first entry expected here comes from the press on the three-bar
    // view above.
    deep.press(parts[0].rect.center());
    EXPECT_EQ(acted, (std::vector{TileAction::show(0), TileAction::next()}));

    HandleView bare(1, 0, HandleActions::none, false, false, false, noteOpen, record);
    bare.resize(44, 24);
    EXPECT_EQ(bare.parts()[0].tooltip, "");
    EXPECT_EQ(bare.parts()[0].accessibleName, "Window handle");
    bare.press(bare.parts()[0].rect.center());
    EXPECT_FALSE(bare.isOpen());
    // Nothing has been reported as opened so far, although the three-bar view was hovered and this
    // one pressed: a handle without actions has nothing to open.
    EXPECT_TRUE(opened.empty());

    HandleView solo(1, 0, HandleActions::quick, false, false, false, noteOpen, record);
    solo.resize(181, 24);
    EXPECT_EQ(solo.parts()[0].tooltip, "Focus, Dim, Restore");
    // Hovering twice must report the opening once; the final comparison with one true and one
    // false would fail if the repeated call were reported too.
    solo.hover(true);
    solo.hover(true);
    ASSERT_TRUE(solo.isOpen());
    parts = solo.parts();
    ASSERT_EQ(parts.size(), 3U) << "the bar gives way to the buttons";
    EXPECT_EQ(parts[0].text, "Focus");
    solo.press(parts[2].rect.center());
    EXPECT_EQ(acted.back(), TileAction::restore());
    EXPECT_TRUE(solo.isOpen()) << "an action does not close it";
    solo.hover(false);
    EXPECT_EQ(opened, (std::vector{true, false}));
}

TEST(HandleView, OpensOnEnteringAndStaysOpenUntilThePointerIsOffTheCapsule) {
    std::vector<bool> opened;
    HandleView view(1, 0, HandleActions::quick, false, false, false, [&](bool o) { opened.push_back(o); },
                    {});
    view.setGeometry(100, 100, 181, 24);
    view.show();
    const QPointF onCapsule(90, 12);
    // The enter event carries its own position, so no pointer move is needed. The global position
    // is passed for the scene position as well.
    QEnterEvent enter(onCapsule, view.mapToGlobal(onCapsule), view.mapToGlobal(onCapsule));
    QCoreApplication::sendEvent(&view, &enter);
    ASSERT_TRUE(view.isOpen()) << "entering without moving opens it";

    // Opening moves the panel under the resting pointer; the window system calls that leaving.
    QEvent leave(QEvent::Leave);
    // A plain leave event holds no position, so the view has to consult the real cursor. The same
    // event is sent twice and only the cursor differs: at y 12 it is still on the 24 high capsule,
    // at y 200 it is well below.
    QCursor::setPos(view.mapToGlobal(onCapsule.toPoint()));
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_TRUE(view.isOpen());
    QCursor::setPos(view.mapToGlobal(QPoint(90, 200)));
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isOpen());
    EXPECT_EQ(opened, (std::vector{true, false}));
}

// A translucent colour painted over an opaque one.
QColor over(const QColor& top, const QColor& below) {
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(below);
    QPainter painter(&pixel);
    painter.fillRect(0, 0, 1, 1, top);
    painter.end();
    return pixel.pixelColor(0, 0);
}

TEST(HandleView, PaintsTheFrontBarInTheAccentText) {
    QWidget root;
    const LookPalette palette = LookPalette::dark();
    LookRoot::install(root, palette, false);
    // The look is installed on the parent before the view is made and painted. The view is
    // declared after its parent so that it is destroyed first and detaches itself; in the opposite
    // order the parent would try to delete an object on the stack.
    HandleView view(3, 1, HandleActions::none, false, false, false, {}, {}, &root);
    view.resize(62, 24);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image);
    const auto parts = view.parts();
    const QPoint front = parts[1].rect.center().toPoint();
    const QPoint other = parts[0].rect.center().toPoint();
    EXPECT_EQ(image.pixelColor(front).rgb(), palette.accentText.rgb());
    // The bars behind the front one use a translucent colour, so the pixel to expect is that
    // colour blended over the plate, not the palette entry itself.
    EXPECT_EQ(image.pixelColor(other).rgb(), over(palette.textTertiary, palette.plate).rgb());
    // Above the bars the capsule's plate shows.
    EXPECT_EQ(image.pixelColor(front.x(), 6).rgb(), palette.plate.rgb());
}

// A handle on a panel of its own, shaped to the capsule as it is drawn, beside handles that stay open
// and closed.
struct HandleEasing : testing::Test {
    HandleEasing() {
        LookRoot::install(root, LookPalette::dark(), false);
        LookRoot::install(panel, LookPalette::dark(), false);
        panel.resize(181, 24);
        view = make(false, panel);
        open = make(true, root);
        closed = make(false, root);
        root.show();
        panel.show();
    }

    // The parent owns the handle and deletes it, so the fixture never does. Every handle gets the
    // full open size of 181 by 24, open or closed, so that renders can be compared image against
    // image.
    static HandleView* make(bool isOpen, QWidget& parent) {
        auto* made = new HandleView(1, 0, HandleActions::quick, false, false, isOpen, {}, {}, &parent);
        made->setGeometry(0, 0, 181, 24);
        return made;
    }

    // The image starts out transparent, so alpha above 0 marks what the capsule has drawn.
    static QImage render(HandleView& handle) {
        QImage image(handle.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        handle.render(&image);
        return image;
    }

    QWidget root;
    QWidget panel;
    HandleView* view = nullptr;
    HandleView* open = nullptr;
    HandleView* closed = nullptr;
};

// Time is set by hand on the view's own animation and no event loop runs in between, so each
// render catches an exact moment. Halfway, at 60 of 120 ms, a quadratic ease-out has covered 1 -
// 0.5 * 0.5 = 0.75 of the way; when closing, that leaves a share of 0.25 still open.
TEST_F(HandleEasing, OnScreenTheCapsuleEasesOpenFromTheBarAndBackClosed) {
    // Where the capsule starts on its middle row.
    const auto leftEdge = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, 12).alpha() > 0) {
                return x;
            }
        }
        return -1;
    };
    auto* easing = view->findChild<QVariantAnimation*>();
    ASSERT_NE(easing, nullptr);
    const double openWidth = open->capsule().width();
    // Left edge of a capsule centred in 181, with its width running from 40 when closed to the
    // open width. A share of 0 gives (181 - 40) / 2 = 70.5, and the tolerance of 1 allows for
    // whole pixels, here 70 or 71.
    const auto edgeAt = [&](double share) { return (181 - (40 + (openWidth - 40) * share)) / 2; };

    view->hover(true);
    EXPECT_TRUE(view->isOpen()) << "the buttons answer at once";
    EXPECT_NEAR(leftEdge(render(*view)), edgeAt(0), 1) << "it starts as the closed capsule";
    easing->setCurrentTime(60);
    // Three quarters grown at half the time, an ease-out.
    EXPECT_NEAR(leftEdge(render(*view)), edgeAt(0.75), 1);
    // The view sits at the panel's origin, so mask and image coordinates agree. The mask must
    // follow each step of the animation, not just its end.
    EXPECT_NEAR(panel.mask().boundingRect().left(), edgeAt(0.75), 1);
    easing->setCurrentTime(easing->duration());
    EXPECT_EQ(easing->duration(), 120);
    EXPECT_EQ(render(*view), render(*open));

    view->hover(false);
    easing->setCurrentTime(60);
    EXPECT_NEAR(leftEdge(render(*view)), edgeAt(0.25), 1);
    easing->setCurrentTime(easing->duration());
    EXPECT_EQ(render(*view), render(*closed));
}

TEST_F(HandleEasing, WithReducedMotionTheCapsuleOpensAndClosesAtOnce) {
    view->setReduceMotion(true);
    view->hover(true);
    EXPECT_EQ(render(*view), render(*open));
    EXPECT_NEAR(panel.mask().boundingRect().width(), open->capsule().width(), 1)
        << "the panel is shaped open too";
    view->hover(false);
    EXPECT_EQ(render(*view), render(*closed));

    // Asked for while the capsule is on its way: it lands at once.
    view->setReduceMotion(false);
    view->hover(true);
    // Proves that the easing is really under way, without which the check after switching reduced
    // motion on would pass for the wrong reason.
    EXPECT_NE(render(*view), render(*open));
    view->setReduceMotion(true);
    EXPECT_EQ(render(*view), render(*open));
}

// Gives each tile a front window with exactly the tile's frame. The loop reads the moved-to member
// because the parameter has been emptied by then. Stack sizes may be left out or be fewer than the
// tiles.
DisplayOverlay overlay(const std::string& key, std::vector<TileRect> tiles, std::vector<int> stacks = {}) {
    DisplayOverlay o;
    o.display.key = key;
    o.tiles = std::move(tiles);
    o.stackSizes = std::move(stacks);
    for (std::size_t i = 0; i < o.tiles.size(); ++i) {
        o.fronts.push_back(OverlayFront{42, o.tiles[i]});
    }
    return o;
}

// The table amounts to two choices. The hover bar gives the full set even when the quick chip is
// on as well, the quick chip alone gives the quick set, and neither gives none. Stack chips pass
// on the real stack size; without them it counts as 1. A handle left with one window and no
// actions is dropped, so the row with stack chips alone yields a single spec, for the second tile.
TEST(TileHandlePlan, TheHandleSettingsChooseStacksAndButtons) {
    struct Case {
        bool hoverBar, stackChips, quickChip;
        // For a tile of one window and one of three: stack and actions, or no handle (stack 0).
        int soloStack;
        HandleActions soloActions;
        int deepStack;
        HandleActions deepActions;
    };
    const auto none = HandleActions::none;
    const auto quick = HandleActions::quick;
    const auto full = HandleActions::full;
    for (const Case c :
         {Case{true, true, false, 1, full, 3, full}, Case{true, false, true, 1, full, 1, full},
          Case{false, true, true, 1, quick, 3, quick}, Case{false, true, false, 0, none, 3, none},
          Case{false, false, true, 1, quick, 1, quick}, Case{false, false, false, 0, none, 0, none}}) {
        TilerSettings settings;
        settings.hoverBar = c.hoverBar;
        settings.stackChips = c.stackChips;
        settings.quickChip = c.quickChip;
        const auto specs =
            TileHandlePlan::specs({overlay("A", {{0, 0, 500, 500}, {500, 0, 500, 500}}, {1, 3})}, settings);
        std::vector<std::pair<int, HandleActions>> got;
        for (const auto& s : specs) {
            got.emplace_back(s.shown.stack, s.shown.actions);
        }
        std::vector<std::pair<int, HandleActions>> want;
        if (c.soloStack > 0) {
            want.emplace_back(c.soloStack, c.soloActions);
        }
        if (c.deepStack > 0) {
            want.emplace_back(c.deepStack, c.deepActions);
        }
        EXPECT_EQ(got, want) << c.hoverBar << c.stackChips << c.quickChip;
    }
}

// Closed handles are centred on the tile: 1000 + (200 - 44) / 2 = 1078. Halves round up, so (600 -
// 319) / 2 = 140.5 becomes 141. On the 200 wide tile the open handle does not fit; it starts at
// the tile's left edge and runs past the right one. The active tile alone is marked dimmed, and
// the front index is passed on even while stack chips are off.
TEST(TileHandlePlan, PlacesHandlesSevenPointsUnderTheTileTopWithinItsEdges) {
    TilerSettings settings;
    settings.hoverBar = true;
    settings.stackChips = false;
    DisplayOverlay o = overlay("A", {{1000, 0, 200, 400}, {0, 100, 600, 400}, {600, 100, 400, 400}});
    o.stackSizes = {1, 1, 4};
    o.stackFronts = {0, 0, 2};
    o.active = 2;
    settings.dimOthers = true;
    const auto specs = TileHandlePlan::specs({o}, settings);
    ASSERT_EQ(specs.size(), 3U);
    EXPECT_EQ(specs[0].placed.key, "A#0");
    EXPECT_EQ(specs[0].placed.closed, (TileRect{1078, 7, 44, 24}));
    EXPECT_EQ(specs[0].placed.open, (TileRect{1000, 7, 319, 24})) << "the left edge wins on a narrow tile";
    EXPECT_EQ(specs[0].placed.point, (PlatformPoint{1100, 16}));
    EXPECT_EQ(specs[1].placed.open, (TileRect{141, 107, 319, 24})) << "solo handles open centred";
    EXPECT_EQ(specs[2].shown.front, 2);
    EXPECT_TRUE(specs[2].shown.dimmed);
    EXPECT_FALSE(specs[1].shown.dimmed);

    settings.stackChips = true;
    const auto stacked = TileHandlePlan::specs({o}, settings);
    // Four bars: 12 * 4 + 9 + 20 = 77 closed, growing right from the bars, held inside the tile.
    EXPECT_EQ(stacked[2].placed.closed, (TileRect{762, 107, 77, 24}));
    // Growing right from 762 at a width of 77 + 16 + 297 = 390 would end at 1152, beyond the
    // tile's right edge at 1000, so the handle is pushed back to start at 610.
    EXPECT_EQ(stacked[2].placed.open.x, 1000 - HandleSize::expanded(4, HandleActions::full).width());
}

// The overlay deliberately has one stack size and one front for two tiles, so the second tile
// exercises the fallbacks. Later checks reuse the same overlay and settings, each changing them
// further, so their order matters.
TEST(TileHandlePlan, FocusModeAndPlainScreensAndMissingEntries) {
    TilerSettings settings; // stack bars and the quick set
    DisplayOverlay o = overlay("A", {{0, 0, 500, 500}, {500, 0, 500, 500}}, {2});
    o.fronts = {OverlayFront{7, {0, 0, 1000, 800}}};
    o.focusTile = 0;
    auto specs = TileHandlePlan::specs({o}, settings);
    ASSERT_EQ(specs.size(), 2U);
    // The focused tile is shown as a single window although its stack holds 2, and its handle is
    // centred on the front window's frame: (1000 - 44) / 2 = 478, where the tile itself would give
    // 228.
    EXPECT_EQ(specs[0].shown, (TileHandlePlan::Shown{1, 0, HandleActions::quick, true, false, "A", 0}));
    EXPECT_EQ(specs[0].placed.closed.x, 478) << "on the focus window's own frame";
    EXPECT_EQ(specs[1].shown.stack, 1) << "a missing stack size counts as one";
    EXPECT_FALSE(specs[1].placed.front.has_value());

    o.isClean = true;
    specs = TileHandlePlan::specs({o}, settings);
    ASSERT_EQ(specs.size(), 1U) << "a plain screen keeps only the focus handle";
    settings.quickChip = false;
    // On a plain screen the focus handle still needs a button set, and a screen without a focused
    // tile gets no handle even with one. Turning tiling off drops everything, plain screen or not.
    EXPECT_TRUE(TileHandlePlan::specs({o}, settings).empty());
    o.focusTile.reset();
    settings.quickChip = true;
    EXPECT_TRUE(TileHandlePlan::specs({o}, settings).empty());
    settings.isEnabled = false;
    o.isClean = false;
    EXPECT_TRUE(TileHandlePlan::specs({o}, settings).empty());
}

// A 1000 by 800 screen with two windows of one app side by side. The desktop is declared before
// the manager, which is built from its platform and must be destroyed before it.
struct TileControlsTest : testing::Test {
    TileControlsTest() {
        desk.addScreen({.frame = {0, 0, 1000, 800}});
        key = Displays::all(desk.platform()).front().key;
        pid = desk.launchApp({.bundleIdentifier = "com.example.notes", .localizedName = "Notes"});
        left = desk.openWindow(pid, {.frame = {0, 0, 500, 800}});
        right = desk.openWindow(pid, {.frame = {500, 0, 500, 800}});
    }

    // Matches the simulated windows frame for frame. Both fronts carry the same process id, so
    // only the frame tells the two tiles' windows apart. Tests alter the returned copy to describe
    // other situations.
    DisplayOverlay snapshot(std::vector<int> stacks = {1, 1}, std::vector<int> fronts = {}) {
        DisplayOverlay o;
        o.display = Displays::all(desk.platform()).front();
        o.tiles = {{0, 0, 500, 800}, {500, 0, 500, 800}};
        o.stackSizes = std::move(stacks);
        o.stackFronts = std::move(fronts);
        o.fronts = {OverlayFront{pid, o.tiles[0]}, OverlayFront{pid, o.tiles[1]}};
        return o;
    }

    // One entry per panel, hidden ones included, in tile order for the single display used here.
    std::vector<bool> visible() const {
        std::vector<bool> result;
        for (QWidget* panel : manager.panels()) {
            result.push_back(panel->isVisible());
        }
        return result;
    }

    SimDesktop desk;
    std::string key;
    std::int32_t pid = 0;
    SimWindowId left = 0;
    SimWindowId right = 0;
    TilerSettings settings;
    std::vector<std::tuple<TileAction, std::string, int>> acted;
    TileControlsManager::Act act = [this](TileAction a, const std::string& d, int t) {
        acted.emplace_back(a, d, t);
    };
    TileControlsManager manager{desk.platform()};
};

TEST_F(TileControlsTest, ShowsAHandleOnlyWhileItsWindowIsOnTop) {
    manager.update({snapshot()}, settings, act);
    ASSERT_EQ(manager.panels().size(), 2U);
    EXPECT_EQ(visible(), (std::vector{true, true}));
    EXPECT_EQ(manager.panels()[1]->geometry(), QRect(728, 7, 44, 24));

    // Another app's window slides over the right handle's strip.
    const std::int32_t other = desk.launchApp({.bundleIdentifier = "com.example.mail"});
    const SimWindowId cover = desk.openWindow(other, {.frame = {600, 0, 400, 100}});
    desk.focusWindow(cover);
    // No update is made after the cover opens; passing simulated time is enough for the manager to
    // notice it. The cover holds the right tile's probed point at (750, 16), and once moved down
    // to y 300 it no longer touches the handle.
    desk.advance(500ms);
    EXPECT_EQ(visible(), (std::vector{true, false}));
    desk.moveWindow(cover, {600, 300, 400, 100});
    desk.advance(500ms);
    EXPECT_EQ(visible(), (std::vector{true, true}));

    // A click on a button reaches the controller with the tile.
    HandleView* handle = manager.handle(1);
    handle->hover(true);
    // The panel takes its open size as soon as the hover opens the handle: 500 + (500 - 181) / 2 =
    // 659.5, rounded to 660.
    EXPECT_EQ(manager.panels()[1]->geometry(), QRect(660, 7, 181, 24));
    handle->press(handle->parts()[1].rect.center());
    EXPECT_EQ(acted, (std::vector{std::tuple{TileAction::dim(), key, 1}}));
}

// An update with equal content must keep the very same view, or a handle would shut under the
// pointer whenever the manager is refreshed. A changed front window replaces it with a closed one,
// so a pointer from handle() must be fetched again after an update; the old one is only compared
// here.
TEST_F(TileControlsTest, AnOpenHandleStaysOpenUntilWhatItShowsChanges) {
    manager.update({snapshot({1, 3})}, settings, act);
    HandleView* handle = manager.handle(1);
    handle->hover(true);
    EXPECT_EQ(manager.openKeys(), (std::set<std::string>{key + "#1"}));
    const QRect open = manager.panels()[1]->geometry();
    // The stack of three with the full set is 375 wide; exchanging the full buttons for the quick
    // ones gives 237.
    EXPECT_EQ(open.width(), 375 - 297 + 159);

    manager.update({snapshot({1, 3})}, settings, act);
    EXPECT_EQ(manager.handle(1), handle);
    EXPECT_EQ(manager.panels()[1]->geometry(), open);

    manager.update({snapshot({1, 3}, {0, 2})}, settings, act);
    EXPECT_NE(manager.handle(1), handle);
    EXPECT_FALSE(manager.handle(1)->isOpen());
    EXPECT_TRUE(manager.openKeys().empty());
    EXPECT_EQ(manager.panels()[1]->geometry().width(), 62);
}

TEST_F(TileControlsTest, HandlesUpTakeTheDesktopsNewLookAtOnce) {
    settings.appearance = AppearanceChoice::system;
    desk.setAppearance({.dark = false});
    manager.update({snapshot()}, settings, act);
    ASSERT_FALSE(manager.panels().empty());
    EXPECT_EQ(look(manager.panels()[1]), LookPalette::light());
    // Only pending events are run after the change, so the new palette has to come from the
    // desktop's notification.
    desk.setAppearance({.dark = true, .increasedContrast = true});
    desk.runUntilIdle();
    EXPECT_EQ(look(manager.panels()[1]), LookPalette::dark().increasedContrast(true)) << "before any update";
}

TEST_F(TileControlsTest, HandlesFollowTheDesktopsReducedMotionSetting) {
    // The panel is shaped to the capsule as drawn: its width shows how far the handle has opened.
    const auto drawnWidth = [this] { return manager.panels()[1]->mask().boundingRect().width(); };
    manager.update({snapshot()}, settings, act);
    manager.handle(1)->hover(true);
    // The drawn capsule is 4 narrower than the closed handle. The exact value holds because no
    // time has passed since the hover began the easing.
    EXPECT_EQ(drawnWidth(), 44 - 4) << "eases open from the closed capsule";
    manager.handle(1)->hover(false);

    desk.setAppearance({.reduceMotion = true});
    manager.update({snapshot()}, settings, act);
    HandleView* handle = manager.handle(1);
    handle->hover(true);
    EXPECT_NEAR(drawnWidth(), handle->capsule().width(), 1) << "open at once";
}

TEST_F(TileControlsTest, FewerTilesOrderSurplusPanelsOutAndTilingOffHidesAll) {
    manager.update({snapshot()}, settings, act);
    manager.handle(1)->hover(true);
    DisplayOverlay one = snapshot();
    // Only the tile list shrinks; the stack sizes and fronts still have two entries, and the
    // surplus ones are ignored. The second panel stays in the list, hidden, and its open key is
    // dropped although nobody reported the pointer leaving.
    one.tiles.pop_back();
    manager.update({one}, settings, act);
    EXPECT_EQ(visible(), (std::vector{true, false}));
    EXPECT_TRUE(manager.openKeys().empty());

    DisplayOverlay noFront = snapshot();
    noFront.fronts = {};
    manager.update({noFront}, settings, act);
    EXPECT_EQ(visible(), (std::vector{false, false}))
        << "a tile without a front window never shows its handle";

    // Switching tiling off also clears the placements and stops the watch on the windows, beyond
    // hiding the panels.
    settings.isEnabled = false;
    manager.update({snapshot()}, settings, act);
    EXPECT_EQ(visible(), (std::vector{false, false}));
    EXPECT_TRUE(manager.placed().empty());
    EXPECT_FALSE(manager.isWatching());
}

} // namespace
} // namespace brivola
