#include "preview_render.h"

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
        std::vector<float> samples = voxtrope::playback::RenderScore(score, tempo, rate, progress);
        QMetaObject::invokeMethod(
            this, [this, moved = std::move(samples)]() mutable { Done(std::move(moved)); }, Qt::QueuedConnection);
    });
}

void CPreviewRender::Done(std::vector<float> samples) {
    if (m_worker.joinable()) m_worker.join();
    if (m_cancel.load()) {
        emit Cancelled();
        return;
    }
    m_samples = std::move(samples);
    emit Finished();
}
