#include "Brivola/SingleInstance.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cctype>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivola {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int answerTimeoutMs = 3000;
constexpr std::size_t maxConnections = 16;
// Longer display names are hashed: the socket's path must fit in an address.
constexpr std::size_t maxDisplayKey = 40;

// The X display in a form fit for a file name: the same for every way of naming one display (":1",
// ":1.0", "unix:1"), different for different displays. Empty without a display.
std::string displayKey(const std::string& display) {
    std::string host;
    std::string number = display;
    if (const std::size_t colon = display.rfind(':'); colon != std::string::npos) {
        host = display.substr(0, colon);
        number = display.substr(colon + 1);
    }
    if (host == "unix") {
        host.clear();
    }
    // The screen after the dot is one screen of the same display.
    if (const std::size_t dot = number.find('.'); dot != std::string::npos) {
        number.resize(dot);
    }
    const std::string name = display.empty() ? std::string() : host + ":" + number;
    std::string key;
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '.' || c == '-' || c == '_') {
            key += c;
        } else {
            key += '%';
            key += hex[byte >> 4];
            key += hex[byte & 0xF];
        }
    }
    if (key.size() > maxDisplayKey) {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        }
        key.clear();
        for (int shift = 60; shift >= 0; shift -= 4) {
            key += hex[(hash >> shift) & 0xF];
        }
    }
    return key;
}

// A folder that exists, belongs to this user and lets nobody else in.
bool isPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 0077) == 0;
}

} // namespace

SingleInstance::SingleInstance(std::filesystem::path socket, std::chrono::milliseconds messageTime)
    : socket_(std::move(socket)), messageTime_(messageTime) {}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close(); // removes the socket file
    }
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

std::optional<std::filesystem::path>
SingleInstance::defaultSocket(const std::map<std::string, std::string>& environment,
                              const std::string& bundleID) {
    // One copy a display: the same user may run another on a nested or remote display.
    const auto display = environment.find("DISPLAY");
    const std::string key = display == environment.end() ? std::string() : displayKey(display->second);
    const std::string name = bundleID + (key.empty() ? "" : "." + key) + ".instance";
    if (auto runtime = environment.find("XDG_RUNTIME_DIR");
        runtime != environment.end() && std::filesystem::path(runtime->second).is_absolute() &&
        isPrivateFolder(runtime->second)) {
        return std::filesystem::path(runtime->second) / name;
    }
    const std::filesystem::path fallback = "/tmp/brivola-" + std::to_string(::getuid());
    ::mkdir(fallback.c_str(), 0700);
    if (!isPrivateFolder(fallback)) {
        return std::nullopt;
    }
    return fallback / name;
}

bool SingleInstance::earlierCopyRunning() {
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(socket_.string()));
    const bool connected = probe.waitForConnected(connectTimeoutMs);
    if (connected) {
        probe.disconnectFromServer();
    }
    return connected;
}

bool SingleInstance::claim() {
    // The lock decides between copies that start at once; the system drops it when a copy dies. Only a
    // lock held by another copy keeps this one from running: a copy that cannot be reached still tiles.
    const std::string lockPath = socket_.string() + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return false;
    }
    lock_ = lock;
    const QString name = QString::fromStdString(socket_.string());
    // Whatever socket is there was left by a copy that did not quit cleanly.
    QLocalServer::removeServer(name);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        server_.reset();
        return true;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { accept(); });
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        std::erase_if(peers_, [](const QPointer<QLocalSocket>& p) {
            return p.isNull() || p->state() != QLocalSocket::ConnectedState;
        });
        if (peers_.size() >= maxConnections) {
            // The oldest goes, so that a copy that asks now is still heard.
            peers_.front()->abort();
            peers_.front()->deleteLater();
            peers_.erase(peers_.begin());
        }
        peers_.emplace_back(peer);
        // A later copy says its line at once; one that said nothing whole in time is dropped. A line that
        // came while this copy was too busy to read it is still answered.
        QTimer::singleShot(messageTime_, peer, [this, peer] {
            if (!serve(*peer, true)) {
                peer->abort();
                peer->deleteLater();
            }
        });
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
            if (!serve(*peer, false) && peer->bytesAvailable() > 64) {
                peer->abort();
            }
        });
    }
}

bool SingleInstance::serve(QLocalSocket& peer, bool readWaiting) {
    if (peer.state() != QLocalSocket::ConnectedState) {
        return false;
    }
    if (readWaiting) {
        peer.waitForReadyRead(0);
    }
    if (!peer.canReadLine()) {
        return false;
    }
    const QByteArray line = peer.readLine(64).trimmed();
    if (line != "reopen") {
        peer.abort();
        return true;
    }
    peer.write("ok\n");
    peer.flush();
    peer.disconnectFromServer();
    if (onReopen) {
        onReopen();
    }
    return true;
}

void SingleInstance::handOver(std::function<void(std::optional<std::string> error)> done) {
    auto* socket = new QLocalSocket();
    auto finished = std::make_shared<bool>(false);
    auto finish = [socket, finished, done = std::move(done)](std::optional<std::string> error) {
        if (*finished) {
            return;
        }
        *finished = true;
        socket->deleteLater();
        done(std::move(error));
    };
    QObject::connect(socket, &QLocalSocket::connected, socket, [socket] {
        socket->write("reopen\n");
        socket->flush();
    });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, finish] {
        if (socket->canReadLine()) {
            const QByteArray answer = socket->readLine(64).trimmed();
            finish(answer == "ok" ? std::nullopt : std::optional<std::string>("unexpected answer"));
        }
    });
    QObject::connect(
        socket, &QLocalSocket::errorOccurred, socket,
        [socket, finish](QLocalSocket::LocalSocketError) { finish(socket->errorString().toStdString()); });
    QTimer::singleShot(answerTimeoutMs, socket, [finish] { finish("the running copy did not answer"); });
    socket->connectToServer(QString::fromStdString(socket_.string()));
}

} // namespace brivola
