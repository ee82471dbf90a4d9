/*
 * Keeps an audio output open while there is a sound to play, and tops it up from a timer with
 * either the stream's next frames or silence. Setting a sound hands it to the stream and opens the
 * output, so play only has to position the stream and raise the flag that the feeding step reads.
 * The end of the sound is noticed while feeding and takes the same way out as a stop by the
 * caller. Samples are 16-bit throughout, so bytes and frames convert by 2 × channels.
 */
#include "audio_playback.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "wav_writer.h"

namespace {

QAudioFormat PcmFormat(int rate, int channels) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

AudioPlayback::AudioPlayback(const QAudioDevice& device, UnavailableWords words, QObject* parent)
    : QObject(parent),
      device_(device),
      noOutput_(std::move(words.noOutput)),
      formatRefused_(std::move(words.formatRefused)),
      feeder_(new QTimer(this)) {
    // A tenth of the output's buffer: topped up long before it runs dry.
    feeder_->setInterval(10);
    feeder_->setTimerType(Qt::PreciseTimer);
    connect(feeder_, &QTimer::timeout, this, &AudioPlayback::feed);
}

AudioPlayback::~AudioPlayback() {
    // Stop comes before the close: the heard time is worked out from the sink's buffer, which
    // counts as empty once the sink is gone.
    stop();
    closeOutput();
}

// The answer depends on the current rate and channel count as well as the device, so it can change
// with each new sound.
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

void AudioPlayback::setPcm(QByteArray pcm, int rate, int channels) {
    // With the same rate and channels setSound would play on into the new samples, so playback is
    // ended here first.
    stop();
    pcm_ = std::move(pcm);
    // Whole frames only: 4411 bytes in stereo make 1102 frames and the last 3 bytes are not
    // played.
    const auto frames = static_cast<size_t>(pcm_.size() / (2 * channels));
    // The source reads pcm_ at the moment of feeding, so pcm_ has to stay unchanged for as long as
    // the stream holds this source.
    setSound(frames, rate, channels, [this, channels](size_t first, size_t count, int16_t* out) {
        std::memcpy(out, pcm_.constData() + first * 2 * channels, count * 2 * channels);
    });
}

void AudioPlayback::setSound(size_t frames, int rate, int channels,
                             voxtrope::studio::ListeningStream::Source source) {
    // A sink keeps the format it was made with, so another rate or channel count needs a new one.
    // This runs before rate_ changes because stop() still converts the old sound's frames into
    // seconds.
    if (sink_ != nullptr && (rate != rate_ || channels != stream_.channels())) {
        stop();
        closeOutput();
    }
    rate_ = rate;
    stream_.setSound(frames, channels, std::move(source));
    if (frames == 0) {
        stop();
        closeOutput();
    } else {
        // Open before play is pressed, so that it starts at once.
        openOutput();
    }
}

double AudioPlayback::seconds() const { return static_cast<double>(stream_.frames()) / rate_; }

bool AudioPlayback::openOutput() {
    if (sink_ != nullptr) return true;
    if (!unavailable().isEmpty()) return false;
    sink_ = new QAudioSink(device_, PcmFormat(rate_, stream_.channels()), this);
    // Takes effect only when set before start(). At 44100 Hz in stereo this asks for 4410 frames,
    // 17640 bytes; the sink may settle on another size, so the other methods ask it for its actual
    // one.
    sink_->setBufferSize(bufferFrames(rate_) * 2 * stream_.channels());
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // Idle only means the buffer ran dry while the window was busy for a moment: the next feed
        // takes the sound up again. An output that failed is given up.
        if (sink_ != nullptr && state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            stop();
            closeOutput();
        }
    });
    output_ = sink_->start();
    if (output_ == nullptr || sink_->error() != QAudio::NoError) {
        closeOutput();
        return false;
    }
    feed();
    feeder_->start();
    return true;
}

void AudioPlayback::closeOutput() {
    if (sink_ == nullptr) return;
    feeder_->stop();
    QAudioSink* sink = sink_;
    // The members are cleared and the signal disconnected before the sink stops, so that its state
    // change cannot lead back in here. Deletion is put off because this can run inside a signal of
    // that same sink.
    sink_ = nullptr;
    output_ = nullptr;
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
}

void AudioPlayback::feed() {
    if (sink_ == nullptr) return;
    const qsizetype width = 2 * stream_.channels();
    // Rounded down to whole frames so that the channels never slip: 1030 free bytes in stereo take
    // 257 frames, 1028 bytes.
    const auto frames = static_cast<size_t>(std::max<qsizetype>(0, sink_->bytesFree()) / width);
    if (frames == 0) return;
    scratch_.assign(frames * static_cast<size_t>(stream_.channels()), 0);
    if (playing_) stream_.read(scratch_.data(), frames);  // after the end, silence
    output_->write(reinterpret_cast<const char*>(scratch_.data()), static_cast<qint64>(frames) * width);
    if (playing_ && stream_.ended()) stop();
}

bool AudioPlayback::play(double fromSeconds) {
    if (!hasSamples() || !openOutput()) {
        stop();
        return false;
    }
    // Held within the sound, so a time past the end starts at the tail.
    const auto frame = static_cast<size_t>(std::clamp(std::floor(fromSeconds * rate_), 0.0, static_cast<double>(stream_.frames())));
    if (playing_) {
        // What already waits in the output is still heard first; the stream's runs keep the heard
        // time right across the jump.
        stream_.seek(frame);
        return true;
    }
    // The output may still be full of the silence fed while stopped. Until that has drained, the
    // heard time stays at this frame.
    stream_.start(frame);
    // After the sound, silence as long as the output's buffer: when it has been handed over, the
    // sound has been heard out.
    stream_.setTail(static_cast<size_t>(std::max<qsizetype>(sink_->bufferSize(), 0) / (2 * stream_.channels())));
    playing_ = true;
    feed();
    return true;
}

void AudioPlayback::stop() {
    if (!playing_) return;
    // Taken while playing_ is still true, since heardSeconds() otherwise just returns the previous
    // stoppedAt_.
    stoppedAt_ = heardSeconds();
    playing_ = false;
    emit stopped();
}

// Both ends are rounded to the nearest frame, so a span too short to hold one, such as 0 to
// 0.00001 s at 44100 Hz, is empty and clears the loop.
void AudioPlayback::setLoop(double fromSeconds, double toSeconds) {
    const auto frame = [this](double seconds) {
        return static_cast<size_t>(std::clamp(std::llround(seconds * rate_), 0LL, static_cast<long long>(stream_.frames())));
    };
    stream_.setLoop(frame(fromSeconds), frame(toSeconds));
}

void AudioPlayback::clearLoop() { stream_.clearLoop(); }

uint64_t AudioPlayback::bufferedFrames() const {
    if (sink_ == nullptr) return 0;
    // What is not free is waiting: a buffer of 17640 bytes with 7640 free holds 2500 stereo
    // frames.
    return static_cast<uint64_t>(std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree()) / (2 * stream_.channels()));
}

double AudioPlayback::heardSeconds() const {
    if (!playing_) return stoppedAt_;
    // The frames handed over, less those still waiting in the output's buffer.
    return static_cast<double>(stream_.heardFrame(bufferedFrames())) / rate_;
}

double AudioPlayback::outputBufferSeconds() const {
    if (sink_ == nullptr) return 0;
    return static_cast<double>(sink_->bufferSize()) / (2.0 * stream_.channels() * rate_);
}
