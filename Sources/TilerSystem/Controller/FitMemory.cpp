/*
 * Keeps per-screen layout results in separate maps under the screen's key. `keepFit` stores a
 * fit's shares and `fitted` later lays them over a request, while `changesShape` only reports a
 * new shape and leaves those shares in place for the caller to deal with.
 */
#include "TilerSystem/Controller/FitMemory.h"

namespace brivola {

bool FitMemory::changesShape(const std::string& displayKey, const std::string& shape) {
    const auto last = shapes_.find(displayKey);
    // Compared before the new shape is stored. A screen's first shape is no change: "grid 3"
    // answers false, a following "grid 4" true.
    const bool changes = last != shapes_.end() && last->second != shape;
    shapes_[displayKey] = shape;
    return changes;
}

void FitMemory::keepFit(const std::string& displayKey, const FitResult& fit) {
    if (fit.weights) {
        weights_[displayKey] = *fit.weights;
    } else {
        weights_.erase(displayKey);
    }
    if (fit.mainSplit) {
        splits_[displayKey] = *fit.mainSplit;
    } else {
        splits_.erase(displayKey);
    }
}

LayoutRequest FitMemory::fitted(const std::string& displayKey, LayoutRequest request) const {
    if (const auto weights = weights_.find(displayKey); weights != weights_.end()) {
        request.weights = weights->second;
    }
    if (const auto split = splits_.find(displayKey); split != splits_.end()) {
        request.mainSplit = split->second;
    }
    return request;
}

std::optional<std::string> FitMemory::note(const std::string& displayKey) const {
    if (const auto note = notes_.find(displayKey); note != notes_.end()) {
        return note->second;
    }
    return std::nullopt;
}

} // namespace brivola
