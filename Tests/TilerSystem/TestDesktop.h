#pragma once

#include "Platform/Platform.h"
#include "Platform/Sim/SimDesktop.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brivola {

struct TestWindowSpec {
    // Unique within a test: windows are found by their titles.
    std::string title;
    PlatformRect frame{100, 100, 800, 600}; // top-left desktop coordinates
    bool isResizable = true;
    bool isDialog = false;
};

// A desktop that the adapters are tried on, driven the way its users would drive it. The simulated
// desktop is one; a real backend brings its own with real client windows.
class TestDesktop {
public:
    virtual ~TestDesktop() = default;

    virtual Platform platform() = 0;
    // A regular app with this bundle identifier and no windows yet.
    virtual std::int32_t launchApp(const std::string& bundle) = 0;
    // Returns once the desktop shows the window.
    virtual void openWindow(std::int32_t pid, const TestWindowSpec& spec) = 0;
    // The window's frame as the desktop holds it, not as read through the code under test.
    virtual PlatformRect frameOf(const std::string& title) = 0;
    // Delivers what is queued (notifications, presses) and returns when nothing more is due.
    virtual void settle() = 0;

    // The window's ref, found by title in its application's listing.
    std::optional<WindowRef> element(std::int32_t pid, const std::string& title);
};

// The simulated desktop, also reachable directly for its misbehaviour on demand.
class SimTestDesktop final : public TestDesktop {
public:
    SimTestDesktop();

    Platform platform() override { return desk.platform(); }
    std::int32_t launchApp(const std::string& bundle) override;
    void openWindow(std::int32_t pid, const TestWindowSpec& spec) override;
    PlatformRect frameOf(const std::string& title) override;
    void settle() override { desk.runUntilIdle(); }

    SimWindowId idOf(const std::string& title) const { return ids_.at(title); }

    SimDesktop desk;

private:
    std::map<std::string, SimWindowId> ids_;
};

struct TestDesktopKind {
    std::string name;
    std::function<std::unique_ptr<TestDesktop>()> make;
};

inline std::ostream& operator<<(std::ostream& out, const TestDesktopKind& kind) {
    return out << kind.name;
}

// Every desktop the adapters' common tests run on.
std::vector<TestDesktopKind> testDesktops();

// Base of the tests that hold on every desktop.
class OnEveryDesktop : public ::testing::TestWithParam<TestDesktopKind> {
protected:
    void SetUp() override { desktop = GetParam().make(); }

    std::unique_ptr<TestDesktop> desktop;
};

inline std::string desktopName(const ::testing::TestParamInfo<TestDesktopKind>& info) {
    return info.param.name;
}

} // namespace brivola
