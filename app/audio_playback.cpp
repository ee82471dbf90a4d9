#include "audio_playback.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "wav_writer.h"
#include "window_texts.h"

namespace {

QAudioFormat MonoFormat(int rate) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

CAudioPlayback::CAudioPlayback(const QAudioDevice& device, QObject* parent) : QObject(parent), m_device(device) {}

CAudioPlayback::~CAudioPlayback() { Stop(); }

QString CAudioPlayback::Unavailable() const {
    if (m_device.isNull()) return QString::fromUtf8(voxtrope::texts::kNoAudioOutput);
    if (!m_device.isFormatSupported(MonoFormat(m_rate))) {
        return QString::fromUtf8(voxtrope::texts::kAudioFormatRefused).arg(m_rate);
    }
    return {};
}

void CAudioPlayback::SetSamples(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> pcm;
    voxtrope::playback::AppendPcm16(samples.data(), samples.size(), pcm);
    SetPcm(QByteArray(reinterpret_cast<const char*>(pcm.data()), static_cast<qsizetype>(pcm.size())), rate);
}

void CAudioPlayback::SetPcm(QByteArray pcm, int rate) {
    Stop();
    m_rate = rate;
    m_pcm = std::move(pcm);
}

double CAudioPlayback::Seconds() const { return static_cast<double>(m_pcm.size() / 2) / m_rate; }

bool CAudioPlayback::Play(double fromSeconds) {
    Stop();
    if (!Unavailable().isEmpty() || m_pcm.isEmpty()) return false;
    const qint64 sample = std::clamp<qint64>(static_cast<qint64>(fromSeconds * m_rate), 0, m_pcm.size() / 2);
    m_startSeconds = static_cast<double>(sample) / m_rate;
    m_buffer.setData(m_pcm);
    m_buffer.open(QIODevice::ReadOnly);
    m_buffer.seek(sample * 2);
    m_sink = new QAudioSink(m_device, MonoFormat(m_rate), this);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (m_sink == nullptr) return;
        // Idle also means the sink's own buffer ran dry while the window was busy for a moment:
        // it then takes up the sound again. Only idle with every sample taken is the end.
        if (state == QAudio::IdleState && m_buffer.atEnd()) {
            Stop();
        } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
            Stop();
        }
    });
    m_sink->start(&m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        Stop();
        return false;
    }
    return true;
}

void CAudioPlayback::Stop() {
    if (m_sink == nullptr) return;
    m_stoppedAt = HeardSeconds();
    QAudioSink* sink = m_sink;
    m_sink = nullptr;
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    m_buffer.close();
    emit Stopped();
}

double CAudioPlayback::HeardSeconds() const {
    if (m_sink == nullptr) return m_startSeconds;
    // What the sink took, less what still waits in its buffer.
    const double taken = static_cast<double>(m_sink->processedUSecs()) / 1e6;
    const double waiting = static_cast<double>(std::max<qsizetype>(0, m_sink->bufferSize() - m_sink->bytesFree())) / (2.0 * m_rate);
    return m_startSeconds + std::max(0.0, taken - waiting);
}
