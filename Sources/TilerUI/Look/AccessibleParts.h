#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace brivola {

// A widget that paints its clickable pieces itself (segments, a handle's bars and buttons). Assistive
// technology sees each piece as a button of its own inside the widget.
class AccessibleParts {
public:
    struct Part {
        QString name;
        // Read out after the name: what pressing does.
        QString hint;
        // In the widget's coordinates.
        QRectF rect;
        bool selectable = false;
        bool selected = false;
        bool enabled = true;

        bool operator==(const Part&) const = default;
    };

    virtual std::vector<Part> accessibleParts() const = 0;
    virtual void pressAccessiblePart(int index) = 0;
    // Named actions of the widget as a whole, besides pressing its pieces.
    virtual QStringList accessibleActions() const { return {}; }
    virtual void doAccessibleAction(const QString& name) { static_cast<void>(name); }

protected:
    AccessibleParts() = default;
    ~AccessibleParts() = default;
    AccessibleParts(const AccessibleParts&) = default;
    AccessibleParts& operator=(const AccessibleParts&) = default;
};

} // namespace brivola
