#include "preview_render.h"

#include <new>

#include "messages.h"
#include "renderer.h"
#include "wav_writer.h"

CPreviewRender::CPreviewRender(QObject* parent) : QObject(parent) {}

CPreviewRender::~CPreviewRender() {
    m_cancel = true;
    if (m_worker.joinable()) m_worker.join();
}

void CPreviewRender::Start(const voxtrope::playback::MmlScore& score, int tempo, int rate) {
    if (IsRunning()) return;
    m_cancel = false;
    m_worker = std::thread([this, score, tempo, rate] {
        int shown = -1;
        auto progress = [this, &shown](double done) {
            const int permille = static_cast<int>(done * 1000);
            if (permille != shown) {
                shown = permille;
                QMetaObject::invokeMethod(this, [this, permille] { emit Progress(permille); }, Qt::QueuedConnection);
            }
            return !m_cancel.load();
        };
        // Straight into 16-bit samples, the form the audio output takes: an hour of sound is
        // 318 MB so, twice that as floats.
        QByteArray pcm;
        bool failed = false;
        try {
            pcm.reserve(static_cast<qsizetype>(voxtrope::playback::RenderedSamples(score, tempo, rate) * 2));
            std::vector<uint8_t> block;
            voxtrope::playback::RenderScoreInBlocks(
                score, tempo, rate,
                [&](const float* samples, size_t count) {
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
        QMetaObject::invokeMethod(
            this, [this, failed, moved = std::move(pcm)]() mutable { Done(std::move(moved), failed); },
            Qt::QueuedConnection);
    });
}

void CPreviewRender::Done(QByteArray pcm, bool failed) {
    if (m_worker.joinable()) m_worker.join();
    if (m_cancel.load()) {
        emit Cancelled();
        return;
    }
    if (failed) {
        emit Failed(QString::fromUtf8(voxtrope::messages::kNoMemory));
        return;
    }
    m_pcm = std::move(pcm);
    emit Finished();
}
