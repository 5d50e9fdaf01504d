/*
 * Turns the text of an update feed into a list of releases and picks the one to offer. parse reads
 * the XML as a stream and fills one item at a time, keeping it at its end tag if it has a version.
 * newer then drops items of channels that are not allowed and compares the rest with the running
 * version through compareVersions. The functions keep no state between calls.
 */
#include "Brivola/Appcast.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <cctype>

namespace brivola::Appcast {

namespace {

// Splits at the dots and keeps empty parts: "1.2." gives "1", "2" and "", and an empty text gives
// one empty part. The parts point into the given text, which must outlive them.
std::vector<std::string_view> parts(std::string_view version) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start <= version.size()) {
        const std::size_t dot = version.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? version.size() : dot;
        result.push_back(version.substr(start, end - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return result;
}

bool allDigits(std::string_view text) {
    // An empty part is not a number, so comparePart compares it as text.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares numbers by their digits without converting them, so no length overflows. "010" loses
// its leading zero, and "10" is then greater than "9" because it is longer. If either part is not
// a number, both are compared as text, where "10" comes before "9b".
int comparePart(std::string_view a, std::string_view b) {
    if (allDigits(a) && allDigits(b)) {
        // Stops at one digit, so that "000" becomes "0" and not an empty text.
        while (a.size() > 1 && a.front() == '0') {
            a.remove_prefix(1);
        }
        while (b.size() > 1 && b.front() == '0') {
            b.remove_prefix(1);
        }
        if (a.size() != b.size()) {
            return a.size() < b.size() ? -1 : 1;
        }
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The person opens the link with a click: only a web address is kept, never a file or a program's scheme.
std::string webAddress(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
    return web ? text : std::string();
}

// The text of the element the reader stands at, its children's included. Read in a loop, not by the
// reader's own recursion: a feed may nest elements deeper than the stack goes.
QString elementText(QXmlStreamReader& reader) {
    QString text;
    // Counts the open elements, starting with the one the reader stands at. For
    // "<title>a<b>c</b></title>" the result is "ac", and the reader is left at the closing title
    // tag.
    std::size_t depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        } else if (reader.isCharacters() || reader.isEntityReference()) {
            text += reader.text();
        }
    }
    return text;
}

} // namespace

int compareVersions(std::string_view a, std::string_view b) {
    const auto left = parts(a);
    const auto right = parts(b);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        // A missing part counts as "0": "1.2" equals "1.2.0" and is older than "1.2.1".
        const std::string_view x = i < left.size() ? left[i] : "0";
        const std::string_view y = i < right.size() ? right[i] : "0";
        if (const int order = comparePart(x, y); order != 0) {
            return order;
        }
    }
    return 0;
}

std::optional<std::vector<AppcastItem>> parse(std::string_view xml) {
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    std::vector<AppcastItem> items;
    bool sawChannel = false;
    std::optional<AppcastItem> item;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            // Outside an item this element is the feed's own frame; inside one it names the item's
            // update channel and is read further down.
            if (name == "channel" && !item) {
                sawChannel = true;
            } else if (name == "item") {
                item = AppcastItem{};
            } else if (item && name == "enclosure") {
                const auto attributes = reader.attributes();
                for (const auto& attribute : attributes) {
                    const QString key = attribute.name().toString();
                    const std::string value = attribute.value().toString().trimmed().toStdString();
                    // Attributes fill only what is still empty, while the elements below
                    // overwrite, so an element wins whichever of the two comes first.
                    if (key == "url" && item->link.empty()) {
                        item->link = value;
                    } else if (key == "version" && item->version.empty()) {
                        item->version = value;
                    } else if (key == "shortVersionString" && item->shortVersion.empty()) {
                        item->shortVersion = value;
                    }
                }
            } else if (item) {
                // Reads past the whole element even if its name is not used, so that a title
                // nested in a description is not taken for the item's own.
                const std::string text = elementText(reader).trimmed().toStdString();
                if (name == "title") {
                    item->title = text;
                } else if (name == "link") {
                    item->link = text;
                } else if (name == "version") {
                    item->version = text;
                } else if (name == "shortVersionString") {
                    item->shortVersion = text;
                } else if (name == "channel") {
                    item->channel = text;
                }
            }
        } else if (reader.isEndElement() && reader.name() == QStringLiteral("item") && item) {
            // An item without a version cannot be compared and is left out. The link is checked
            // only here, when no element or attribute can change it any more.
            if (!item->version.empty()) {
                item->link = webAddress(item->link);
                if (item->shortVersion.empty()) {
                    item->shortVersion = item->version;
                }
                items.push_back(std::move(*item));
            }
            item.reset();
        }
    }
    // An error anywhere, such as a text cut off halfway, discards the items read so far too. A
    // sound feed without items gives an empty list instead.
    if (reader.hasError() || !sawChannel) {
        return std::nullopt;
    }
    return items;
}

std::optional<AppcastItem> newer(const std::vector<AppcastItem>& items, const std::set<std::string>& channels,
                                 std::string_view currentVersion) {
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        if (!item.channel.empty() && !channels.contains(item.channel)) {
            continue;
        }
        if (compareVersions(item.version, currentVersion) <= 0) {
            continue;
        }
        // Of two items with equal versions the first in the feed stays: with "9" running and "10",
        // "12" and "12" offered, the first "12" is returned.
        if (!best || compareVersions(item.version, best->version) > 0) {
            best = item;
        }
    }
    return best;
}

} // namespace brivola::Appcast
