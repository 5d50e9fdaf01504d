/*
 * Decides whether an application identifier is on a comma-separated list, by splitting the list
 * into a set and looking the identifier up.
 */
#include "TilerCore/TestAppFilter.h"

#include "TilerCore/Text.h"

#include <algorithm>
#include <functional>
#include <set>

namespace brivola::TestAppFilter {

bool allows(const std::optional<std::string>& bundle, std::string_view only) {
    if (!bundle) {
        return false;
    }
    std::set<std::string, std::less<>> allowed;
    std::size_t start = 0;
    // The bound is inclusive because start lands on size() after a trailing comma; the last piece
    // sets it to size() + 1, which ends the loop.
    while (start <= only.size()) {
        const std::size_t comma = std::min(only.find(',', start), only.size());
        std::string piece = text::trimmedBlanks(only.substr(start, comma - start));
        if (!piece.empty()) {
            allowed.insert(std::move(piece));
        }
        start = comma + 1;
    }
    return allowed.contains(*bundle);
}

} // namespace brivola::TestAppFilter
