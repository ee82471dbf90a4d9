/*
 * Renders a score on a background job and keeps the last result as the base for the next one.
 * run() chooses a partial or a whole render; the function handed back to the job then applies the
 * outcome to kept_ and emits finished, cancelled or failed. A result with a stale rest makes run()
 * start once more.
 */
#include "edit_render.h"

#include <new>

#include "studio_messages.h"

using voxtrope::playback::KeptRender;
using voxtrope::playback::RenderedAgain;

EditRender::EditRender(QObject* parent) : QObject(parent), job_(new BackgroundJob(this)) {
    connect(job_, &BackgroundJob::progressed, this, &EditRender::progressed);
}

void EditRender::run(const voxtrope::playback::MmlScore& score, int tempo, int rate, int secondsPast) {
    // The work holds its own reference, so forget() during a rendering does not free the sound it
    // reads.
    std::shared_ptr<const KeptRender> before = kept_;
    if (before != nullptr && (before->tempo != tempo || before->rate != rate)) before.reset();
    job_->start([this, score, tempo, rate, before, secondsPast](const BackgroundJob::Progress& progress) -> std::function<void()> {
        auto after = std::make_shared<KeptRender>();
        RenderedAgain again;
        bool done = false, outOfMemory = false;
        try {
            if (before != nullptr) {
                done = voxtrope::playback::RenderEdited(score, *before, *after, again, progress, secondsPast);
            } else {
                done = voxtrope::playback::RenderKept(score, tempo, rate, *after, progress);
                again = {0, static_cast<int64_t>(after->states.size()) * voxtrope::playback::kTicksPerBlock};
            }
        } catch (const std::bad_alloc&) {
            after.reset();
            outOfMemory = true;
        }
        return [this, done, outOfMemory, after, again, score, tempo, rate] {
            if (outOfMemory) {
                kept_.reset();
                emit failed(StudioMessages::noMemory());
            } else if (!done || job_->wasCancelled()) {
                // kept_ stays as it was, so the next edit still builds on the last finished
                // render.
                emit cancelled();
            } else {
                kept_ = after;
                again_ = again;
                // Receivers may call forget() or start() here, hence the fresh look at kept_ and
                // the job below.
                emit finished();
                // What the edit left for later, unless the window started another rendering.
                if (kept_ != nullptr && kept_->staleFrom >= 0 && !job_->isRunning()) run(score, tempo, rate, -1);
            }
        };
    });
}

QByteArray EditRender::pcm() const {
    if (kept_ == nullptr) return {};
    return QByteArray(reinterpret_cast<const char*>(kept_->pcm.data()), static_cast<qsizetype>(kept_->pcm.size() * 2));
}
