#include "Platform/X11/X11Screens.h"

namespace brivola {
namespace {

PlatformRect flipped(const X11Rect& r, double height) {
    return {static_cast<double>(r.x), height - static_cast<double>(r.y + r.height),
            static_cast<double>(r.width), static_cast<double>(r.height)};
}

} // namespace

std::vector<X11Monitor> X11Screens::monitors() const {
    auto monitors = desktop_.monitors();
    if (monitors.empty()) {
        // A server without RandR monitors still has its one screen.
        X11Monitor whole;
        whole.name = "screen";
        whole.key = X11Monitors::keyFor({}, whole.name);
        whole.frame = desktop_.rootFrame();
        whole.primary = true;
        monitors.push_back(whole);
    }
    return monitors;
}

double X11Screens::flipHeight() const {
    auto all = monitors();
    return all.empty() ? 0.0 : static_cast<double>(all.front().frame.height);
}

std::vector<ScreenRecord> X11Screens::screens() const {
    auto all = monitors();
    auto struts = desktop_.struts();
    auto workArea = desktop_.workArea();
    const X11Rect root = desktop_.rootFrame();
    const double height = static_cast<double>(all.front().frame.height);
    std::vector<ScreenRecord> records;
    for (const X11Monitor& monitor : all) {
        ScreenRecord record;
        record.frame = flipped(monitor.frame, height);
        record.visibleFrame = flipped(X11Monitors::visibleFrame(monitor.frame, struts, root.width,
                                                                root.height, workArea, all.size() == 1),
                                      height);
        if (monitor.nameAtom != 0) {
            record.screenNumber = monitor.nameAtom;
        }
        records.push_back(record);
    }
    return records;
}

std::optional<std::string> X11Screens::displayUUID(std::uint32_t screenNumber) const {
    for (const X11Monitor& monitor : monitors()) {
        if (monitor.nameAtom == screenNumber && screenNumber != 0) {
            return monitor.key;
        }
    }
    return std::nullopt;
}

Registration X11Screens::observeParameters(std::function<void()> handler) {
    return handlers_.add(std::move(handler));
}

void X11Screens::screensChanged() {
    if (!handlers_.empty()) {
        auto handlers = handlers_;
        callbacks_.post([handlers] { handlers.call(); });
    }
}

} // namespace brivola
