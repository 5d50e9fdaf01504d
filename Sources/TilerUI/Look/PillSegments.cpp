/*
 * Lays out, draws and operates a row of exclusive segments. The geometry is worked out afresh from
 * the titles and the font in segments(), and size, painting, hit testing and accessible parts all
 * use it, so they agree. Mouse clicks and accessible presses both end in choose(), which checks
 * the segment, stores the choice and then reports it. setSelection stores a choice without
 * reporting it.
 */
#include "TilerUI/Look/PillSegments.h"

#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <utility>

namespace brivola {

namespace {

// The track's edge around the segments, and below it the gap between neighbours.
constexpr double trackPadding = 2;
constexpr double spacing = 2;
constexpr double segmentHeight = 28;
constexpr double segmentPadding = 14;

} // namespace

// Without an isEnabled function every segment is enabled, and without an onSelect function a
// choice is stored but not reported.
PillSegments::PillSegments(std::vector<QString> titles, std::optional<int> selection, const QString& label,
                           std::function<bool(int)> isEnabled, std::function<void(int)> onSelect,
                           QWidget* parent)
    : QWidget(parent), titles_(std::move(titles)), selection_(selection), isEnabled_(std::move(isEnabled)),
      onSelect_(std::move(onSelect)) {
    // Before anything that tells the accessibility layer about this widget.
    LookAccessibility::install();
    setFont(LookFont::font(LookFont::inter, 12, QFont::DemiBold));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillSegments::setSelection(std::optional<int> selection) {
    // Taken as given, with no check of range or enabled state; an empty value or a position
    // without a segment shows none as chosen.
    selection_ = selection;
    update();
}

std::vector<QRectF> PillSegments::segments() const {
    const QFontMetricsF metrics(font());
    std::vector<QRectF> result;
    double x = trackPadding;
    for (const QString& title : titles_) {
        // Titles 30 and 40 wide give segments of 58 and 68, the first at x 2 and the second at 62.
        const double width = std::ceil(metrics.horizontalAdvance(title)) + 2 * segmentPadding;
        result.emplace_back(x, trackPadding, width, segmentHeight);
        x += width + spacing;
    }
    return result;
}

QSize PillSegments::sizeHint() const {
    const std::vector<QRectF> parts = segments();
    // The last segment already carries the widths before it: ending at 130, it makes the track 132
    // wide. Without segments there is no last one to ask, and only the padding remains.
    const double width = parts.empty() ? 2 * trackPadding : parts.back().right() + trackPadding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(segmentHeight + 2 * trackPadding)};
}

std::vector<AccessibleParts::Part> PillSegments::accessibleParts() const {
    std::vector<Part> parts;
    const std::vector<QRectF> rects = segments();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const int index = static_cast<int>(i);
        // Parts keep the order of the titles, since a pressed part's index goes straight to
        // choose().
        parts.push_back(Part{.name = titles_[i],
                             .hint = {},
                             .rect = rects[i],
                             .selectable = true,
                             .selected = selection_ == index,
                             .enabled = isSegmentEnabled(index)});
    }
    return parts;
}

void PillSegments::choose(int index) {
    // The range is checked first, so the caller's isEnabled function is not asked about a position
    // that has no segment.
    if (index < 0 || index >= static_cast<int>(titles_.size()) || !isSegmentEnabled(index)) {
        return;
    }
    // The same segment again writes the same value again.
    selection_ = index;
    update();
    if (onSelect_) {
        // Comes last, so a callback that reads selection() finds the new value, and one that calls
        // setSelection() has the final word.
        onSelect_(index);
    }
}

std::optional<int> PillSegments::segmentAt(const QPointF& point) const {
    const std::vector<QRectF> parts = segments();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].contains(point)) {
            return static_cast<int>(i);
        }
    }
    // The gaps between segments and the track's edge belong to no segment.
    return std::nullopt;
}

void PillSegments::mousePressEvent(QMouseEvent* event) {
    // Each press replaces what was stored: one with another button, or outside the segments,
    // clears it, and the release then chooses nothing.
    pressed_ = event->button() == Qt::LeftButton ? segmentAt(event->position()) : std::nullopt;
}

void PillSegments::mouseReleaseEvent(QMouseEvent* event) {
    // Like a button: only a press and a release on the same segment choose it.
    const std::optional<int> pressed = std::exchange(pressed_, std::nullopt);
    if (event->button() == Qt::LeftButton && pressed && segmentAt(event->position()) == pressed) {
        choose(*pressed);
    }
}

void PillSegments::paintEvent(QPaintEvent*) {
    const LookPalette palette = look(this);
    QPainter painter(this);
    // The track takes the size hint rather than the widget's size, so it still fits the segments
    // if the widget is made larger.
    paintPill(painter, QRectF(QPointF(0, 0), QSizeF(sizeHint())), palette.raised, palette.hairline);
    const std::vector<QRectF> parts = segments();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool selected = selection_ == index;
        if (selected) {
            paintPill(painter, parts[i], palette.selected);
        }
        // Keeps the lower opacity of a disabled segment from carrying over to the next one.
        painter.save();
        // Tested before the enabled state, so a chosen segment that is disabled still shows as
        // chosen at full strength.
        if (selected) {
            painter.setPen(palette.onSelected);
        } else if (isSegmentEnabled(index)) {
            painter.setPen(palette.textSecondary);
        } else {
            painter.setOpacity(0.6);
            painter.setPen(palette.textTertiary);
        }
        painter.drawText(parts[i], Qt::AlignCenter, titles_[i]);
        painter.restore();
    }
}

} // namespace brivola
