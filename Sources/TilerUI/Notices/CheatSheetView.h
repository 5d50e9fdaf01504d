#pragma once

#include "TilerCore/CheatSheet.h"
#include "TilerCore/ShortcutMap.h"

#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace brivola {

// Every shortcut on one card 800 points wide: a header, then the groups in two columns of about the
// same height, each row an action's title and its keys (or "Off").
class CheatSheetView final : public QWidget {
public:
    struct Columns {
        std::vector<CheatSheet::GroupRows> left;
        std::vector<CheatSheet::GroupRows> right;

        bool operator==(const Columns&) const = default;
    };

    // An action's warning (keys another program holds, keys that could not be set up) goes under its row.
    using Marks = std::map<TilerAction, std::string>;

    CheatSheetView(const std::vector<CheatSheet::GroupRows>& groups, bool tilingOn, const ShortcutMap& map,
                   QWidget* parent = nullptr);
    CheatSheetView(const std::vector<CheatSheet::GroupRows>& groups, bool tilingOn, const ShortcutMap& map,
                   const Marks& marks, QWidget* parent = nullptr);

    // Each group goes to the lighter column, counting its rows plus two for its title; a tie goes left.
    static Columns balanced(const std::vector<CheatSheet::GroupRows>& groups);
    static QString hint(bool tilingOn);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brivola
