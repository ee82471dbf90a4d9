// What the audio output reads while something plays: the frames of a sound from the play position
// on, wrapping inside a loop, handed over block by block, and which frame the listener hears now
// (the frames handed over less those still waiting in the output's buffer). The sound itself is
// asked for as it is read, so that a change of what is heard (A/B) changes the very next frames
// without a restart. Plain sums without Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace voxtrope::studio {

class ListeningStream {
public:
    // Writes `count` frames of the sound from frame `first` (all within the sound) into `out`,
    // `channels` 16-bit samples a frame, interleaved.
    using Source = std::function<void(size_t first, size_t count, int16_t* out)>;

    // The sound to read: `frames` long. A sound changed while playing goes on from the same frame
    // (held within the new length); an empty source makes silence.
    void setSound(size_t frames, int channels, Source source);
    size_t frames() const { return frames_; }
    int channels() const { return channels_; }

    // Frames of silence handed over after the sound's end before the stream ends, so that the
    // output plays out what its buffer holds.
    void setTail(size_t frames) { tail_ = frames; }

    // Starts again from `frame` (a loop moves it inside): nothing handed over yet.
    void start(size_t frame);
    // While playing: the next frames handed over come from `frame` (a loop moves it inside).
    void seek(size_t frame);
    // Frames [from, to) play over and over, sample-exactly joined, until the loop is cleared; a
    // play position outside them moves to `from`. An empty or reversed span clears the loop.
    void setLoop(size_t from, size_t to);
    void clearLoop();
    bool looping() const { return loopTo_ > loopFrom_; }

    // Fills `out` with up to `count` frames from the play position on. Returns how many: fewer
    // than `count` only at the end (the sound and its tail handed over), 0 once ended.
    size_t read(int16_t* out, size_t count);
    bool ended() const { return ended_; }
    // The next frame of the sound to hand over.
    size_t position() const { return position_; }
    // Frames handed over since start(), tail included.
    uint64_t handed() const { return handed_; }

    // The frame of the sound the listener hears while `buffered` of the frames handed over still
    // wait to be played: where the stream was that many frames ago, through loops and seeks;
    // never past the sound's end.
    size_t heardFrame(uint64_t buffered) const;

private:
    // From `handed` frames on, the frames handed over came from the sound's frame `frame` on (a
    // frame past the end: the tail's silence).
    struct Run {
        uint64_t handed;
        size_t frame;
    };
    size_t intoLoop(size_t frame) const;
    void jump(size_t frame);

    Source source_;
    size_t frames_ = 0;
    int channels_ = 1;
    size_t tail_ = 0;
    size_t position_ = 0;     // the next frame of the sound; from frames_ on, in the tail
    size_t loopFrom_ = 0, loopTo_ = 0;
    uint64_t handed_ = 0;
    bool ended_ = false;
    std::deque<Run> runs_;    // the latest runs, oldest first; never empty after start()
};

}  // namespace voxtrope::studio
