#pragma once

#include "TilerUI/Look/TileMap.h"
#include "TilerUI/Welcome/WelcomeFlow.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QScrollArea;
class QVBoxLayout;

namespace brivola {

class TilerController;

// The welcome's page, 640 by 540 (shorter on a short screen, the page scrolling): the progress row, the
// current step and the footer with its buttons, drawn afresh from the flow after every change. Return presses
// the primary button.
class WelcomeView final : public QWidget {
public:
    static constexpr int width = 640;
    static constexpr int height = 540;

    WelcomeView(TilerController& controller, WelcomeFlow::Callbacks callbacks, std::int64_t startStep,
                bool playsOpening, bool asksForPermission, QWidget* parent = nullptr);
    ~WelcomeView() override;

    WelcomeFlow& flow() { return flow_; }
    // At most that tall, for a screen that has no room for the whole page: the page then scrolls.
    void fitHeight(int room);
    // Without a status item the done step tells how to reach the panel instead.
    void setHasStatusItem(bool hasStatusItem) { hasStatusItem_ = hasStatusItem; }

    // Builds the page again now; a change of the flow does it on its own, just after the press that
    // caused it has finished.
    void rebuild();

    // 1 while the opening runs, 0 once it has settled, between the two while it settles.
    double openingProgress() const { return openingProgress_; }
    // The intro picture's change from one window count to the next; at its end the picture is at rest.
    QVariantAnimation& tileMotion() { return tileMotion_; }
    // The intro picture's tiles as drawn now, on the model screen of the layout pictures: tiles in both
    // counts move, tiles that come or go fade.
    std::vector<TileMap::DrawnTile> mockTiles() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class WelcomeMock;

    void scheduleRebuild();
    void flowChanged();
    void settle();
    // Starts the picture towards the flow's window count; `settling` when the opening has just ended.
    void moveTiles(bool settling);
    // The parts that fade in as the opening settles.
    void fades(QWidget* widget);
    void applyFades();
    void placeMock();

    QWidget* progressRow();
    QWidget* footer();
    QWidget* introStep();
    QWidget* accessStep();
    QWidget* layoutStep();
    QWidget* doneStep();
    QWidget* heading(const QString& title, const QString& subtitle);
    QWidget* loginRow();

    TilerController& controller_;
    WelcomeFlow flow_;
    QScrollArea* pageArea_ = nullptr;
    QWidget* page_ = nullptr;
    // Below the scrolled page while the window is shorter than the page, so its buttons stay in sight.
    QWidget* pinnedFooter_ = nullptr;
    bool rebuildPending_ = false;
    bool hasStatusItem_ = true;
    bool wasOpening_;

    double openingProgress_;
    QVariantAnimation settling_;
    std::vector<QPointer<QGraphicsOpacityEffect>> fades_;
    // The intro picture's place in the page, and the picture drawn over it, enlarged while opening.
    QPointer<QWidget> home_;
    QWidget* mock_ = nullptr;

    QVariantAnimation tileMotion_;
    double tileProgress_ = 1;
    std::vector<TileRect> tilesFrom_;
    std::vector<TileRect> tilesTo_;
    // The count the picture shows or moves to, while the intro is the current step.
    std::optional<std::int64_t> shownWindows_;
};

} // namespace brivola
