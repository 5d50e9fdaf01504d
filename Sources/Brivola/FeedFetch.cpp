/*
 * Fetches one address with a plain HTTP/1.1 GET written straight to a Qt socket, and reports
 * through `done_` at most once. The constructor starts the deadline and opens the address;
 * received() feeds the socket's bytes to `reader_`, and answered() judges a complete answer,
 * either opening the redirect's target or ending the fetch. Success, failure and timeout all end
 * in finish(). `socket_` names the connection that counts, and handlers compare against it so that
 * a dropped one changes nothing.
 */
#include "Brivola/FeedFetch.h"

#include <QSslSocket>
#include <utility>

namespace brivola {

namespace {

constexpr int maxRedirects = 5;
// Read in pieces of this size, so that the cap is checked as the bytes come.
constexpr qint64 readPiece = 64 * 1024;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

FeedFetch::FeedFetch(const std::string& url, std::chrono::milliseconds deadline, std::size_t maxBytes,
                     Done done)
    : maxBytes_(maxBytes), done_(std::move(done)) {
    deadline_.setSingleShot(true);
    // The timer is its own context object, so the connection goes when the member does and cannot
    // outlive `this`.
    QObject::connect(&deadline_, &QTimer::timeout, &deadline_,
                     [this] { finish("", "the update server took too long to answer"); });
    deadline_.start(deadline);
    // An unusable address fails inside this call, so `done` may run before the constructor has
    // returned.
    open(QUrl(QString::fromStdString(url)));
}

FeedFetch::~FeedFetch() {
    deadline_.stop();
    dropSocket();
}

void FeedFetch::open(const QUrl& url) {
    url_ = url;
    // Each answer gets a fresh reader with what is left of the cap: after a redirect of 1 MiB
    // under a cap of 4 MiB, 3 MiB remain. This cannot wrap below zero, since a reader that passes
    // its own cap fails and never reaches the redirect.
    reader_ = std::make_unique<HttpResponseReader>(maxBytes_ - spent_);
    const bool secure = url.scheme() == "https";
    if ((!secure && url.scheme() != "http") || url.host().isEmpty()) {
        finish("", "the update feed's address is not a web address");
        return;
    }
    if (secure && !QSslSocket::supportsSsl()) {
        finish("", "secure connections are not available");
        return;
    }
    const auto port = static_cast<quint16>(url.port(secure ? 443 : 80));
    QTcpSocket* socket = secure ? new QSslSocket : new QTcpSocket;
    socket_ = socket;
    const auto ask = [this, socket] {
        if (socket != socket_) {
            return;
        }
        QByteArray path = url_.path(QUrl::FullyEncoded).toUtf8();
        // An address that ends at its host has an empty path, but the request line needs at least
        // "/".
        if (path.isEmpty()) {
            path = "/";
        }
        if (url_.hasQuery()) {
            path += "?" + url_.query(QUrl::FullyEncoded).toUtf8();
        }
        QByteArray host = url_.host(QUrl::FullyEncoded).toUtf8();
        if (host.contains(':')) {
            // An IPv6 address stands in brackets in a Host line, as in an address.
            host = "[" + host + "]";
        }
        // port() is -1 when the address names none; the default port is then left out of the Host
        // line.
        if (url_.port() != -1) {
            host += ":" + QByteArray::number(url_.port());
        }
        // "Connection: close" makes the server end the connection after its answer, which is how
        // an answer without a stated length is known to be whole.
        socket->write("GET " + path + " HTTP/1.1\r\nHost: " + host +
                      "\r\nUser-Agent: Brivola\r\nAccept: */*\r\nConnection: close\r\n\r\n");
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { received(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [this, socket](QAbstractSocket::SocketError error) {
                         if (socket != socket_) {
                             return;
                         }
                         // A close by the server is no failure in itself; the reader decides below
                         // whether the answer was complete.
                         if (error != QAbstractSocket::RemoteHostClosedError) {
                             finish("", socket->errorString().toStdString());
                             return;
                         }
                         // Bytes may still be waiting in the socket. They must reach the reader
                         // before closed() is asked, or a whole answer would count as cut short.
                         received();
                         // received() may have followed a redirect by now, and the new reader must
                         // not be told of the old socket's close.
                         if (socket == socket_ && !finished_) {
                             if (reader_->closed() == HttpResponseReader::Progress::done) {
                                 answered();
                             } else {
                                 finish("", reader_->failure());
                             }
                         }
                     });
    if (secure) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        // The request waits for `encrypted`, not `connected`, which comes before the handshake.
        QObject::connect(ssl, &QSslSocket::encrypted, ssl, ask);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        QObject::connect(socket, &QTcpSocket::connected, socket, ask);
        socket->connectToHost(url.host(), port);
    }
}

void FeedFetch::received() {
    QTcpSocket* socket = socket_;
    while (socket != nullptr && socket == socket_ && !finished_ && socket->bytesAvailable() > 0) {
        const QByteArray piece = socket->read(readPiece);
        switch (reader_->take(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())))) {
        case HttpResponseReader::Progress::more:
            break;
        case HttpResponseReader::Progress::done:
            answered();
            return;
        case HttpResponseReader::Progress::failed:
            finish("", reader_->failure());
            return;
        }
    }
}

void FeedFetch::answered() {
    const int status = reader_->status();
    if (isRedirect(status)) {
        const auto location = reader_->header("location");
        const QUrl next = location ? url_.resolved(QUrl(QString::fromStdString(*location))) : QUrl();
        // A missing Location leaves `next` invalid and ends here too. Five redirects are followed;
        // the sixth is refused.
        if (!next.isValid() || redirects_ >= maxRedirects) {
            finish("", "the update feed was moved too often");
            return;
        }
        // From a secure address only to another secure one.
        if (url_.scheme() == "https" && next.scheme() != "https") {
            finish("", "the update feed was moved to an address that is not secure");
            return;
        }
        ++redirects_;
        // Must come before open(), which replaces the reader that holds the count.
        spent_ += reader_->received();
        dropSocket();
        open(next);
        return;
    }
    if (status >= 200 && status < 300) {
        finish(reader_->body(), "");
        return;
    }
    std::string error = "the update server answered " + std::to_string(status);
    if (!reader_->reason().empty()) {
        error += " " + reader_->reason();
    }
    finish("", error);
}

void FeedFetch::finish(const std::string& body, const std::string& error) {
    if (finished_) {
        return;
    }
    // Set before the clean-up and the callback, so that a second outcome returns at the top.
    finished_ = true;
    deadline_.stop();
    dropSocket();
    // Copies, since the callback may end this fetch and the reader with it.
    const Done done = done_;
    const std::string keptBody = body;
    const std::string keptError = error;
    // No member is touched after this call, because the callback may have destroyed the object.
    done(keptBody, keptError);
}

void FeedFetch::dropSocket() {
    if (socket_ == nullptr) {
        return;
    }
    QTcpSocket* socket = std::exchange(socket_, nullptr);
    // Signals are cut before abort(), which could otherwise call back into the handlers. Deletion
    // is put off because this often runs inside one of the socket's own signals.
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

} // namespace brivola
