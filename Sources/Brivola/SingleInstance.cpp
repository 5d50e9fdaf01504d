#include "Brivola/SingleInstance.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivola {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int answerTimeoutMs = 3000;

// A folder that exists, belongs to this user and lets nobody else in.
bool isPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 0077) == 0;
}

} // namespace

SingleInstance::SingleInstance(std::filesystem::path socket) : socket_(std::move(socket)) {}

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
    const std::string name = bundleID + ".instance";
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
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() > 64) {
                    peer->abort();
                }
                return;
            }
            const QByteArray line = peer->readLine(64).trimmed();
            if (line == "reopen") {
                peer->write("ok\n");
                peer->flush();
                peer->disconnectFromServer();
                if (onReopen) {
                    onReopen();
                }
            } else {
                peer->abort();
            }
        });
    }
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
