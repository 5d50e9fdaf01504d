// Writes a picture of a whole X screen: brivola-screenshot OUT.png [WIDTH] (on $DISPLAY). With a width the
// picture is scaled down to it, keeping its proportions, for documents that show it.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: brivola-screenshot OUT.png [WIDTH]\n");
        return 2;
    }
    int width = 0;
    if (argc == 3) {
        bool ok = false;
        width = QString::fromLocal8Bit(argv[2]).toInt(&ok);
        if (!ok || width < 1) {
            std::fprintf(stderr, "brivola-screenshot: the width must be a positive number, not %s\n",
                         argv[2]);
            return 2;
        }
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "brivola-screenshot: no screen\n");
        return 1;
    }
    QPixmap shot = screen->grabWindow(0);
    if (!shot.isNull() && width > 0 && width < shot.width()) {
        shot = shot.scaledToWidth(width, Qt::SmoothTransformation);
    }
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "brivola-screenshot: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
