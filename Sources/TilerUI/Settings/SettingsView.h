#pragma once

#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Settings/SettingsModel.h"
#include "TilerUI/Settings/SettingsTab.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace brivola {

// The settings window's content: a rail of the six tabs on the left, a hairline, and the selected page
// under its title in a scroll area. Pages are built afresh from the model after each change of it, once
// the event that changed it is over (and not while a slider is held), so no control is replaced while
// it is still handling its own input.
class SettingsView final : public QWidget {
public:
    static constexpr int width = 780;
    static constexpr int height = 580;

    SettingsView(SettingsModel& model, SettingsTab tab, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsTab tab() const { return tab_; }
    void setTab(SettingsTab tab);
    // Takes a tab another part asked for, once, and clears the request.
    void followRequest();
    // Builds the page now when a change is waiting.
    void rebuildIfNeeded();
    // Asks for a fresh page once the current event is over.
    void invalidate();
    // Whether the desktop asks for reduced motion: the switches then flip without sliding.
    void setReduceMotion(bool reduce);

    QScrollArea* pageArea() const { return scroll_; }

    // Choices by number: the pages pass their enumerations' values.
    using Choices = std::vector<std::pair<int, std::string>>;

protected:
    // A press on the background moves the window, as a title bar would.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void scrollToFirstWarning();
    void fitPageMargin();
    QWidget* buildRail();

    // The pages, each in a file of its own.
    QWidget* general();
    QWidget* focus();
    QWidget* keyboard();
    QWidget* apps();
    QWidget* activity();
    QWidget* about();
    QWidget* supportPanel();
    QWidget* shortcutRow(TilerAction action, bool last);

    // The cards and controls the pages are made of.
    struct Row {
        std::string title;
        std::optional<std::string> subtitle;
        std::optional<std::string> warning;
        QWidget* trailing = nullptr;
        QWidget* leading = nullptr;
    };
    QWidget* card(const std::string& title, const std::optional<std::string>& footnote,
                  std::vector<Row> rows);
    QWidget* switchControl(bool on, const std::string& label, std::function<void(bool)> flipped,
                           bool enabled = true);
    QWidget* boundSwitch(bool TilerSettings::*field, const std::string& label);
    QWidget* menu(const Choices& items, int selected, const std::string& label,
                  std::function<void(int)> chosen);
    QWidget* segments(const Choices& items, int selected, const std::string& label,
                      std::function<void(int)> chosen);
    QWidget* softButton(const std::string& title, bool compact, std::function<void()> pressed);
    QWidget* sliderControl(Binding<double> value, double low, double high, std::optional<double> step,
                           std::function<std::string(double)> valueText, const std::string& label,
                           bool enabled = true);
    QLabel* text(const std::string& content, const QFont& font, QColor LookPalette::*colour,
                 bool wraps = false);
    QWidget* trailingRight(QWidget* content);

    SettingsModel& model_;
    SettingsTab tab_;
    // The tab of the page in the scroll area, none before the first build.
    std::optional<SettingsTab> shownTab_;
    QWidget* rail_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    bool dirty_ = false;
    bool scheduled_ = false;
    int slidersHeld_ = 0;
    bool reduceMotion_ = false;
    // The next page opens scrolled to its first warning.
    bool toFirstWarning_ = false;
};

} // namespace brivola
