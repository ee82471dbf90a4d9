/*
 * Runs the work on one thread and brings its progress and its ending back to this object's thread
 * as queued calls. The job counts as running until the event loop has reached that ending, even if
 * the work itself is over.
 */
#include "background_job.h"

#include <utility>

BackgroundJob::~BackgroundJob() {
    // Work notices the flag only through what its progress call returns; work that never calls it
    // is waited for to its end.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

bool BackgroundJob::start(Work work) {
    if (isRunning()) return false;
    cancel_ = false;
    worker_ = std::thread([this, work = std::move(work)] {
        int shown = -1;
        const Progress progress = [this, &shown](double done) {
            const int permille = static_cast<int>(done * 1000);
            if (permille != shown) {
                shown = permille;
                QMetaObject::invokeMethod(this, [this, permille] { emit progressed(permille); }, Qt::QueuedConnection);
            }
            return !cancel_.load();
        };
        std::function<void()> ending = work(progress);
        // Queued with this object as context: dropped if the job is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, ending = std::move(ending)] {
                // Joined before the ending runs, so that the ending may start the next work.
                if (worker_.joinable()) worker_.join();
                if (ending) ending();
            },
            Qt::QueuedConnection);
    });
    return true;
}
