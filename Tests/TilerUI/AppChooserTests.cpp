/*
 * Checks how installed apps are read from desktop entries, how a window's identity is matched to
 * an entry, and how the chooser dialog offers the result. The list from DesktopApps is handed to
 * AppChooser, whose search field hides rows and picks a match, which in turn enables the Add
 * button. The last test samples pixels of the drawn dialog in both palettes.
 */
#include "TilerUI/Look/LookPalette.h"
#include "TilerUI/Settings/AppChooser.h"
#include "TilerUI/Settings/DesktopApps.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

// The installed apps are those of the fixture folder Tests/TilerUI/DesktopEntries, which the tests'
// main points the XDG data folders at.
namespace brivola {
namespace {

// Keeps the order of the input, so comparing the result checks the sorting as well as the content.
std::vector<std::string> identities(const std::vector<DesktopApps::App>& apps) {
    std::vector<std::string> result;
    for (const DesktopApps::App& app : apps) {
        result.push_back(app.identity);
    }
    return result;
}

TEST(DesktopApps, ListsTheEntriesTheDesktopShowsByNameWithTheirWindowClass) {
    const std::vector<DesktopApps::App> apps = DesktopApps::installed();
    // Hidden, linked, other desktops' and missing programs' entries are left out; the person's own
    // folder counts as well as the system's.
    EXPECT_EQ(identities(apps), (std::vector<std::string>{"Maps", "com.example.notes", "xterm"}));
    // The lines below index up to 2, so a shorter list has to stop the test here.
    ASSERT_EQ(apps.size(), 3U);
    EXPECT_EQ(apps[0], (DesktopApps::App{"Maps", "Maps", "brivola-test-maps", "org.gnome.Maps.desktop"}));
    EXPECT_EQ(apps[1].icon, "/nonexistent/icons/notes.png") << "an icon file's path";
    EXPECT_EQ(apps[2], (DesktopApps::App{"xterm", "XTerm", "utilities-terminal", "xterm.desktop"}))
        << "without a window class, the entry's id";

    EXPECT_EQ(DesktopApps::nameOf("com.example.notes", apps), "Notes");
    EXPECT_EQ(DesktopApps::nameOf("XTerm", apps), "XTerm") << "window classes differ in case";
    EXPECT_EQ(DesktopApps::nameOf("org.example.gone", apps), std::nullopt);
}

TEST(DesktopApps, AnIdentityFindsItsEntryAlsoAmongThoseTheMenusLeaveOut) {
    // entries() also holds what installed() drops, so a helper program that no menu shows can
    // still be given a name.
    const std::vector<DesktopApps::App> all = DesktopApps::entries();
    // Case is ignored, and a dotted identity and its last part both find the helper. A middle part
    // such as "gnome" finds nothing, and neither does an empty identity.
    const struct {
        const char* identity;
        std::optional<std::string> name;
    } cases[] = {
        {"Maps", "Maps"},
        {"maps", "Maps"},
        {"XTERM", "XTerm"},
        {"org.example.crashhelper", "Crash Helper"},
        {"Crashhelper", "Crash Helper"},
        {"settings-helper", "Settings Helper"},
        {"Gdebi-gtk", std::nullopt},
        {"", std::nullopt},
        {"gnome", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopApps::nameOf(c.identity, all), c.name) << c.identity;
    }
    EXPECT_EQ(DesktopApps::match("crashhelper", all)->icon, "brivola-test-maps");
    EXPECT_EQ(DesktopApps::nameOf("crashhelper", DesktopApps::installed()), std::nullopt)
        << "not among the apps to choose from";
}

TEST(AppChooser, ListsTheAppsByNameAndNarrowsToWhatIsTyped) {
    AppChooser chooser(DesktopApps::installed(), LookPalette::dark());
    QListWidget& list = chooser.list();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "Maps");
    EXPECT_EQ(list.item(2)->text(), "XTerm");
    EXPECT_FALSE(list.item(0)->icon().isNull()) << "an icon in the data folders' pixmaps";
    // The middle pixel of the 24 pixel icon proves that the fixture's picture was really loaded,
    // which a non-null icon alone would not.
    EXPECT_EQ(list.item(0)->icon().pixmap(24).toImage().pixelColor(12, 12), QColor(40, 160, 90));
    EXPECT_FALSE(chooser.chosen());
    EXPECT_FALSE(chooser.addButton().isEnabled()) << "nothing to add yet";

    // Filtering hides rows but does not remove them, so rows 0 and 2 still mean Maps and XTerm.
    chooser.search().setText("term");
    EXPECT_TRUE(list.item(0)->isHidden());
    EXPECT_FALSE(list.item(2)->isHidden());
    // The choice is the app's identity, "xterm", not the name shown in the row, "XTerm".
    EXPECT_EQ(chooser.chosen(), "xterm") << "the first match is ready for Return";
    EXPECT_TRUE(chooser.addButton().isEnabled());

    // The shown name is only "Notes", so this text can match through the identity alone.
    chooser.search().setText("example.notes");
    EXPECT_EQ(chooser.chosen(), "com.example.notes") << "the window class matches too";
    chooser.search().setText("nothing like it");
    EXPECT_FALSE(chooser.chosen());
    EXPECT_FALSE(chooser.addButton().isEnabled());

    chooser.search().clear();
    // A disabled button ignores click(), so an app has to be chosen before the button is pressed.
    list.setCurrentRow(0);
    chooser.addButton().click();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // The choice can still be read after the dialog was accepted, which is when a caller needs it.
    EXPECT_EQ(chooser.chosen(), "Maps");
}

TEST(AppChooser, IsDrawnInTheLook) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const LookPalette& palette = dark ? LookPalette::dark() : LookPalette::light();
        AppChooser chooser(DesktopApps::installed(), palette);
        // Row 1 is selected and row 2 is left alone, so one picture shows both backgrounds.
        chooser.list().setCurrentRow(1);
        chooser.show();
        const QImage shot = chooser.grab().toImage();
        EXPECT_EQ(shot.pixelColor(4, 4).rgb(), palette.canvas.rgb());
        const QListWidget& list = chooser.list();
        const QRect row = list.visualItemRect(list.item(1));
        // Item rectangles are in the viewport's coordinates while the picture is of the whole
        // dialog, hence the mapping. Eight pixels in from the right edge the sample stays clear of
        // the icon and the name.
        const QPoint inRow = list.viewport()->mapTo(&chooser, QPoint(row.right() - 8, row.center().y()));
        EXPECT_EQ(shot.pixelColor(inRow).rgb(), palette.accent.rgb()) << "the selected app";
        const QRect other = list.visualItemRect(list.item(2));
        const QPoint inOther =
            list.viewport()->mapTo(&chooser, QPoint(other.right() - 8, other.center().y()));
        EXPECT_EQ(shot.pixelColor(inOther).rgb(), palette.panel.rgb()) << "the list's card";
    }
}

} // namespace
} // namespace brivola
