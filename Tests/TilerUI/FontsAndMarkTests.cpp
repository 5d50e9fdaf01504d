/*
 * Checks that the font files register under the expected family names and that the drawn mark has
 * ink in the right places. The font tests go from file paths to registration and then to the font
 * Qt really picks. The mark test samples single pixels through a small conversion from drawing
 * units.
 */
#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/Look/LookFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace brivola {
namespace {

TEST(LookFont, RegistersTheFilesThatExistAndSkipsMissingOnes) {
    const std::vector<std::filesystem::path> files = LookFont::bundledFiles();
    ASSERT_EQ(files.size(), 6u);
    for (const std::filesystem::path& file : files) {
        ASSERT_TRUE(std::filesystem::exists(file)) << file << " comes with the font packages";
    }
    // The missing path comes first, so one failure must not keep the later file from being
    // registered.
    const QStringList families =
        LookFont::registerFiles({"/nonexistent/JetBrainsMono-Variable.ttf", files.front()});
    EXPECT_EQ(families, QStringList{LookFont::inter});
}

TEST(LookFont, BothFamiliesAreAvailableAfterRegistrationAtTheirWeights) {
    registerBrivolaFonts();
    // The second call shows that registering again does no harm to the lookups below.
    registerBrivolaFonts();
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(LookFont::inter));
    EXPECT_TRUE(families.contains(LookFont::mono));

    const QFont title = LookFont::font(LookFont::inter, 15, QFont::DemiBold);
    EXPECT_EQ(title.pixelSize(), 15);
    // QFont repeats what was asked for. QFontInfo tells what was matched, so a silent fallback to
    // another family shows up here.
    const QFontInfo resolved(title);
    EXPECT_EQ(resolved.family(), LookFont::inter);
    EXPECT_EQ(resolved.weight(), QFont::DemiBold);
    EXPECT_EQ(QFontInfo(LookFont::font(LookFont::mono, 11, QFont::DemiBold)).family(), LookFont::mono);
}

TEST(BrandMark, DrawsTheArchBarsAndBaseInsideTheSquare) {
    // At 36 pixels a unit is 2 pixels; the drawing's y runs upwards from the bottom edge.
    const QImage mark = BrandMark::image(36);
    ASSERT_EQ(mark.size(), QSize(36, 36));
    EXPECT_EQ(mark.text("Description"), "Brivola");
    // The square is 18 units high, so y is turned over: the arch top at (9, 16) becomes pixel (18,
    // 4), the one tested for black below.
    auto alphaAt = [&](double ux, double uy) {
        return qAlpha(mark.pixel(static_cast<int>(ux * 2), static_cast<int>((18 - uy) * 2)));
    };
    struct Spot {
        const char* what;
        double x, y;
        bool inked;
    };
    const Spot spots[] = {
        {"arch top", 9, 16, true},      {"left leg", 4, 5, true},          {"right leg", 14, 5, true},
        {"centre line", 9, 13.5, true}, {"lower bar", 6.5, 7, true},       {"upper bar", 11.5, 11, true},
        {"base line", 15.5, 2.6, true}, {"between bars", 6.5, 9, false},   {"under the arch", 6.5, 13, false},
        {"top corner", 1, 17.5, false}, {"below the base", 9, 0.8, false},
    };
    for (const Spot& spot : spots) {
        if (spot.inked) {
            // Ink may be a little short of opaque where an edge is smoothed, but the empty spots
            // must be fully clear.
            EXPECT_GT(alphaAt(spot.x, spot.y), 200) << spot.what;
        } else {
            EXPECT_EQ(alphaAt(spot.x, spot.y), 0) << spot.what;
        }
    }
    EXPECT_EQ(qRed(mark.pixel(18, 4)) | qGreen(mark.pixel(18, 4)) | qBlue(mark.pixel(18, 4)), 0)
        << "black ink";

    // A ratio of 2 doubles the pixels and keeps the logical size at 18.
    const QImage sharp = BrandMark::image(18, 2.0);
    EXPECT_EQ(sharp.size(), QSize(36, 36));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(18, 18));
}

} // namespace
} // namespace brivola
