#include "preview_render.h"

#include <new>

#include "messages.h"
#include "renderer.h"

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
        std::vector<float> samples;
        bool failed = false;
        try {
            samples = voxtrope::playback::RenderScore(score, tempo, rate, progress);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        QMetaObject::invokeMethod(
            this, [this, failed, moved = std::move(samples)]() mutable { Done(std::move(moved), failed); },
            Qt::QueuedConnection);
    });
}

void CPreviewRender::Done(std::vector<float> samples, bool failed) {
    if (m_worker.joinable()) m_worker.join();
    if (m_cancel.load()) {
        emit Cancelled();
        return;
    }
    if (failed) {
        emit Failed(QString::fromUtf8(voxtrope::messages::kNoMemory));
        return;
    }
    m_samples = std::move(samples);
    emit Finished();
}
