#pragma once

#include "Platform/Compositing.h"
#include "Platform/HandlerList.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Connection.h"

namespace brivola {

// A compositing manager is the owner of the _NET_WM_CM_S<screen> selection. XFixes tells of each change
// of owner, also of one that dies without giving the selection up; a server without XFixes is asked at
// each question instead, and then no change is announced.
class X11Compositing final : public Compositing {
public:
    X11Compositing(X11Connection& connection, X11CallbackQueue& callbacks);
    ~X11Compositing() override;
    X11Compositing(const X11Compositing&) = delete;
    X11Compositing& operator=(const X11Compositing&) = delete;

    bool isActive() const override;
    Registration observeChanges(std::function<void()> handler) override;

private:
    void handle(const xcb_generic_event_t& event);
    bool readOwner() const;

    X11Connection& connection_;
    X11CallbackQueue& callbacks_;
    HandlerList<> handlers_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t eventBase_ = 0;
    int listener_ = 0;
    bool active_ = false;
};

} // namespace brivola
