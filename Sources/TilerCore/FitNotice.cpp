/*
 * Composes the notice sentences from a list of app names. names joins the list and plural picks
 * the matching verb and pronoun, so each sentence is built from both; overlapNote extends the text
 * of overlap, and a change there shows in both.
 */
#include "TilerCore/FitNotice.h"

namespace brivola::FitNotice {
namespace {

// An empty list counts as singular, which agrees with the "A window" that names gives for it.
bool plural(const std::vector<std::string>& apps) {
    return apps.size() >= 2;
}

} // namespace

std::string names(const std::vector<std::string>& apps) {
    if (apps.empty()) {
        return "A window";
    }
    std::string joined = apps.front();
    for (std::size_t i = 1; i < apps.size(); ++i) {
        // Only the last name is joined with "and".
        joined += i + 1 == apps.size() ? " and " : ", ";
        joined += apps[i];
    }
    return joined;
}

std::string overlap(const std::vector<std::string>& apps) {
    return names(apps) + (plural(apps)
                              ? " need more room than their tiles, so they sit over their neighbours."
                              : " needs more room than its tile, so it sits over its neighbour.");
}

std::string overlapNote(const std::vector<std::string>& apps) {
    return overlap(apps) + (plural(apps) ? " Choose fewer windows, or turn those apps off under Apps."
                                         : " Choose fewer windows, or turn that app off under Apps.");
}

std::string dividerStopped(const std::vector<std::string>& apps) {
    return names(apps) + (plural(apps) ? " need" : " needs") + " this much room.";
}

} // namespace brivola::FitNotice
