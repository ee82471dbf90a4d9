// Plays a sound (mono, or stereo for a recording beside its render) on an audio output through Qt
// Multimedia, from a given time, and tells how far the listener has heard. The output is opened
// once there is a sound and stays open, fed every 10 ms from a ListeningStream (silence while
// stopped), as a DAW keeps its device running: play starts at once, and a seek, a loop or a change
// of the sound (A/B) changes the very next frames handed over, without a restart or a gap.
#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

#include "listening_stream.h"

class QAudioSink;
class QIODevice;
class QTimer;

class AudioPlayback : public QObject {
    Q_OBJECT

public:
    // Why nothing can be played, in the words of the window that plays (%1 in the second: the rate in Hz).
    struct UnavailableWords {
        QString noOutput, formatRefused;
    };
    // `device` may be null: nothing can then be played.
    AudioPlayback(const QAudioDevice& device, UnavailableWords words, QObject* parent);
    ~AudioPlayback() override;

    // Why nothing can be played on the device, or "" when it can.
    QString unavailable() const;

    // The sound to play: mono samples, full scale ±1, at `rate` Hz. Stops what plays.
    void setSamples(const std::vector<float>& samples, int rate);
    // The same as 16-bit PCM, little-endian, `channels` interleaved (1 or 2). Stops what plays.
    void setPcm(QByteArray pcm, int rate, int channels = 1);
    // A sound of `frames` frames made as it is read (see ListeningStream::Source). While playing at
    // the same rate and channels it goes on from the same place with the new sound's next frames;
    // otherwise it stops.
    void setSound(size_t frames, int rate, int channels, voxtrope::studio::ListeningStream::Source source);
    bool hasSamples() const { return stream_.frames() > 0; }
    int channels() const { return stream_.channels(); }
    int rate() const { return rate_; }
    double seconds() const;

    // Plays from `fromSeconds`: starts the output, or while playing goes on from there at once.
    // False when the device cannot play.
    bool play(double fromSeconds);
    void stop();
    bool isPlaying() const { return playing_; }
    // The time the last playback had reached when it stopped, in seconds from the start.
    double stoppedAt() const { return stoppedAt_; }

    // Plays [fromSeconds, toSeconds) over and over until the loop is cleared or playback stops;
    // a play position outside it moves to its start. An empty span clears the loop.
    void setLoop(double fromSeconds, double toSeconds);
    void clearLoop();

    // The time the listener hears now, in seconds from the start.
    double heardSeconds() const;

    // The frames the output is asked to keep waiting: about 0.1 s, so that play starts at once.
    static int bufferFrames(int rate) { return rate / 10; }
    // The seconds the open output holds before they are heard (its buffer); 0 when none is open.
    double outputBufferSeconds() const;
    bool outputOpen() const { return sink_ != nullptr; }

signals:
    void stopped();  // by stop() or at the end of the sound

private:
    bool openOutput();
    void closeOutput();
    // Tops the output's buffer up: the stream's next frames while playing, else silence.
    void feed();
    // The frames written to the output that it has not played yet.
    uint64_t bufferedFrames() const;

    QAudioDevice device_;
    QString noOutput_, formatRefused_;
    QByteArray pcm_;  // what setPcm was given, 16-bit, channels interleaved
    int rate_ = 44100;
    voxtrope::studio::ListeningStream stream_;
    QAudioSink* sink_ = nullptr;   // open while there is a sound
    QIODevice* output_ = nullptr;  // what the sink is written through
    QTimer* feeder_;
    std::vector<int16_t> scratch_;
    bool playing_ = false;
    double stoppedAt_ = 0;
};
