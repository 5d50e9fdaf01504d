// Writes the application's icon for the hicolor theme: brivola-icons OUT_FOLDER NAME writes
// OUT_FOLDER/scalable/apps/NAME.svg and OUT_FOLDER/SIZExSIZE/apps/NAME.png for each PNG size.
#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/Look/LookPalette.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <array>
#include <cstdio>

namespace {

using namespace brivola;

constexpr std::array pngSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The mark in the accent's text colour on a rounded tile of the accent, which reads on light and dark
// menus alike; the bare mark is a template that only the status area tints.
void paintIcon(QPainter& painter, double side) {
    const LookPalette& palette = LookPalette::light();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const double inset = side / 32;
    tile.addRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), side * 0.22, side * 0.22);
    painter.fillPath(tile, palette.accent);
    const double mark = side * 0.72;
    BrandMark::paint(painter, QRectF((side - mark) / 2, (side - mark) / 2, mark, mark), palette.onAccent);
}

bool writeSvg(const QString& path, int side) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(side, side));
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setTitle(QString::fromUtf8(BrandMark::description));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    paintIcon(painter, side);
    return painter.end();
}

bool writePng(const QString& path, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintIcon(painter, side);
    }
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: brivola-icons OUT_FOLDER NAME\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    const auto write = [&](const QString& folder, const QString& file, auto&& writer) {
        if (!out.mkpath(folder) || !writer(out.filePath(folder + "/" + file))) {
            std::fprintf(stderr, "brivola-icons: could not write %s/%s\n", qPrintable(folder),
                         qPrintable(file));
            return false;
        }
        return true;
    };
    if (!write("scalable/apps", name + ".svg", [](const QString& path) { return writeSvg(path, 256); })) {
        return 1;
    }
    for (const int side : pngSizes) {
        const QString folder = QString("%1x%1/apps").arg(side);
        if (!write(folder, name + ".png", [side](const QString& path) { return writePng(path, side); })) {
            return 1;
        }
    }
    return 0;
}
