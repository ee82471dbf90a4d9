// The transport of a window that plays what its roll shows: play and stop through one button, a
// click on the roll that seeks (while playing the sound goes on from there at once; while stopped
// the cursor and the start of the next play move there), the roll's cursor kept at the time heard,
// and a loop kept to the span the window names. Shared by the converter's preview and the studio,
// each giving its own words and, where it has one, its loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class AudioPlayback;
class PianoRollView;
class QAbstractButton;
class QTimer;

class Transport : public QObject {
    Q_OBJECT

public:
    // The play button's words, in the window's language.
    struct Words {
        QString play, stop;        // its text while stopped and while playing
        QString playTip, stopTip;  // its tooltip while stopped and while playing
    };
    // The span to loop, seconds from the start, or none to play straight on to the end.
    using LoopSpan = std::function<std::optional<std::pair<double, double>>()>;

    static constexpr int kFollowInterval = 30;  // ms between two moves of the cursor while playing

    // Plays `playback` from `button` and `roll`'s clicks, moving `roll`'s cursor. The three are the
    // window's, which is the transport's parent.
    Transport(AudioPlayback& playback, PianoRollView& roll, QAbstractButton& button, Words words, QObject* parent);

    // Where a loop comes from (the studio's Loop the Selection); asked before play starts and at
    // every move of the cursor, so that the loop follows a span that changes while playing.
    void setLoopSpan(LoopSpan span);
    // What play does while there is nothing to play: with `make`, the window makes the sound (and
    // plays it once made), and the button stays enabled; without, the button is disabled.
    void setMakeSound(std::function<void()> make);
    // Play waits while `reason` is not empty: it starts nothing, and the button is disabled with the
    // reason as its tooltip (stop stays at hand).
    void setWaiting(const QString& reason);

    // Where the next play starts, in seconds: the last click on the roll.
    double startAt() const { return startAt_; }
    bool isPlaying() const;
    bool isFollowing() const;  // the cursor follows the sound

public slots:
    // Stops what plays, or plays from the start point (from 0 where the start point lies at or
    // beyond the end of the sound).
    void playOrStop();
    // A click on the roll at `seconds`.
    void seek(double seconds);
    // The loop set from its span as it is now, and while playing the cursor moved to the time heard.
    void follow();
    // The button's text, tooltip and state set from the playback's; the window calls it when the
    // sound or its availability changed.
    void updateButton();

private:
    void applyLoop();

    AudioPlayback& playback_;
    QPointer<PianoRollView> roll_;
    QPointer<QAbstractButton> button_;
    Words words_;
    LoopSpan loopSpan_;
    std::function<void()> makeSound_;
    QString waiting_;
    QTimer* follow_;
    double startAt_ = 0;
};
