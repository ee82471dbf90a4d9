/*
 * Plays and stops a sound from one button and from clicks on the roll. Starting or seeking runs a
 * timer whose ticks renew the loop and move the roll's cursor to the time heard; the playback's
 * stopped signal ends the timer. The button is worked out anew from the playback, the waiting
 * reason and the sound maker after each change.
 */
#include "transport.h"

#include <QAbstractButton>
#include <QTimer>

#include "audio_playback.h"
#include "roll_view.h"

Transport::Transport(AudioPlayback& playback, PianoRollView& roll, QAbstractButton& button, Words words,
                     QObject* parent)
    : QObject(parent), playback_(playback), roll_(&roll), button_(&button), words_(std::move(words)),
      follow_(new QTimer(this)) {
    follow_->setInterval(kFollowInterval);
    connect(follow_, &QTimer::timeout, this, &Transport::follow);
    connect(&button, &QAbstractButton::clicked, this, &Transport::playOrStop);
    connect(&roll, &PianoRollView::clicked, this, &Transport::seek);
    connect(&playback, &AudioPlayback::stopped, this, [this] {
        follow_->stop();
        updateButton();
    });
    updateButton();
}

void Transport::setLoopSpan(LoopSpan span) { loopSpan_ = std::move(span); }

void Transport::setMakeSound(std::function<void()> make) {
    makeSound_ = std::move(make);
    updateButton();
}

void Transport::setWaiting(const QString& reason) {
    waiting_ = reason;
    updateButton();
}

bool Transport::isPlaying() const { return playback_.isPlaying(); }

bool Transport::isFollowing() const { return follow_->isActive(); }

void Transport::playOrStop() {
    if (playback_.isPlaying()) {
        playback_.stop();  // stopped() sets the button
        return;
    }
    // Checked after the stop above, so a waiting reason blocks a start but not a stop.
    if (!playback_.unavailable().isEmpty() || !waiting_.isEmpty()) return;
    if (!playback_.hasSamples()) {
        if (makeSound_) makeSound_();
        return;
    }
    // A start point of 12 seconds in a sound of 10 begins again at 0.
    if (startAt_ >= playback_.seconds()) startAt_ = 0;
    applyLoop();  // before the first frame
    // A play that fails leaves the timer off.
    if (playback_.play(startAt_)) follow_->start();
    updateButton();
}

void Transport::seek(double seconds) {
    // Kept while playing too, so the play after a stop starts from the last click.
    startAt_ = seconds;
    if (playback_.isPlaying()) {
        playback_.play(seconds);
        follow_->start();
        updateButton();
    } else if (roll_) {
        roll_->setCursorTime(seconds, false);
    }
}

void Transport::follow() {
    applyLoop();
    // The roll is held by a QPointer, which turns null if the widget is destroyed first.
    if (playback_.isPlaying() && roll_) roll_->setCursorTime(playback_.heardSeconds(), true);
}

void Transport::applyLoop() {
    // The playback wraps the loop sample-exactly; here it only learns where the span lies now.
    if (!loopSpan_) return;
    if (const auto span = loopSpan_()) {
        playback_.setLoop(span->first, span->second);
    } else {
        playback_.clearLoop();
    }
}

void Transport::updateButton() {
    if (!button_) return;
    const bool playing = playback_.isPlaying();
    const QString unavailable = playback_.unavailable();
    const bool canStart = unavailable.isEmpty() && waiting_.isEmpty() && (playback_.hasSamples() || makeSound_);
    button_->setText(playing ? words_.stop : words_.play);
    // While playing the button stops, so it stays enabled whatever bars a start.
    button_->setEnabled(playing || canStart);
    if (!unavailable.isEmpty()) {
        button_->setToolTip(unavailable);
    } else if (!waiting_.isEmpty()) {
        button_->setToolTip(waiting_);
    } else {
        button_->setToolTip(playing ? words_.stopTip : words_.playTip);
    }
}
