/*
 * Renders a score into 16-bit samples as a job and reports the outcome by one of three signals.
 * The work fills a local buffer and returns a function that publishes it, so pcm_ changes only
 * after a complete render.
 */
#include "preview_render.h"

#include <new>
#include <vector>

#include "messages.h"
#include "renderer.h"
#include "wav_writer.h"

PreviewRender::PreviewRender(QObject* parent) : QObject(parent), job_(new BackgroundJob(this)) {
    connect(job_, &BackgroundJob::progressed, this, &PreviewRender::progressed);
}

void PreviewRender::start(const voxtrope::playback::MmlScore& score, int tempo, int rate) {
    // The score is captured by value, so the caller's may go away while the job runs.
    job_->start([this, score, tempo, rate](const BackgroundJob::Progress& progress) -> std::function<void()> {
        // Straight into 16-bit samples, the form the audio output takes: an hour of sound is
        // 318 MB so, twice that as floats.
        QByteArray pcm;
        bool outOfMemory = false;
        try {
            // Two bytes for each sample; reserving them all at once avoids regrowing.
            pcm.reserve(static_cast<qsizetype>(voxtrope::playback::RenderedSamples(score, tempo, rate) * 2));
            std::vector<uint8_t> block;
            voxtrope::playback::RenderScoreInBlocks(
                score, tempo, rate,
                [&](const float* samples, size_t count) {
                    // AppendPcm16 adds to the block, so old samples would otherwise be repeated.
                    block.clear();
                    voxtrope::playback::AppendPcm16(samples, count, block);
                    pcm.append(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
                    return true;
                },
                progress);
        } catch (const std::bad_alloc&) {
            pcm.clear();
            outOfMemory = true;
        }
        return [this, outOfMemory, pcm = std::move(pcm)]() mutable {
            // Tested first: a cancelled render reports neither failure nor success.
            if (job_->wasCancelled()) {
                emit cancelled();
            } else if (outOfMemory) {
                emit failed(QString::fromUtf8(voxtrope::messages::kNoMemory));
            } else {
                pcm_ = std::move(pcm);
                emit finished();
            }
        };
    });
}
