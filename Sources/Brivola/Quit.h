#pragma once

#include <string>
#include <string_view>

namespace brivola {

// Why the process is about to quit: written just before the program asks to terminate, read once when
// the quit is recorded.
struct Quit {
    static constexpr std::string_view unknown = "unknown";
    static constexpr std::string_view terminationSignal = "termination signal (SIGTERM)";
    static constexpr std::string_view interruptSignal = "interrupt signal (SIGINT)";
    static constexpr std::string_view hangUpSignal = "hang-up signal (SIGHUP)";
    static constexpr std::string_view displayClosed = "the X server closed the connection";
    static constexpr std::string_view menuPanel = "Quit in the Brivola panel";
    static constexpr std::string_view anotherCopy = "another copy was already running";
    static constexpr std::string_view newFileName = "reopening under the new file name";
    static constexpr std::string_view quitShortcut = "Ctrl+Q in a Brivola window";
    static constexpr std::string_view quitRequestFrom = "quit request from ";

    std::string reason{unknown};
};

// What the application knows of the event that led to the quit.
struct QuitCause {
    enum class Kind {
        none,        // the program asked by itself
        keyDown,     // a key press in one of the program's windows
        quitRequest, // another program or the session asked
    };
    Kind kind = Kind::none;
    // The asking program's name, else "pid " and its process id; empty for the system.
    std::string sender;
};

} // namespace brivola
