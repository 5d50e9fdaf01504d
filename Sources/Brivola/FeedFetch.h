#pragma once

#include "Brivola/HttpResponseReader.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace brivola {

// One fetch of the update feed over HTTP or HTTPS, on the main loop. One deadline covers it whole, from
// the connection through the header lines to the last byte, redirects included, and one size cap covers
// every byte the server sends: no server can hold it, or make it hold memory, for longer or more.
class FeedFetch {
public:
    // `error` is empty when the server answered with the feed.
    using Done = std::function<void(const std::string& body, const std::string& error)>;

    FeedFetch(const std::string& url, std::chrono::milliseconds deadline, std::size_t maxBytes, Done done);
    // Ends a fetch still under way without a word.
    ~FeedFetch();
    FeedFetch(const FeedFetch&) = delete;
    FeedFetch& operator=(const FeedFetch&) = delete;

private:
    void open(const QUrl& url);
    void received();
    void answered();
    void finish(const std::string& body, const std::string& error);
    void dropSocket();

    std::size_t maxBytes_;
    Done done_;
    QUrl url_;
    int redirects_ = 0;
    // What the answers before a redirect took of the size cap.
    std::size_t spent_ = 0;
    std::unique_ptr<HttpResponseReader> reader_;
    QTcpSocket* socket_ = nullptr;
    QTimer deadline_;
    bool finished_ = false;
};

} // namespace brivola
