#pragma once

#include "TilerCore/KeyCombo.h"

#include <QWidget>
#include <optional>

namespace brivola {

// A whole shortcut as a row of key caps, or "Off" for an action without one.
class KeyChord final : public QWidget {
public:
    explicit KeyChord(const std::optional<KeyCombo>& combo, QWidget* parent = nullptr);
};

} // namespace brivola
