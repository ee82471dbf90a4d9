// Plays rendered samples on an audio output through Qt Multimedia, from a given time, and tells
// how far the listener has heard.
#pragma once

#include <QAudioDevice>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

class QAudioSink;

class CAudioPlayback : public QObject {
    Q_OBJECT

public:
    // `device` may be null: nothing can then be played.
    CAudioPlayback(const QAudioDevice& device, QObject* parent);
    ~CAudioPlayback() override;

    // Why nothing can be played on the device, or "" when it can.
    QString Unavailable() const;

    // The sound to play: mono samples, full scale ±1, at `rate` Hz.
    void SetSamples(const std::vector<float>& samples, int rate);
    // The same as 16-bit mono PCM, little-endian.
    void SetPcm(QByteArray pcm, int rate);
    bool HasSamples() const { return !m_pcm.isEmpty(); }
    double Seconds() const;

    // Starts playing at `fromSeconds`; false when the device cannot play.
    bool Play(double fromSeconds);
    void Stop();
    bool IsPlaying() const { return m_sink != nullptr; }
    // The time the last playback had reached when it stopped, in seconds from the start.
    double StoppedAt() const { return m_stoppedAt; }

    // The time the listener hears now, in seconds from the start.
    double HeardSeconds() const;

signals:
    void Stopped();  // by Stop() or at the end of the sound

private:
    QAudioDevice m_device;
    QByteArray m_pcm;  // 16-bit mono
    int m_rate = 44100;
    QBuffer m_buffer;
    QAudioSink* m_sink = nullptr;
    double m_startSeconds = 0;
    double m_stoppedAt = 0;
};
