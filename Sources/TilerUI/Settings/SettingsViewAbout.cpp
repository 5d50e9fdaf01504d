/*
 * Builds the activity page, the about page and the help panel that closes the about page. Each
 * builder reads the model once, turns what it finds into labels, rows and cards, and returns an
 * unparented widget tree for its caller to place. Buttons hold no state of their own: they call
 * back into the model or the updater, and a changed state shows when the page is built again. The
 * problem report follows this path too, since the model holds its text and the panel shows a box
 * for as long as that text is there.
 */
#include "TilerCore/IcuCalendar.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/LookSheet.h"
#include "TilerUI/Settings/SettingsTexts.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>

namespace brivola {
namespace {

// The box the problem report is read in: a rounded panel with a hairline edge.
class ReportBox final : public QScrollArea {
public:
    // The height is fixed, so a long report scrolls inside the box and doesn't stretch the page.
    // The resizable content follows the viewport's width, which lets the text wrap and makes a
    // horizontal bar needless. Background filling is off because it would paint a square behind
    // the rounded corners.
    explicit ReportBox(QWidget* parent = nullptr) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(180);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
    }

protected:
    // A scroll area receives its viewport's paint events here, so the painter has to be opened on
    // the viewport and not on the box itself. The inner block ends that painter before the base
    // class runs, as a widget takes one active painter at a time.
    void paintEvent(QPaintEvent* event) override {
        {
            const LookPalette palette = look(this);
            QPainter painter(viewport());
            painter.setRenderHint(QPainter::Antialiasing);
            // A pen one pixel wide is centred on its path, so the half pixel inset keeps the edge
            // whole and inside. In a viewport 180 high the path runs from 0.5 to 179.5 and the
            // stroke covers the first and last pixel rows.
            const QRectF box = QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setBrush(palette.panel);
            painter.setPen(QPen(palette.hairline, 1));
            painter.drawRoundedRect(box, 10, 10);
        }
        QScrollArea::paintEvent(event);
    }
};

} // namespace

// Both totals are worked out and turned into text while the page is built, so the figures stand
// still until the next build, even if the week moves on meanwhile.
QWidget* SettingsView::activity() {
    const ActivityStats& stats = model_.settings().activity;
    const IcuCalendar calendar;
    const ActivityStats::Day week = stats.total(std::chrono::system_clock::now(), calendar);
    const ActivityStats::Day all = stats.allTime();

    auto* page = new QWidget;
    auto* column = brivola::column(page, 22);

    // The heading row and the number rows share this helper, and with it the cell width and right
    // alignment, which is what keeps each heading above its figures.
    const auto pair = [this](const std::string& first, const std::string& second, bool header) {
        auto* strip = new QWidget;
        auto* across = line(strip, 0);
        for (const std::string& value : {first, second}) {
            auto* cell =
                header ? text(value, LookFont::font(LookFont::inter, 12, QFont::DemiBold),
                              &LookPalette::textSecondary)
                       : text(value, LookFont::font(LookFont::mono, 13, QFont::DemiBold), &LookPalette::text);
            cell->setFixedWidth(96);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            across->addWidget(cell);
        }
        return strip;
    };
    const auto figure = [](std::int64_t n) { return std::to_string(n); };
    column->addWidget(card(
        "What Brivola did for you",
        "Numbers only, kept on this computer. Never window titles or app names. Time saved is an estimate of "
        "six "
        "seconds for each window placed, not a measurement.",
        {{"", {}, {}, pair("This week", "All time", true)},
         {"Windows arranged", {}, {}, pair(figure(week.windowsTiled), figure(all.windowsTiled), false)},
         {"Shortcuts used", {}, {}, pair(figure(week.keyboardActions), figure(all.keyboardActions), false)},
         {"Menu and mouse actions", {}, {}, pair(figure(week.mouseActions), figure(all.mouseActions), false)},
         {"Time saved (estimate)",
          {},
          {},
          pair(SettingsTexts::saved(week), SettingsTexts::saved(all), false)}}));
    // Both columns come from the one activity record cleared here. The change goes through the
    // model's edit, as the settings read above are const.
    column->addWidget(trailingRight(softButton(
        "Reset the numbers", false, [this] { model_.edit([](TilerSettings& s) { s.activity.reset(); }); })));
    return page;
}

// The updater may be null, and then the card holds the version row alone. With an updater that is
// unavailable, the two update rows appear disabled and the first gives the reason.
QWidget* SettingsView::about() {
    UpdateControlling* updates = model_.updates();
    auto* page = new QWidget;
    auto* column = brivola::column(page, 22);

    auto* version =
        text(SettingsTexts::version(model_.platform().process.bundleInfo("CFBundleShortVersionString")),
             LookFont::font(LookFont::mono, 12, QFont::DemiBold), &LookPalette::textSecondary);
    version->setObjectName(QStringLiteral("version"));
    // The null test comes first, so the channel is asked for only when there is an updater. A
    // channel other than beta leaves the row without a subtitle.
    std::vector<Row> rows{{"Version",
                           updates && updates->channelName() == "beta"
                               ? std::optional<std::string>("You are on the beta channel")
                               : std::nullopt,
                           {},
                           version}};
    if (updates) {
        const bool available = updates->isAvailable();
        // The lambda copies the bare pointer and owns nothing, so the updater has to outlive this
        // button.
        auto* check = softButton("Check now", true, [updates] { updates->checkNow(); });
        check->setEnabled(available);
        rows.push_back(
            {"Check for updates",
             available ? std::nullopt : std::optional<std::string>("Updates are off in this build"),
             {},
             check});
        // The switch reads and writes the updater directly, not a settings field. When updates are
        // unavailable it still shows the stored choice, but can't be flipped.
        rows.push_back({"Check automatically",
                        "Brivola looks once a day and tells you of a new version; it downloads nothing",
                        {},
                        switchControl(
                            updates->automaticallyChecks(), "Check automatically",
                            [updates](bool on) { updates->setAutomaticallyChecks(on); }, available)});
    }
    column->addWidget(card("Brivola", std::nullopt, std::move(rows)));
    column->addWidget(supportPanel());
    return page;
}

QWidget* SettingsView::supportPanel() {
    auto* panel = new QWidget;
    auto* column = brivola::column(panel, 10);

    auto* buttons = new QWidget;
    auto* across = line(buttons, 8);
    across->addWidget(softButton(model_.reportText() ? "Hide report" : "Show report", true,
                                 [this] { model_.toggleReport(); }));
    across->addWidget(softButton("Email support", true, [this] { model_.emailSupport(); }));
    column->addWidget(
        card("Help",
             "A report holds your versions, your layout settings and Brivola's own recent log. It has "
             "no window titles, documents or names. You see all of it first, and nothing is sent "
             "until you press Email.",
             {{"Something not working?", "Write to " + SettingsModel::supportAddress, {}, buttons}}));

    // Presence of the text decides both the box here and the wording of the button above, so the
    // two agree. The note about copying sits inside this branch and disappears with the report.
    if (const auto& report = model_.reportText()) {
        auto* box = new ReportBox(panel);
        box->setObjectName(QStringLiteral("report"));
        LookSheet::dressScrollBars(*box, look(this));
        auto* body = text(*report, LookFont::font(LookFont::mono, 11, QFont::DemiBold),
                          &LookPalette::textSecondary, true);
        body->setObjectName(QStringLiteral("reportText"));
        // Left to detect the format itself, a label could take a log line with tags in it for rich
        // text and swallow them.
        body->setTextFormat(Qt::PlainText);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A report shorter than the box leaves the label stretched to the full height, where the
        // default alignment would centre the text vertically.
        body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        body->setContentsMargins(12, 12, 12, 12);
        body->setAutoFillBackground(false);
        box->setWidget(body);
        column->addWidget(box);
        if (model_.reportCopied()) {
            auto* note = text("Copied. Paste it into the email.", LookFont::font(LookFont::inter, 12),
                              &LookPalette::textSecondary);
            note->setObjectName(QStringLiteral("copiedNote"));
            column->addWidget(note);
        }
    }
    return panel;
}

} // namespace brivola
