/*
 * Plays 16-bit PCM through a QAudioSink in pull mode: the sink reads from ListeningDevice, which
 * takes frames from stream_, and stream_ in turn gets them from the source given to setSound. A
 * sound is set first, then play opens a sink, and stop closes it and remembers the position. A
 * non-null sink_ marks playback as running, so play on a running sink only moves the position. The
 * position reported is what has been heard, not what has been handed over.
 */
#include "audio_playback.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <algorithm>
#include <atomic>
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

// What the output pulls: the stream's next frames as 16-bit PCM. Unbuffered, so that nothing is
// read ahead of what the output asks for.
class ListeningDevice : public QIODevice {
public:
    ListeningDevice(voxtrope::studio::ListeningStream& stream, QObject* parent) : QIODevice(parent), stream_(stream) {}

    // Clears the end mark left by the previous run before a new sink can ask for it. The device
    // stays open between runs, hence the check.
    void begin() {
        ended_ = false;
        if (!isOpen()) open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Asked also from the audio system's own thread.
    bool atEnd() const override { return ended_.load(); }
    // Until the end, a nominal 1 MiB is reported, since the real amount is not known here; after
    // it, only what QIODevice itself holds.
    qint64 bytesAvailable() const override {
        return (ended_.load() ? 0 : 1 << 20) + QIODevice::bytesAvailable();
    }

protected:
    // Hands over whole frames only: with two channels a frame is 4 bytes, so a request for 1023
    // bytes yields at most 255 frames, 1020 bytes.
    qint64 readData(char* data, qint64 maxlen) override {
        const auto width = static_cast<qint64>(2 * stream_.channels());
        const auto frames = static_cast<size_t>(std::max<qint64>(0, maxlen / width));
        scratch_.resize(frames * static_cast<size_t>(stream_.channels()));
        const size_t read = stream_.read(scratch_.data(), frames);
        ended_ = stream_.ended();
        std::memcpy(data, scratch_.data(), read * static_cast<size_t>(width));
        return static_cast<qint64>(read) * width;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    voxtrope::studio::ListeningStream& stream_;
    std::vector<int16_t> scratch_;
    std::atomic<bool> ended_{false};
};

AudioPlayback::AudioPlayback(const QAudioDevice& device, QObject* parent)
    : QObject(parent),
      device_(device),
      noOutput_(QString::fromUtf8(voxtrope::texts::kNoAudioOutput)),
      formatRefused_(QString::fromUtf8(voxtrope::texts::kAudioFormatRefused)),
      reader_(new ListeningDevice(stream_, this)) {}

void AudioPlayback::setUnavailableWords(QString noOutput, QString formatRefused) {
    noOutput_ = std::move(noOutput);
    formatRefused_ = std::move(formatRefused);
}

AudioPlayback::~AudioPlayback() { stop(); }

// An empty string means that playback is possible. The refusal text needs a %1, which takes the
// rate.
QString AudioPlayback::unavailable() const {
    if (device_.isNull()) return noOutput_;
    if (!device_.isFormatSupported(PcmFormat(rate_, stream_.channels()))) {
        return formatRefused_.arg(rate_);
    }
    return {};
}

void AudioPlayback::setSamples(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> pcm;
    voxtrope::playback::AppendPcm16(samples.data(), samples.size(), pcm);
    setPcm(QByteArray(reinterpret_cast<const char*>(pcm.data()), static_cast<qsizetype>(pcm.size())), rate);
}

// Stops first because the source set by an earlier call reads pcm_ through `this`, and its bytes
// are about to be replaced. An incomplete last frame is dropped: 10 bytes in two channels make 2
// frames.
void AudioPlayback::setPcm(QByteArray pcm, int rate, int channels) {
    stop();
    pcm_ = std::move(pcm);
    const auto frames = static_cast<size_t>(pcm_.size() / (2 * channels));
    setSound(frames, rate, channels, [this, channels](size_t first, size_t count, int16_t* out) {
        std::memcpy(out, pcm_.constData() + first * 2 * channels, count * 2 * channels);
    });
}

void AudioPlayback::setSound(size_t frames, int rate, int channels,
                             voxtrope::studio::ListeningStream::Source source) {
    // An open sink keeps the format it was made with, so only a change of rate or channels ends
    // playback; otherwise the new sound goes on through the same sink.
    if (isPlaying() && (rate != rate_ || channels != stream_.channels())) stop();
    rate_ = rate;
    stream_.setSound(frames, channels, std::move(source));
}

double AudioPlayback::seconds() const { return static_cast<double>(stream_.frames()) / rate_; }

bool AudioPlayback::play(double fromSeconds) {
    if (!unavailable().isEmpty() || !hasSamples()) {
        stop();
        return false;
    }
    const auto frame = static_cast<size_t>(std::clamp(std::floor(fromSeconds * rate_), 0.0, static_cast<double>(stream_.frames())));
    if (sink_ != nullptr) {
        stream_.seek(frame);
        return true;
    }
    stream_.start(frame);
    reader_->begin();
    sink_ = new QAudioSink(device_, PcmFormat(rate_, stream_.channels()), this);
    // Given in bytes, and only a request: the platform may choose another size, so the tail is
    // worked out from bufferSize() after the start.
    sink_->setBufferSize(bufferFrames(rate_) * 2 * stream_.channels());
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (sink_ == nullptr) return;
        // Idle also means the output's buffer ran dry while the window was busy for a moment: it
        // then takes up the sound again. Only idle with every frame handed over is the end.
        if (state == QAudio::IdleState && stream_.ended()) {
            stop();
        } else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            stop();
        }
    });
    sink_->start(reader_);
    if (sink_->error() != QAudio::NoError) {
        stop();
        return false;
    }
    // After the sound, silence as long as the output's buffer, so that the last note is heard out
    // before the output closes.
    stream_.setTail(static_cast<size_t>(std::max<qsizetype>(sink_->bufferSize(), 0)) / (2 * static_cast<size_t>(stream_.channels())));
    return true;
}

void AudioPlayback::stop() {
    if (sink_ == nullptr) return;
    // Must come before sink_ is cleared, because heardSeconds then returns stoppedAt_ itself.
    stoppedAt_ = heardSeconds();
    QAudioSink* sink = sink_;
    // Cleared before the sink is stopped, so that a nested call of stop returns at once. Deletion
    // is deferred because this can run inside the sink's own stateChanged signal.
    sink_ = nullptr;
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    emit stopped();
}

// Rounds to the nearest frame, where play rounds down: 0.5 s at 11025 Hz is frame 5513 here and
// 5512 there.
void AudioPlayback::setLoop(double fromSeconds, double toSeconds) {
    const auto frame = [this](double seconds) {
        return static_cast<size_t>(std::clamp(std::llround(seconds * rate_), 0LL, static_cast<long long>(stream_.frames())));
    };
    stream_.setLoop(frame(fromSeconds), frame(toSeconds));
}

void AudioPlayback::clearLoop() { stream_.clearLoop(); }

double AudioPlayback::heardSeconds() const {
    if (sink_ == nullptr) return stoppedAt_;
    // The frames handed over, less those still waiting in the output's buffer.
    const qsizetype waiting = std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree());
    const auto buffered = static_cast<uint64_t>(waiting / (2 * stream_.channels()));
    return static_cast<double>(stream_.heardFrame(buffered)) / rate_;
}

double AudioPlayback::outputBufferSeconds() const {
    if (sink_ == nullptr) return 0;
    return static_cast<double>(sink_->bufferSize()) / (2.0 * stream_.channels() * rate_);
}
