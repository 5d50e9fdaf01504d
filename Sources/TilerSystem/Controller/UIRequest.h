#pragma once

#include <string>
#include <utility>
#include <variant>

namespace brivola {

// A request from the controller to the interface.
struct UIRequest {
    // Open the window switcher, or advance an open one.
    struct Switcher {
        bool forward = true;
        bool operator==(const Switcher&) const = default;
    };
    // Show the fading float notice on the screen with that display key.
    struct FloatHUD {
        std::string title;
        std::string detail;
        std::string display;
        bool operator==(const FloatHUD&) const = default;
    };
    // Show the menu panel under the status item.
    struct Menu {
        bool operator==(const Menu&) const = default;
    };
    // Toggle the shortcut cheat sheet.
    struct CheatSheet {
        bool operator==(const CheatSheet&) const = default;
    };
    // Show the settings window.
    struct Settings {
        bool operator==(const Settings&) const = default;
    };

    std::variant<Switcher, FloatHUD, Menu, CheatSheet, Settings> value;

    bool operator==(const UIRequest&) const = default;

    static UIRequest switcher(bool forward) { return {Switcher{forward}}; }
    static UIRequest floatHUD(std::string title, std::string detail, std::string display) {
        return {FloatHUD{std::move(title), std::move(detail), std::move(display)}};
    }
    static UIRequest menu() { return {Menu{}}; }
    static UIRequest cheatSheet() { return {CheatSheet{}}; }
    static UIRequest settings() { return {Settings{}}; }
};

} // namespace brivola
