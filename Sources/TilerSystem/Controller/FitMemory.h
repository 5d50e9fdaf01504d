#pragma once

#include "TilerCore/FitResult.h"
#include "TilerCore/LayoutRequest.h"
#include "TilerCore/TileRect.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

// What the last layout of each screen found, by screen key: the shape it was laid out in, the shares the fit
// planner gave room with, its overlap note, and the tiles it laid out.
class FitMemory {
public:
    // The screen is laid out in `shape` ("grid 3"): true when it had another one before, so that what was
    // learned for the old tiles no longer holds.
    bool changesShape(const std::string& displayKey, const std::string& shape);
    // The fit's shares stand for the screen's layouts until the next fit; absent ones bring the hand-set
    // shares back.
    void keepFit(const std::string& displayKey, const FitResult& fit);
    // The request with the screen's fitted shares in place of the hand-set ones.
    LayoutRequest fitted(const std::string& displayKey, LayoutRequest request) const;

    void setNote(const std::string& displayKey, std::string note) { notes_[displayKey] = std::move(note); }
    void clearNote(const std::string& displayKey) { notes_.erase(displayKey); }
    std::optional<std::string> note(const std::string& displayKey) const;
    // The overlap note of every screen that has one.
    const std::map<std::string, std::string>& notes() const { return notes_; }

    void keepTiles(const std::string& displayKey, std::vector<TileRect> tiles) {
        tiles_[displayKey] = std::move(tiles);
    }
    // The tiles of every screen's last layout.
    const std::map<std::string, std::vector<TileRect>>& tiles() const { return tiles_; }

    const std::map<std::string, std::string>& shapes() const { return shapes_; }
    const std::map<std::string, std::vector<double>>& weights() const { return weights_; }
    const std::map<std::string, double>& splits() const { return splits_; }

private:
    std::map<std::string, std::string> shapes_;
    std::map<std::string, std::vector<double>> weights_;
    std::map<std::string, double> splits_;
    std::map<std::string, std::string> notes_;
    std::map<std::string, std::vector<TileRect>> tiles_;
};

} // namespace brivola
