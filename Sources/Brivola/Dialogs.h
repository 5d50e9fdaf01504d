#pragma once

#include "TilerUI/Look/LookPalette.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace brivola {

// The shell's own alerts. Each activates the application first; all but the X11 notice are modal.
class Dialogs {
public:
    struct MoveAnswer {
        bool move = false;         // "Move to Applications" rather than "Not Now"
        bool dontAskAgain = false; // the suppression box was ticked

        bool operator==(const MoveAnswer&) const = default;
    };

    virtual ~Dialogs() = default;

    // "Move Brivola to your Applications folder?"
    virtual MoveAnswer offerMove() = 0;
    // "Brivola could not move itself"
    virtual void couldNotMove() = 0;
    // "Rename this workspace", holding `current`, in the palette's colours as they are while it is open,
    // over the window it was opened from when that is still there; the typed name, untrimmed, or none on
    // "Cancel".
    virtual std::optional<std::string> renameWorkspace(const std::string& current,
                                                       std::function<LookPalette()> palette,
                                                       QWidget* openedFrom) = 0;
    // That in a Wayland session only X11 programs' windows can be tiled. The program goes on meanwhile;
    // `answered` gets whether the person asked not to be told again, once the notice is dismissed.
    virtual void tellX11Only(std::function<void(bool dontTellAgain)> answered) = 0;
};

} // namespace brivola
