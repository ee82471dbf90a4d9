// Plays rendered samples (mono, or stereo for a recording beside its render) on an audio output through Qt Multimedia, from a given time, and tells
// how far the listener has heard.
#pragma once

#include <QAudioDevice>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

class QAudioSink;

class AudioPlayback : public QObject {
    Q_OBJECT

public:
    // `device` may be null: nothing can then be played.
    AudioPlayback(const QAudioDevice& device, QObject* parent);
    ~AudioPlayback() override;

    // Why nothing can be played on the device, or "" when it can.
    QString unavailable() const;
    // The words of those reasons (%1 in the second: the rate in Hz); the preview's by default.
    void setUnavailableWords(QString noOutput, QString formatRefused);

    // The sound to play: mono samples, full scale ±1, at `rate` Hz.
    void setSamples(const std::vector<float>& samples, int rate);
    // The same as 16-bit PCM, little-endian, `channels` interleaved (1 or 2).
    void setPcm(QByteArray pcm, int rate, int channels = 1);
    bool hasSamples() const { return !pcm_.isEmpty(); }
    int channels() const { return channels_; }
    double seconds() const;

    // Starts playing at `fromSeconds`; false when the device cannot play.
    bool play(double fromSeconds);
    void stop();
    bool isPlaying() const { return sink_ != nullptr; }
    // The time the last playback had reached when it stopped, in seconds from the start.
    double stoppedAt() const { return stoppedAt_; }

    // The time the listener hears now, in seconds from the start.
    double heardSeconds() const;

signals:
    void stopped();  // by stop() or at the end of the sound

private:
    QAudioDevice device_;
    QString noOutput_, formatRefused_;
    QByteArray pcm_;  // 16-bit, channels_ interleaved
    int rate_ = 44100;
    int channels_ = 1;
    QBuffer buffer_;
    QAudioSink* sink_ = nullptr;
    double startSeconds_ = 0;
    double stoppedAt_ = 0;
};
