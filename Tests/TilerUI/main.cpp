#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The off-screen platform cannot stack or shape windows and says so on every call.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        abort();
    }
}

} // namespace

// The interface tests render off screen: no display is needed or touched.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The installed apps are the fixture's, never the machine's: set before anything reads them.
    setenv("XDG_DATA_DIRS", BRIVOLA_DESKTOP_ENTRIES "/system", 1);
    setenv("XDG_DATA_HOME", BRIVOLA_DESKTOP_ENTRIES "/home", 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    testing::InitGoogleTest(&argc, argv);
    qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
