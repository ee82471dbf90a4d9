/*
 * Renders a score into 16-bit PCM on a background job, block by block. The work fills a buffer of
 * its own and returns a closing step, which emits one of Cancelled, Failed or Finished. Only
 * Finished puts new sound into m_pcm, ready for TakePcm.
 */
#include "preview_render.h"

#include <new>
#include <vector>

#include "messages.h"
#include "renderer.h"
#include "wav_writer.h"

CPreviewRender::CPreviewRender(QObject* parent) : QObject(parent), m_job(new BackgroundJob(this)) {
    connect(m_job, &BackgroundJob::progressed, this, &CPreviewRender::Progress);
}

void CPreviewRender::Start(const voxtrope::playback::MmlScore& score, int tempo, int rate) {
    // The score is captured by value, so the caller's may change or go while the work runs.
    m_job->start([this, score, tempo, rate](const BackgroundJob::Progress& progress) -> std::function<void()> {
        // Straight into 16-bit samples, the form the audio output takes: an hour of sound is
        // 318 MB so, twice that as floats.
        QByteArray pcm;
        bool failed = false;
        try {
            // Two bytes a sample: one second at 44100 Hz takes 88200. Reserving at once avoids
            // copying the sound as it grows.
            pcm.reserve(static_cast<qsizetype>(voxtrope::playback::RenderedSamples(score, tempo, rate) * 2));
            std::vector<uint8_t> block;
            voxtrope::playback::RenderScoreInBlocks(
                score, tempo, rate,
                [&](const float* samples, size_t count) {
                    // Empties the block but keeps its memory for the next; otherwise earlier
                    // samples would be appended to pcm again.
                    block.clear();
                    voxtrope::playback::AppendPcm16(samples, count, block);
                    pcm.append(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
                    return true;
                },
                progress);
        } catch (const std::bad_alloc&) {
            pcm.clear();
            failed = true;
        }
        return [this, failed, pcm = std::move(pcm)]() mutable {
            // Asked first, so a cancel wins even over a rendering that was completed or ran out of
            // memory.
            if (m_job->wasCancelled()) {
                emit Cancelled();
            } else if (failed) {
                emit Failed(QString::fromUtf8(voxtrope::messages::kNoMemory));
            } else {
                m_pcm = std::move(pcm);
                emit Finished();
            }
        };
    });
}
