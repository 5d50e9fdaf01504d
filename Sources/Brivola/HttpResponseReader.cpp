/*
 * Parses an HTTP answer step by step, however the bytes are split. take() appends to `pending_`
 * and step() moves through the stages as far as the bytes reach, with `at_` marking what is used
 * up; closed() decides whether the end of the connection completes the answer. The stages done and
 * failed are final, and later calls just repeat them. The status, headers and body are to be
 * relied on only after done.
 */
#include "Brivola/HttpResponseReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace brivola {

namespace {

constexpr std::string_view tooLarge = "the update feed is too large";
constexpr std::string_view unreadable = "the update server's answer could not be read";

std::string lower(std::string_view text) {
    std::string folded(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be as plain char.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::size_t> number(std::string_view text, int base) {
    text = trimmed(text);
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be digits of the base and fit the type: "", "12x", "-1" and "0x10" all
    // give none, and so does a value too big for size_t.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

HttpResponseReader::HttpResponseReader(std::size_t maxBytes) : maxBytes_(maxBytes) {}

std::optional<std::string> HttpResponseReader::header(std::string_view lowerName) const {
    const auto found = headers_.find(lowerName);
    if (found == headers_.end()) {
        return std::nullopt;
    }
    return found->second;
}

HttpResponseReader::Progress HttpResponseReader::take(std::string_view bytes) {
    if (stage_ == Stage::done) {
        return Progress::done;
    }
    if (stage_ == Stage::failed) {
        return Progress::failed;
    }
    received_ += bytes.size();
    // Checked before the bytes are stored. An answer of exactly `maxBytes_` still passes.
    if (received_ > maxBytes_) {
        return fail(std::string(tooLarge));
    }
    // What was read already goes, so that the buffer never holds much more than one arrival.
    pending_.erase(0, at_);
    at_ = 0;
    pending_ += bytes;
    return step();
}

HttpResponseReader::Progress HttpResponseReader::closed() {
    // Only a body without a stated length may end with the connection. In any stage still waiting
    // for something, a close means the answer was cut short.
    if (stage_ == Stage::untilClose) {
        stage_ = Stage::done;
    }
    if (stage_ == Stage::done) {
        return Progress::done;
    }
    if (stage_ == Stage::failed) {
        return Progress::failed;
    }
    return fail("the update server closed the connection too soon");
}

// Makes the failure final and lets go of the buffered bytes. It returns the failed progress so
// that callers can pass it straight on.
HttpResponseReader::Progress HttpResponseReader::fail(std::string why) {
    stage_ = Stage::failed;
    failure_ = std::move(why);
    pending_.clear();
    at_ = 0;
    body_.clear();
    return Progress::failed;
}

std::optional<std::string> HttpResponseReader::takeLine() {
    const std::size_t end = pending_.find('\n', at_);
    // `at_` stays where it is, so a half line waits for the rest: "Content-Le" is read again once
    // "ngth: 5" and its line end arrive.
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string line = pending_.substr(at_, end - at_);
    at_ = end + 1;
    // A bare line feed ends a line as well as a carriage return with line feed does.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// True once the blank line after a final answer's headers is read. False means either that more
// bytes are needed or that reading failed, and step() tells them apart by `stage_`. A `status_` of
// 0 means that the status line is still to come, so a head spread over several arrivals resumes
// where it stopped.
bool HttpResponseReader::readHead() {
    while (const auto line = takeLine()) {
        if (status_ == 0) {
            // "HTTP/1.1 200 OK"; the reason may be empty.
            if (!line->starts_with("HTTP/")) {
                fail(std::string(unreadable));
                return false;
            }
            // For "HTTP/1.1 200 OK" the rest is "200 OK": the code is its first three characters,
            // a space must follow, and the reason begins at index 4. Without any space the rest is
            // empty and gives no code.
            const std::size_t space = line->find(' ');
            const std::string_view rest =
                space == std::string::npos ? std::string_view{} : std::string_view(*line).substr(space + 1);
            const auto code = number(rest.substr(0, 3), 10);
            if (!code || *code < 100 || *code > 999 || (rest.size() > 3 && rest[3] != ' ')) {
                fail(std::string(unreadable));
                return false;
            }
            status_ = static_cast<int>(*code);
            reason_ = rest.size() > 4 ? std::string(rest.substr(4)) : std::string();
            continue;
        }
        if (line->empty()) {
            if (status_ < 200) {
                // An interim answer; the real one follows.
                status_ = 0;
                reason_.clear();
                // Left in place, an interim answer's headers would be taken for the real one's.
                headers_.clear();
                continue;
            }
            return true;
        }
        const std::size_t colon = line->find(':');
        if (colon == std::string::npos || colon == 0) {
            fail(std::string(unreadable));
            return false;
        }
        // header() compares names exactly, so they are stored in lower case whatever the server
        // wrote.
        headers_[lower(std::string_view(*line).substr(0, colon))] =
            std::string(trimmed(std::string_view(*line).substr(colon + 1)));
    }
    return false;
}

HttpResponseReader::Progress HttpResponseReader::step() {
    for (;;) {
        // Taken anew each round, since the stage before has moved `at_`.
        const std::string_view available = std::string_view(pending_).substr(at_);
        switch (stage_) {
        case Stage::head: {
            if (!readHead()) {
                return stage_ == Stage::failed ? Progress::failed : Progress::more;
            }
            const auto encoding = header("transfer-encoding");
            const auto length = header("content-length");
            // These answers have no body even when they state a length; waiting for one would end
            // in a timeout or a failure.
            if (status_ == 204 || status_ == 304) {
                stage_ = Stage::done;
            } else if (encoding && lower(*encoding).find("chunked") != std::string::npos) {
                // Chunked coding goes before a Content-Length sent along with it, as HTTP/1.1
                // requires.
                stage_ = Stage::chunkSize;
            } else if (length) {
                const auto size = number(*length, 10);
                if (!size) {
                    return fail(std::string(unreadable));
                }
                // A size over the cap is refused at once, without waiting for the bytes.
                if (*size > maxBytes_) {
                    return fail(std::string(tooLarge));
                }
                left_ = *size;
                stage_ = left_ == 0 ? Stage::done : Stage::sized;
            } else {
                // With no length given, only closed() can complete the answer.
                stage_ = Stage::untilClose;
            }
            break;
        }
        case Stage::sized:
        case Stage::chunkData: {
            // With 10 bytes left and 4 at hand, 4 are taken and 6 stay due. If 8 come next, 6
            // finish the piece and the other 2 remain in `pending_` for the next stage, as a
            // chunk's line end would.
            const std::size_t n = std::min(left_, available.size());
            body_.append(available.substr(0, n));
            at_ += n;
            left_ -= n;
            if (left_ > 0) {
                return Progress::more;
            }
            stage_ = stage_ == Stage::sized ? Stage::done : Stage::chunkEnd;
            break;
        }
        case Stage::untilClose:
            body_.append(available);
            at_ = pending_.size();
            return Progress::more;
        case Stage::chunkSize: {
            const auto line = takeLine();
            if (!line) {
                return Progress::more;
            }
            // The size is hexadecimal and may have an extension after a semicolon: "1a;x=y" means
            // 26 bytes. Without a semicolon the whole line is the number.
            const auto size = number(std::string_view(*line).substr(0, line->find(';')), 16);
            if (!size) {
                return fail(std::string(unreadable));
            }
            // This bounds one chunk; the sum of many is held by the count in take().
            if (*size > maxBytes_) {
                return fail(std::string(tooLarge));
            }
            left_ = *size;
            // A chunk of size zero ends the body, and what follows is the trailer.
            stage_ = left_ == 0 ? Stage::trailer : Stage::chunkData;
            break;
        }
        case Stage::chunkEnd: {
            const auto line = takeLine();
            if (!line) {
                return Progress::more;
            }
            // A chunk's data is followed by a line end of its own; anything else there means that
            // size and data disagree.
            if (!line->empty()) {
                return fail(std::string(unreadable));
            }
            stage_ = Stage::chunkSize;
            break;
        }
        case Stage::trailer: {
            const auto line = takeLine();
            if (!line) {
                return Progress::more;
            }
            // Trailer lines are read and dropped up to the blank line that ends the answer.
            if (line->empty()) {
                stage_ = Stage::done;
            }
            break;
        }
        case Stage::done:
            return Progress::done;
        case Stage::failed:
            return Progress::failed;
        }
    }
}

} // namespace brivola
