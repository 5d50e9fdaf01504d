#include "TilerSystem/TilerController.h"

#include <chrono>

namespace brivola {

// Placeholder pass: the guards, the screen bookkeeping and the status file. The listing, the boards and
// the layout come here.
void TilerController::reconcile() {
    if (!settings_.isEnabled || !isAccessibilityGranted()) {
        floatSeeded_ = false;
        writeStatus();
        return;
    }
    if (platform_.input.pressedMouseButtons() != 0) {
        lastPointerDown_ = now();
        scheduleReconcile(std::chrono::milliseconds(300));
        writeStatus();
        return;
    }
    if (auto stageManager = platform_.defaults.foreignValue("com.apple.WindowManager", "GloballyEnabled");
        stageManager && stageManager->is_boolean() && stageManager->get<bool>()) {
        writeStatus();
        return;
    }
    const auto displays = Displays::all(platform_);
    if (displays.empty()) {
        writeStatus();
        return;
    }
    handleDisplayChanges(displays);
    if (onStateChange) {
        onStateChange();
    }
    writeStatus();
}

} // namespace brivola
