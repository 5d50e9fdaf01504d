#pragma once

#include "Platform/Registration.h"
#include "TilerUI/MenuPanel/MenuModel.h"

#include <QWidget>
#include <optional>
#include <string>

class QLayout;

namespace brivola {

// The menu panel's card, 360 points wide and as tall as its sections, built afresh from the model.
// Every press goes to the controller or to one of the model's callbacks, never to the model's fields.
class MenuPanelView final : public QWidget {
public:
    static constexpr int width = 360;

    MenuPanelView(MenuModel& model, std::optional<std::string> note = std::nullopt,
                  QWidget* parent = nullptr);

    // Builds the sections again now; a change of the model does it on its own, just after the press
    // that caused it has finished.
    void rebuild();
    // Stops following the model, for a card whose window is closing.
    void detach();
    // Whether the desktop asks for reduced motion: the switches then jump, now and after every rebuild.
    void setReduceMotion(bool reduce);
    // The most height the card may take on its screen. A taller card scrolls its sections, fading where
    // more lies beyond, and keeps the divider, the workspaces and the footer in reach below them.
    void setRoom(std::optional<int> height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRebuild();

    // One function a section, each in the file of its part of the card.
    QWidget* header();
    QWidget* noteLine();
    QWidget* permissionCard();
    // A warning line with the number of shortcuts that could not be set up; none when all were.
    QWidget* shortcutsWarning();
    QWidget* layoutSection();
    QWidget* quickRow();
    QWidget* appsSection();
    QWidget* workspacesRow();
    QWidget* footer();
    QWidget* tilingSwitch();
    QWidget* allowButton();

    MenuModel& model_;
    std::optional<std::string> note_;
    QWidget* content_ = nullptr;
    // How far the list of apps and the card were scrolled, kept across rebuilds.
    int appsOffset_ = 0;
    int cardOffset_ = 0;
    std::optional<int> room_;
    bool rebuildPending_ = false;
    bool reduceMotion_ = false;
    Registration watch_;
};

} // namespace brivola
