#pragma once

#include "Platform/ParkMarks.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Screens.h"

#include <cstdint>

namespace brivola {

// Park marks as a property of our own on the client window, which a window manager leaves alone and keeps
// across its own restarts. The mark names the copy that set it by a window of that copy's own and a number
// the window carries: the server destroys the window when the copy's connection ends, however it ends, and
// the number tells a window of a later copy that was given the same id apart. The frame is kept in device
// pixels, which do not change with the scale a later copy draws at.
class X11ParkMarks final : public ParkMarks {
public:
    X11ParkMarks(X11Desktop& desktop, const X11Screens& screens);
    ~X11ParkMarks() override;
    X11ParkMarks(const X11ParkMarks&) = delete;
    X11ParkMarks& operator=(const X11ParkMarks&) = delete;

    bool setParkMark(const WindowRef& window, const ParkMark& mark) override;
    void clearParkMark(const WindowRef& window) override;
    std::vector<MarkedWindow> orphanedParkMarks() override;

private:
    // Interned at the first use: a copy that parks nothing asks the server nothing.
    bool internAtoms();
    // Made at the first mark, so that a copy that parks nothing leaves nothing on the server.
    bool holdMarks();
    bool isHeld(xcb_window_t holder, std::uint32_t nonce);

    X11Desktop& desktop_;
    const X11Screens& screens_;
    xcb_atom_t markAtom_ = XCB_ATOM_NONE;
    xcb_atom_t holderAtom_ = XCB_ATOM_NONE;
    xcb_window_t holder_ = XCB_WINDOW_NONE;
    std::uint32_t nonce_ = 0;
};

} // namespace brivola
