#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brivola {

// How copies of the program find one another: the running copy holds the channel, a later one looks for
// it and asks it to open as on a reopen.
class InstanceChannel {
public:
    virtual ~InstanceChannel() = default;

    // An earlier copy holds the channel now.
    virtual bool earlierCopyRunning() = 0;
    // Takes the channel for this copy; false when another copy holds it.
    virtual bool claim() = 0;
    // Asks the copy that holds the channel to open; `done` runs on the run loop when it answered or could
    // not be reached, with the error text then.
    virtual void handOver(std::function<void(std::optional<std::string> error)> done) = 0;
    // Runs when a later copy asked this one to open.
    std::function<void()> onReopen;
};

} // namespace brivola
