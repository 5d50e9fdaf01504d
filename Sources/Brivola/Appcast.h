#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brivola {

// One release of the update feed.
struct AppcastItem {
    std::string title;
    // The build number, compared with the running build's.
    std::string version;
    // The version shown to people; the build number when the feed gives none.
    std::string shortVersion;
    // Empty for an item offered on every channel.
    std::string channel;
    // Where to read about it or fetch it: a web address, empty when the feed gave none.
    std::string link;

    bool operator==(const AppcastItem&) const = default;
};

// The update feed: an RSS document whose items carry the update framework's version, channel and
// enclosure elements.
namespace Appcast {

// The items in feed order; none when the text is not such a feed.
std::optional<std::vector<AppcastItem>> parse(std::string_view xml);

// Compares dotted version texts part by part, numbers as numbers: -1, 0 or 1.
int compareVersions(std::string_view a, std::string_view b);

// The newest item that the channels allow and that is newer than `currentVersion`.
std::optional<AppcastItem> newer(const std::vector<AppcastItem>& items, const std::set<std::string>& channels,
                                 std::string_view currentVersion);

} // namespace Appcast
} // namespace brivola
