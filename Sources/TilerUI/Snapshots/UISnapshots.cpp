/*
 * Paints the interface into PNG files without showing a window. writeAll prepares models with
 * sample or controller data and hands render one maker function for each view, once for the dark
 * palette and once for the light. render builds the view in a fresh top-level widget, lets it
 * settle, paints it into an image and destroys the widgets before it returns. The models are
 * locals that the makers capture by reference, so they have to outlive each render call that uses
 * them.
 */
#include "TilerUI/Snapshots/UISnapshots.h"

#include "TilerCore/AtomicFile.h"
#include "TilerCore/CheatSheet.h"
#include "TilerCore/FitNotice.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/SwitcherModel.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/WindowFit.h"
#include "TilerUI/MenuPanel/MenuModel.h"
#include "TilerUI/MenuPanel/MenuPanelPlacement.h"
#include "TilerUI/MenuPanel/MenuPanelView.h"
#include "TilerUI/Notices/CheatSheetView.h"
#include "TilerUI/Notices/FloatHUDView.h"
#include "TilerUI/Notices/SwitcherView.h"
#include "TilerUI/Overlays/HandleSize.h"
#include "TilerUI/Overlays/HandleView.h"
#include "TilerUI/Settings/SettingsModel.h"
#include "TilerUI/Settings/SettingsView.h"
#include "TilerUI/Settings/UpdateControlling.h"
#include "TilerUI/Welcome/WelcomeView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QPalette>
#include <cmath>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace brivola {

namespace {

// A screen of 1920 by 1080 pixels at twice the scale.
constexpr QRect smallScreen(0, 0, 960, 540);

// Update controls with fixed answers, so that the report names a channel on every machine.
class StubUpdates final : public UpdateControlling {
public:
    StubUpdates(bool isAvailable, std::optional<std::string> channelName, bool automaticallyChecks)
        : isAvailable_(isAvailable), channelName_(std::move(channelName)),
          automaticallyChecks_(automaticallyChecks) {}

    bool isAvailable() const override { return isAvailable_; }
    std::optional<std::string> channelName() const override { return channelName_; }
    bool automaticallyChecks() const override { return automaticallyChecks_; }
    // The answer is kept, so a later read agrees with what was set.
    void setAutomaticallyChecks(bool on) override { automaticallyChecks_ = on; }
    void checkNow() override {}

private:
    bool isAvailable_;
    std::optional<std::string> channelName_;
    bool automaticallyChecks_;
};

// A row or column of views with no margins of its own.
QBoxLayout* line(QWidget& owner, QBoxLayout::Direction direction, int spacing, int padding) {
    // Passing the owner installs the layout on it, so the owner must not have a layout yet.
    auto* layout = new QBoxLayout(direction, &owner);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    return layout;
}

// One sample tile handle in a panel of the size the handle manager would give it.
QWidget* handle(QWidget& parent, int stack, int front, HandleActions actions, bool open, bool focused,
                bool dimmed) {
    auto* frame = new QWidget(&parent);
    // A closed handle is measured without actions, whatever the sample lists, so its frame is only
    // as wide as the closed capsule.
    const QSizeF size = HandleSize::expanded(stack, open ? actions : HandleActions::none);
    // Widget sizes are whole numbers; rounding up keeps the last fraction of the capsule from
    // being cut off. A width of 80.2 gives 81.
    frame->setFixedSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(HandleSize::height));
    // The callbacks do nothing: the state to draw comes entirely from the arguments.
    auto* view = new HandleView(
        stack, front, actions, focused, dimmed, open, [](bool) {}, [](TileAction) {}, frame);
    line(*frame, QBoxLayout::LeftToRight, 0, 0)->addWidget(view);
    return frame;
}

// Sets the cards side by side, each from a title and a detail text. The alignment decides where a
// shorter card sits when its neighbour is taller.
QWidget* notices(QWidget& root, const std::vector<std::pair<std::string, std::string>>& cards,
                 Qt::Alignment alignment) {
    auto* row = new QWidget(&root);
    QBoxLayout* layout = line(*row, QBoxLayout::LeftToRight, 16, 24);
    for (const auto& [title, detail] : cards) {
        // An alignment also stops the layout from stretching a card to the full height of the row.
        layout->addWidget(new FloatHUDView(title, detail, row), 0, alignment);
    }
    return row;
}

// Stacks one handle for each sample in a single column, so that the states can be compared in one
// image.
QWidget* tileControls(QWidget& root) {
    // The samples are filled in by position, so the order of these fields matters.
    struct Sample {
        int stack;
        int front;
        HandleActions actions;
        bool open;
        bool focused;
        bool dimmed;
    };
    // The front index counts from zero and stays below the stack size: {5, 4} has the last of five
    // in front. {3, 1, quick, true, false, true} is an open, dimmed handle without focus.
    static constexpr Sample samples[] = {
        {1, 0, HandleActions::quick, false, false, false},  {1, 0, HandleActions::quick, true, false, false},
        {1, 0, HandleActions::quick, true, true, false},    {3, 1, HandleActions::quick, false, false, false},
        {3, 1, HandleActions::quick, true, false, true},    {5, 4, HandleActions::none, false, false, false},
        {10, 3, HandleActions::quick, false, false, false}, {1, 0, HandleActions::full, true, false, false},
        {2, 0, HandleActions::full, true, false, false},
    };
    auto* column = new QWidget(&root);
    // The padding of 24 on each side leaves 472 for the handles.
    column->setFixedWidth(520);
    QBoxLayout* layout = line(*column, QBoxLayout::TopToBottom, 12, 24);
    for (const Sample& s : samples) {
        layout->addWidget(handle(*column, s.stack, s.front, s.actions, s.open, s.focused, s.dimmed), 0,
                          Qt::AlignLeft);
    }
    return column;
}

// Covers the cases a switcher row can show: two screens, so that the headers appear, and a last
// window that is minimised and has no title.
SwitcherModel sampleSwitcher() {
    std::vector<SwitcherItem> items{
        {.window = 1, .screen = "A", .app = "Firefox", .title = "Brivola", .isMinimized = false},
        {.window = 2, .screen = "A", .app = "Builder", .title = "TilerController.cpp", .isMinimized = false},
        {.window = 3, .screen = "B", .app = "Notes", .title = "Shopping list", .isMinimized = false},
        {.window = 4, .screen = "B", .app = "Thunderbird", .title = "", .isMinimized = true},
    };
    // The ids and screen keys repeat those of the items above; writeAll turns the same keys into
    // screen names.
    return SwitcherModel(std::move(items), {1, 2, 3, 4}, {"A", "B"}, WindowId{1}, false);
}

void writeReport(const std::filesystem::path& dir, TilerController& controller) {
    StubUpdates updates(true, "beta", true);
    // A model of its own, so that opening the report does not change the one the settings pages
    // are drawn from.
    SettingsModel model(controller.platform(), controller, &updates,
                        {[](const std::string&) {}, [](const std::string&) {}});
    // The text is only there once the report has been opened; without it no file is written.
    model.toggleReport();
    if (!model.reportText()) {
        return;
    }
    try {
        atomicfile::write(dir / "problem-report.txt", *model.reportText());
    } catch (const std::exception&) {
        // A missing report is no reason to skip the images.
    }
}

} // namespace

namespace UISnapshots {

// The order matters: the palette, then the view, then the layout pass, then the painting. Each
// failure answers an empty list, and the unique pointer takes the whole widget tree down on every
// way out.
std::vector<std::filesystem::path> render(const ViewMaker& make, bool canvas, bool dark,
                                          const std::string& name, const std::filesystem::path& dir) {
    // Never shown: the views lay out and paint as in a window, but nothing reaches the screen.
    auto top = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    top->setAttribute(Qt::WA_DontShowOnScreen);
    QWidget* root = top.get();
    if (!canvas) {
        // A panel floats over the desktop: a flat grey field, 30 points of it on every side.
        QPalette field = top->palette();
        // The field is darker behind the dark palette and lighter behind the light one.
        field.setColor(QPalette::Window,
                       QColor::fromRgbF(dark ? 0.32 : 0.78, dark ? 0.32 : 0.78, dark ? 0.32 : 0.78));
        top->setPalette(field);
        top->setAutoFillBackground(true);
        // From here root is the inner widget, so the view's palette is installed there and the
        // field keeps its own. A view of 400 by 200 ends up in an image of 460 by 260.
        root = new QWidget(top.get());
        line(*top, QBoxLayout::TopToBottom, 0, 30)->addWidget(root, 0, Qt::AlignCenter);
    }
    LookRoot::install(*root, LookRoot::palette(dark, false), canvas);
    QBoxLayout* rootLayout = line(*root, QBoxLayout::TopToBottom, 0, 0);
    QWidget* view = make(*root);
    if (view == nullptr) {
        return {};
    }
    // QWidget::render leaves out children that are windows, so such a view would be missing from
    // the image.
    if (view->isWindow()) {
        // A view that is its own window elsewhere is drawn here inside the root.
        view->setWindowFlags(Qt::Widget);
    }
    rootLayout->addWidget(view);
    // With a canvas this is the root's own layout, otherwise the padded one around it. The
    // constraint ties the window to its size hint, so it follows views that change size during the
    // event rounds.
    top->layout()->setSizeConstraint(QLayout::SetFixedSize);
    top->show();
    // Views that build themselves once the current event is over do it now.
    QApplication::processEvents();
    // The second round delivers what the first may have queued, such as the layout of widgets that
    // were only just built.
    QApplication::processEvents();
    // A tile handle shapes its window to its capsule; here the window holds more than one handle.
    top->clearMask();
    if (top->size().isEmpty()) {
        return {};
    }
    QImage image(top->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so whatever the views leave unpainted must be cleared
    // first.
    image.fill(Qt::transparent);
    top->render(&image);
    const std::filesystem::path file = dir / (name + ".png");
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        return {};
    }
    return {file};
}

std::vector<std::filesystem::path> writeAll(const std::filesystem::path& dir, TilerController& controller) {
    // Comes before the first view, because views ask for their fonts as they are built.
    registerBrivolaFonts();
    std::error_code ignored;
    // This overload reports through the error code instead of throwing. If the folder cannot be
    // made, saving fails later and the result stays empty.
    std::filesystem::create_directories(dir, ignored);
    std::vector<std::filesystem::path> written;

    // Shared by all the settings images of both passes, with no update controls behind it.
    SettingsModel pages(controller.platform(), controller, nullptr,
                        {[](const std::string&) {}, [](const std::string&) {}});
    // The pages of the screen the settings window would open on.
    pages.setDisplayKey(controller.pointerDisplayKey());
    writeReport(dir, controller);

    // Built from the default prefix, so the cheat sheet does not depend on the controller's
    // settings.
    const ShortcutMap map(ShortcutMap::defaultPrefix);
    const SwitcherModel switcher = sampleSwitcher();
    const SwitcherView::ScreenName screenName = [](const std::string& key) {
        return key == "A" ? std::string("Screen 1") : std::string("Screen 2");
    };
    // Makes a maker for one welcome step. The step and the flag are copied because the inner
    // function is used after this call has returned.
    const auto welcome = [&controller](std::int64_t startStep, bool playsOpening) {
        return [&controller, startStep, playsOpening](QWidget& root) -> QWidget* {
            WelcomeFlow::Callbacks callbacks;
            callbacks.finish = [] {};
            return new WelcomeView(controller, callbacks, startStep, playsOpening, false, &root);
        };
    };

    for (const bool dark : {true, false}) {
        const std::string suffix = dark ? "dark" : "light";
        // Adds the palette's name to the file name, as in "switcher-dark", and collects the path.
        // A failed render contributes nothing and the run goes on.
        const auto add = [&](const ViewMaker& make, bool canvas, const std::string& name) {
            for (std::filesystem::path& file : render(make, canvas, dark, name + "-" + suffix, dir)) {
                written.push_back(std::move(file));
            }
        };
        for (const SettingsTab tab : allSettingsTabs) {
            add([&pages, tab](QWidget& root) { return new SettingsView(pages, tab, &root); }, true,
                "settings-" + std::string(toString(tab)));
        }
        // The window as it opens on a screen small in points: shorter, its page scrolling.
        add(
            [&pages](QWidget& root) {
                auto* view = new SettingsView(pages, SettingsTab::general, &root);
                // Fits the normal window size to the small screen with an allowance for the window
                // frame, then fixes it so that the layout cannot grow it back.
                view->setFixedSize(WindowFit::size({SettingsView::width, SettingsView::height}, smallScreen,
                                                   WindowFit::assumedFrame));
                return view;
            },
            true, "settings-general-960x540");
        add([&map](QWidget& root) { return new CheatSheetView(CheatSheet::groups(map), true, map, &root); },
            false, "cheatsheet");
        add([&](QWidget& root) { return new SwitcherView(switcher, screenName, &root); }, false, "switcher");
        // Dropped after its card: `render` deletes every widget it made before it returns.
        MenuModel menu(controller);
        // The model is brought up to date before the first panel is made; both panel images below
        // read this one refresh.
        menu.setDisplayKey(controller.pointerDisplayKey());
        menu.refresh();
        add([&menu](QWidget& root) { return new MenuPanelView(menu, std::nullopt, &root); }, false,
            "menu-panel");
        add(
            [&menu](QWidget& root) {
                auto* view = new MenuPanelView(menu, std::nullopt, &root);
                // The room is the screen's height less the inset at the top and the bottom: an
                // inset of 8 would leave 524 of 540.
                view->setRoom(smallScreen.height() - 2 * static_cast<int>(MenuPanelPlacement::edgeInset));
                return view;
            },
            false, "menu-panel-960x540");
        // File names count from one and steps from zero, so "welcome-4" shows step 3.
        for (std::int64_t n = 1; n <= 4; ++n) {
            add(welcome(n - 1, false), true, "welcome-" + std::to_string(n));
        }
        // The same first step, but with its opening; the image holds whatever has been painted by
        // the end of render's event rounds.
        add(welcome(0, true), true, "welcome-opening");
        // The overlap notice appears with one app and with two, so that the text for a list is
        // seen as well.
        add(
            [](QWidget& root) {
                return notices(
                    root,
                    {{std::string(FitNotice::dividerTitle), FitNotice::dividerStopped({"WhatsApp"})},
                     {std::string(FitNotice::overlapTitle), FitNotice::overlap({"Slack"})},
                     {std::string(FitNotice::overlapTitle), FitNotice::overlap({"Spotify", "WhatsApp"})}},
                    Qt::AlignTop);
            },
            false, "notice-hud");
        add(
            [](QWidget& root) {
                return notices(root,
                               {{"Floating", "Calculator is left where it opens"},
                                {"Back in the layout", "Firefox has a tile again"}},
                               Qt::AlignVCenter);
            },
            false, "float-hud");
        // tileControls already has the signature of a maker, so it is passed as it is.
        add(tileControls, true, "tile-controls");
    }
    return written;
}

} // namespace UISnapshots

} // namespace brivola
