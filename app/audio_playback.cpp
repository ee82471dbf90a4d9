#include "audio_playback.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "wav_writer.h"
#include "window_texts.h"

namespace {

QAudioFormat PcmFormat(int rate, int channels) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

AudioPlayback::AudioPlayback(const QAudioDevice& device, QObject* parent)
    : QObject(parent),
      device_(device),
      noOutput_(QString::fromUtf8(voxtrope::texts::kNoAudioOutput)),
      formatRefused_(QString::fromUtf8(voxtrope::texts::kAudioFormatRefused)) {}

void AudioPlayback::setUnavailableWords(QString noOutput, QString formatRefused) {
    noOutput_ = std::move(noOutput);
    formatRefused_ = std::move(formatRefused);
}

AudioPlayback::~AudioPlayback() { stop(); }

QString AudioPlayback::unavailable() const {
    if (device_.isNull()) return noOutput_;
    if (!device_.isFormatSupported(PcmFormat(rate_, channels_))) {
        return formatRefused_.arg(rate_);
    }
    return {};
}

void AudioPlayback::setSamples(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> pcm;
    voxtrope::playback::AppendPcm16(samples.data(), samples.size(), pcm);
    setPcm(QByteArray(reinterpret_cast<const char*>(pcm.data()), static_cast<qsizetype>(pcm.size())), rate);
}

void AudioPlayback::setPcm(QByteArray pcm, int rate, int channels) {
    stop();
    rate_ = rate;
    channels_ = channels;
    pcm_ = std::move(pcm);
}

double AudioPlayback::seconds() const { return static_cast<double>(pcm_.size() / (2 * channels_)) / rate_; }

bool AudioPlayback::play(double fromSeconds) {
    stop();
    if (!unavailable().isEmpty() || pcm_.isEmpty()) return false;
    const qint64 sample = std::clamp<qint64>(static_cast<qint64>(fromSeconds * rate_), 0, pcm_.size() / (2 * channels_));
    startSeconds_ = static_cast<double>(sample) / rate_;
    buffer_.setData(pcm_);
    buffer_.open(QIODevice::ReadOnly);
    buffer_.seek(sample * 2 * channels_);
    sink_ = new QAudioSink(device_, PcmFormat(rate_, channels_), this);
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (sink_ == nullptr) return;
        // Idle also means the sink's own buffer ran dry while the window was busy for a moment:
        // it then takes up the sound again. Only idle with every sample taken is the end.
        if (state == QAudio::IdleState && buffer_.atEnd()) {
            stop();
        } else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            stop();
        }
    });
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError) {
        stop();
        return false;
    }
    return true;
}

void AudioPlayback::stop() {
    if (sink_ == nullptr) return;
    stoppedAt_ = heardSeconds();
    QAudioSink* sink = sink_;
    sink_ = nullptr;
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    buffer_.close();
    emit stopped();
}

double AudioPlayback::heardSeconds() const {
    if (sink_ == nullptr) return startSeconds_;
    // What the sink took, less what still waits in its buffer.
    const double taken = static_cast<double>(sink_->processedUSecs()) / 1e6;
    const double waiting = static_cast<double>(std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree())) / (2.0 * channels_ * rate_);
    return startSeconds_ + std::max(0.0, taken - waiting);
}
