#pragma once

#include <string>

namespace brivola {

// One row of the menu panel's app list for a screen; identified by `bundle`.
struct ScreenApp {
    // The app identity.
    std::string bundle;
    // The application's localised name, else the app identity.
    std::string name;
    // How many of its windows are visible on the screen.
    int windows = 0;
    // The app is not among the policy's excluded apps.
    bool tiled = true;

    bool operator==(const ScreenApp&) const = default;
};

} // namespace brivola
