#include "Platform/QtLoop/QtRunLoop.h"

#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <thread>

namespace brivola {

namespace {

int milliseconds(Duration span) {
    // Rounded up, so that work never runs before its time.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(span).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

// Removes the object when the registration goes; safe when the object (or the loop) is already gone.
template <typename Object> Registration removing(Object* object) {
    QPointer<Object> guard(object);
    return Registration([guard] {
        if (guard) {
            guard->deleteLater();
            // A deleted-later timer could still fire once in this turn of the loop.
            if constexpr (std::is_same_v<Object, QTimer>) {
                guard->stop();
            } else {
                guard->setEnabled(false);
            }
        }
    });
}

} // namespace

QtRunLoop::QtRunLoop() = default;
QtRunLoop::~QtRunLoop() = default;

MonoTime QtRunLoop::now() const {
    return std::chrono::duration_cast<MonoTime>(std::chrono::steady_clock::now().time_since_epoch());
}

WallTime QtRunLoop::wallNow() const {
    return std::chrono::system_clock::now();
}

Registration QtRunLoop::after(Duration delay, std::function<void()> work) {
    auto* timer = new QTimer(&owner_);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work = std::move(work)] {
        timer->deleteLater(); // the work may drop its own registration: delete only after it ran
        work();
    });
    timer->start(milliseconds(delay));
    return removing(timer);
}

Registration QtRunLoop::every(Duration interval, std::function<void()> work) {
    auto* timer = new QTimer(&owner_);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [work = std::move(work)] { work(); });
    timer->start(std::max(1, milliseconds(interval)));
    return removing(timer);
}

void QtRunLoop::sleep(Duration span) {
    std::this_thread::sleep_for(span);
}

void QtRunLoop::runFor(Duration span) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds(span), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

Registration QtRunLoop::watchReadable(int fd, std::function<void()> handler) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &owner_);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [handler = std::move(handler)] { handler(); });
    return removing(notifier);
}

} // namespace brivola
