#include "Platform/QtLoop/QtRunLoop.h"

#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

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

QtRunLoop::QtRunLoop() : wakeFd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (wakeFd_ >= 0) {
        auto* notifier = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, &owner_);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { woken(); });
        waker_ = notifier;
    }
}

QtRunLoop::~QtRunLoop() {
    delete waker_;
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

void QtRunLoop::wakeAt(std::chrono::steady_clock::time_point deadline) {
    if (wakeFd_ < 0) {
        return;
    }
    deadlines_.insert(deadline);
    if (*deadlines_.begin() != deadline) {
        return;
    }
    const auto since = deadline.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    itimerspec due{};
    due.it_value.tv_sec = seconds.count();
    due.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count();
    ::timerfd_settime(wakeFd_, TFD_TIMER_ABSTIME, &due, nullptr);
}

void QtRunLoop::woken() {
    std::uint64_t expirations = 0;
    if (::read(wakeFd_, &expirations, sizeof expirations) < 0) {
        return;
    }
    // A withdrawn timer's deadline stays here: it only wakes the loop once for nothing.
    deadlines_.erase(deadlines_.begin(), deadlines_.upper_bound(std::chrono::steady_clock::now()));
    if (!deadlines_.empty()) {
        const auto next = *deadlines_.begin();
        deadlines_.erase(deadlines_.begin());
        wakeAt(next);
    }
}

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
    // Read after the start: the wake never comes before Qt's own deadline, which would make it wait again.
    if (delay > Duration::zero()) {
        wakeAt(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds(delay)));
    }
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
