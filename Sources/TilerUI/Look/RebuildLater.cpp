#include "TilerUI/Look/RebuildLater.h"

#include <QMetaObject>
#include <utility>

namespace brivola::RebuildLater {

void schedule(QObject* owner, bool& pending, std::function<void()> rebuild) {
    if (pending) {
        return;
    }
    pending = true;
    // The owner is the context: a run queued for an owner that is gone is dropped, so `pending` is never
    // read after it.
    QMetaObject::invokeMethod(
        owner,
        [&pending, rebuild = std::move(rebuild)] {
            if (pending) {
                rebuild();
            }
        },
        Qt::QueuedConnection);
}

} // namespace brivola::RebuildLater
