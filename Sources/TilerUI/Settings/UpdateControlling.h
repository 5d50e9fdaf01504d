#pragma once

#include <optional>
#include <string>

namespace brivola {

// What the settings window's update controls drive; the application implements it.
class UpdateControlling {
public:
    virtual ~UpdateControlling() = default;

    // Update checks can run.
    virtual bool isAvailable() const = 0;
    // The update channel; none when there is no channel.
    virtual std::optional<std::string> channelName() const = 0;
    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual void checkNow() = 0;
};

} // namespace brivola
