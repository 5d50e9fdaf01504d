#pragma once

#include <QObject>
#include <functional>

namespace brivola::RebuildLater {

// Queues `rebuild` on the owner's event loop, once however often it is asked before it runs. `pending`
// belongs to the owner: clearing it cancels the queued run, and `rebuild` is expected to clear it.
void schedule(QObject* owner, bool& pending, std::function<void()> rebuild);

} // namespace brivola::RebuildLater
