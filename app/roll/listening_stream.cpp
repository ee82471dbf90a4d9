/*
 * Hands out a sound's frames from a moving position and records each jump of that position as a
 * run: how many frames had been handed over, and which frame of the sound came next. The listener
 * lags behind by the output's buffer, and is placed by looking back through these runs. There is
 * no lock, so reading, seeking and asking for the heard frame belong on one thread.
 */
#include "listening_stream.h"

#include <algorithm>

namespace voxtrope::studio {
namespace {

// Runs kept to place what is heard: far more than an output's buffer can span, even with a loop
// of a single 1/60 s note.
constexpr size_t kRunsKept = 256;

}  // namespace

void ListeningStream::setSound(size_t frames, int channels, Source source) {
    frames_ = frames;
    channels_ = std::max(1, channels);
    source_ = std::move(source);
    // A loop is cut to the new length: 100-200 becomes 100-150 in a sound of 150 frames, and is
    // dropped in one of 80.
    loopTo_ = std::min(loopTo_, frames_);
    if (loopFrom_ >= loopTo_) clearLoop();
    // A position beyond the new end moves to it, leaving just the tail to hand over.
    if (position_ > frames_) jump(frames_);
    if (looping() && (position_ < loopFrom_ || position_ >= loopTo_)) jump(loopFrom_);
}

size_t ListeningStream::intoLoop(size_t frame) const {
    frame = std::min(frame, frames_);
    if (looping() && (frame < loopFrom_ || frame >= loopTo_)) return loopFrom_;
    return frame;
}

void ListeningStream::jump(size_t frame) {
    position_ = frame;
    runs_.push_back({handed_, frame});
    if (runs_.size() > kRunsKept) runs_.pop_front();
}

void ListeningStream::start(size_t frame) {
    ended_ = false;
    handed_ = 0;
    runs_.clear();
    jump(intoLoop(frame));
}

void ListeningStream::seek(size_t frame) { jump(intoLoop(frame)); }

void ListeningStream::setLoop(size_t from, size_t to) {
    to = std::min(to, frames_);
    if (from >= to) {
        clearLoop();
        return;
    }
    loopFrom_ = from;
    loopTo_ = to;
    if (position_ < loopFrom_ || position_ >= loopTo_) jump(loopFrom_);
}

void ListeningStream::clearLoop() { loopFrom_ = loopTo_ = 0; }

size_t ListeningStream::read(int16_t* out, size_t count) {
    const auto width = static_cast<size_t>(channels_);
    size_t done = 0;
    while (!ended_ && done < count) {
        if (looping() && (position_ < loopFrom_ || position_ >= loopTo_)) jump(loopFrom_);
        // In a loop of 100-148, a read of 20 frames from 140 takes 8 up to 148, jumps to 100 and
        // takes 12 more in the same call.
        const size_t end = looping() ? loopTo_ : frames_;
        size_t n = 0;
        if (position_ < end) {
            n = std::min(count - done, end - position_);
            if (source_) {
                source_(position_, n, out + done * width);
            } else {
                std::fill_n(out + done * width, n * width, int16_t{0});
            }
        } else {
            // The tail's silence, then the end.
            const size_t tailEnd = frames_ + tail_;
            n = position_ < tailEnd ? std::min(count - done, tailEnd - position_) : 0;
            // The end shows only when more is asked for than is left: a read that finishes exactly
            // at the tail's end leaves ended_ to the next call.
            if (n == 0) {
                ended_ = true;
                break;
            }
            std::fill_n(out + done * width, n * width, int16_t{0});
        }
        position_ += n;
        handed_ += n;
        done += n;
        if (looping() && position_ == loopTo_) jump(loopFrom_);  // wrapped at once: heard so
    }
    return done;
}

size_t ListeningStream::heardFrame(uint64_t buffered) const {
    if (runs_.empty()) return std::min(position_, frames_);
    const uint64_t heard = handed_ > buffered ? handed_ - buffered : 0;
    // The last run begun at or before that frame handed over.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), heard,
                                [](uint64_t at, const Run& r) { return at < r.handed; });
    // The run has already been dropped from the list, so the oldest one kept is the nearest
    // answer.
    if (run == runs_.begin()) return std::min(runs_.front().frame, frames_);
    --run;
    // With runs at 0 and 48 handed over, both from frame 100, 60 frames handed over and 20 waiting
    // give 40, which lies in the first run: frame 140.
    return static_cast<size_t>(std::min<uint64_t>(run->frame + (heard - run->handed), frames_));
}

}  // namespace voxtrope::studio
