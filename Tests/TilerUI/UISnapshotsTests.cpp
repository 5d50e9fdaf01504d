/*
 * Writes the interface's snapshot pictures through one call to UISnapshots::writeAll and checks
 * the files on disk against a list built by hand. The fixture first gives the controller a screen
 * and an open window and starts it, so the call works on a running controller. The test then
 * rebuilds the expected file names in writing order, opens each picture, and ends with the text
 * report and a folder that cannot be made.
 */
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/Snapshots/UISnapshots.h"

#include <QImage>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace brivola {
namespace {

struct UISnapshotsTest : testing::Test, ControllerHarness {
    UISnapshotsTest() {
        addScreen();
        openWindow(launch("com.apple.Notes", "Notes"), {100, 100, 800, 600}, "Shopping list");
        start();
        advance(0.5);
    }
};

TEST_F(UISnapshotsTest, WritesEveryViewDarkThenLightWithTheReport) {
    const std::filesystem::path out = dataDir() / "snapshots";
    const std::vector<std::filesystem::path> written = UISnapshots::writeAll(out, controller());

    // Name, and the size when the view paints its own page; panels float on a grey field instead.
    struct View {
        std::string name;
        QSize size;
    };
    // The order of the views matters as well as their names: the returned paths are compared as a
    // whole vector, with the dark pictures before the first light one.
    std::vector<View> views;
    for (const char* tab : {"general", "focus", "keyboard", "apps", "activity", "about"}) {
        views.push_back({std::string("settings-") + tab, {780, 580}});
    }
    // 960 x 540 points, less the window's frame.
    views.push_back({"settings-general-960x540", {780, 506}});
    for (const char* panel : {"cheatsheet", "switcher", "menu-panel", "menu-panel-960x540"}) {
        views.push_back({panel, {}});
    }
    for (const char* step : {"1", "2", "3", "4", "opening"}) {
        views.push_back({std::string("welcome-") + step, {640, 540}});
    }
    views.push_back({"notice-hud", {}});
    views.push_back({"float-hud", {}});
    views.push_back({"tile-controls", {520, 360}});

    std::vector<std::filesystem::path> expected;
    for (const char* scheme : {"dark", "light"}) {
        for (const View& view : views) {
            const std::filesystem::path file = out / (view.name + "-" + scheme + ".png");
            expected.push_back(file);
            const QImage image(QString::fromStdString(file.string()), "PNG");
            ASSERT_FALSE(image.isNull()) << file;
            // A default QSize is -1 by -1 and so not valid, which marks the views without a fixed
            // size: for these only a minimum size and the grey at two opposite corners are
            // checked.
            if (view.size.isValid()) {
                EXPECT_EQ(image.size(), view.size) << file;
            } else {
                const int grey = std::string(scheme) == "dark" ? 82 : 199;
                EXPECT_GT(image.width(), 120) << file;
                EXPECT_GT(image.height(), 120) << file;
                for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)}) {
                    EXPECT_NEAR(qGray(image.pixel(corner)), grey, 1) << file;
                }
            }
        }
    }
    // The report is not among the returned paths, since the expected list holds pictures only.
    EXPECT_EQ(written, expected);

    const QImage dark(QString::fromStdString((out / "settings-general-dark.png").string()));
    const QImage light(QString::fromStdString((out / "settings-general-light.png").string()));
    EXPECT_NE(dark, light);

    std::ifstream report(out / "problem-report.txt");
    std::stringstream text;
    text << report.rdbuf();
    EXPECT_NE(text.str().find("beta"), std::string::npos) << text.str();

    // A folder that cannot be made: nothing written, nothing thrown.
    std::ofstream(dataDir() / "plain-file") << "x";
    EXPECT_TRUE(UISnapshots::writeAll(dataDir() / "plain-file" / "inside", controller()).empty());
}

} // namespace
} // namespace brivola
