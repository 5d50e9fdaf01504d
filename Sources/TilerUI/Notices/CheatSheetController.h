#pragma once

#include "Platform/Platform.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/TilerSettings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace brivola {

class CheatSheetPanel;

// The shortcut cheat sheet: a floating card in the middle of the pointer's screen, built fresh on each
// showing, that closes on Esc, on a second toggle or from the menu. Main thread only.
class CheatSheetController final {
public:
    explicit CheatSheetController(Platform platform);
    ~CheatSheetController();
    CheatSheetController(const CheatSheetController&) = delete;
    CheatSheetController& operator=(const CheatSheetController&) = delete;

    bool isShowing() const;
    // Closes a sheet on screen; otherwise shows a new one.
    // `marks` holds the warning of each action whose keys another program holds or that could not be set up.
    void toggle(const ShortcutMap& map, bool tilingOn, AppearanceChoice appearance,
                const std::map<TilerAction, std::string>& marks = {});
    // Replaces any sheet with one built from these arguments.
    void show(const ShortcutMap& map, bool tilingOn, AppearanceChoice appearance,
              const std::map<TilerAction, std::string>& marks = {});
    void close();

    // The sheet's window while one exists.
    QWidget* panel() const;

private:
    // What the last sheet was built from, to build it again in a changed look.
    struct Shown {
        ShortcutMap map;
        bool tilingOn = false;
        AppearanceChoice appearance = AppearanceChoice::dark;
        std::map<TilerAction, std::string> marks;
    };

    Platform platform_;
    std::unique_ptr<CheatSheetPanel> panel_;
    std::optional<Shown> shown_;
    Registration lookWatch_;
};

} // namespace brivola
