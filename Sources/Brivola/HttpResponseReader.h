#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brivola {

// Reads one HTTP/1.1 answer as its bytes arrive: the status line, the header lines and the body (sized,
// chunked or up to the end of the connection). Every byte received counts against one cap, the header
// lines' as much as the body's, so that no server can make it hold more than that.
class HttpResponseReader {
public:
    enum class Progress { more, done, failed };

    explicit HttpResponseReader(std::size_t maxBytes);

    Progress take(std::string_view bytes);
    // The server closed the connection.
    Progress closed();

    int status() const { return status_; }
    const std::string& reason() const { return reason_; }
    // A header's value by its name in lower case; the last one when it came more than once.
    std::optional<std::string> header(std::string_view lowerName) const;
    const std::string& body() const { return body_; }
    // Every byte taken so far, header lines too.
    std::size_t received() const { return received_; }
    // Why the answer could not be read, with `failed`.
    const std::string& failure() const { return failure_; }

private:
    enum class Stage { head, sized, untilClose, chunkSize, chunkData, chunkEnd, trailer, done, failed };

    Progress step();
    Progress fail(std::string why);
    bool readHead();
    // One line of `pending_` without its line end; none until it has come whole.
    std::optional<std::string> takeLine();

    std::size_t maxBytes_;
    std::size_t received_ = 0;
    Stage stage_ = Stage::head;
    std::string pending_;
    // Where the unread part of `pending_` begins.
    std::size_t at_ = 0;
    int status_ = 0;
    std::string reason_;
    std::map<std::string, std::string, std::less<>> headers_;
    std::size_t left_ = 0;
    std::string body_;
    std::string failure_;
};

} // namespace brivola
