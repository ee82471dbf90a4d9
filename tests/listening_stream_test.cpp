// The stream an audio output reads while the studio or the preview plays, fed as the output would
// feed on it, without an output: a switch of what is heard changes the very next frames, a loop
// wraps sample-exactly until it is cleared, the end comes after the sound and its tail, and the
// frame heard is found back through loops and seeks from the frames still buffered.
#include <gtest/gtest.h>

#include <vector>

#include "listening_mix.h"
#include "listening_stream.h"

namespace voxtrope::studio {
namespace {

// A mono sound whose frame i holds the value i: what is read says where it came from.
ListeningStream::Source Ramp() {
    return [](size_t first, size_t count, int16_t* out) {
        for (size_t k = 0; k < count; ++k) out[k] = static_cast<int16_t>(first + k);
    };
}

std::vector<int16_t> Read(ListeningStream& stream, size_t count, size_t block) {
    std::vector<int16_t> all;
    while (all.size() < count) {
        std::vector<int16_t> part(std::min(block, count - all.size()));
        const size_t got = stream.read(part.data(), part.size());
        all.insert(all.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < part.size()) break;
    }
    return all;
}

TEST(ListeningStream, ASwitchChangesTheVeryNextFrames) {
    const std::vector<int16_t> chip(1000, 8000);
    const std::vector<float> recording(1000, -0.25f);
    Listening mode = Listening::Chip;
    ListeningStream stream;
    stream.setSound(1000, 2, [&](size_t first, size_t count, int16_t* out) {
        MixListeningBlock(chip.data(), chip.size(), recording.data(), recording.size(), mode, 0.5, first, count, out);
    });
    stream.start(100);
    std::vector<int16_t> frames(2 * 64);
    ASSERT_EQ(stream.read(frames.data(), 64), 64u);
    EXPECT_EQ(frames[0], 8000);
    EXPECT_EQ(frames[127], 8000);
    // A/B: the recording from the very next frame on, from the same place.
    mode = Listening::Original;
    ASSERT_EQ(stream.read(frames.data(), 64), 64u);
    EXPECT_EQ(frames[0], -8192);
    EXPECT_EQ(frames[1], -8192);
    EXPECT_EQ(stream.position(), 228u);
    EXPECT_EQ(stream.heardFrame(0), 228u);
}

// Each row: the loop, where play starts, the block the output reads in, the frames it must get.
struct LoopRow {
    const char* what;
    size_t from, to, start, block;
    std::vector<int16_t> frames;
};

TEST(ListeningStream, ALoopWrapsSampleExactlyUntilCleared) {
    const LoopRow rows[] = {
        {"inside, one frame a read", 10, 14, 12, 1, {12, 13, 10, 11, 12, 13, 10, 11, 12, 13}},
        {"inside, reads crossing the wrap", 10, 14, 12, 7, {12, 13, 10, 11, 12, 13, 10, 11, 12, 13}},
        {"started before it: from its start", 10, 13, 2, 4, {10, 11, 12, 10, 11, 12, 10, 11, 12, 10}},
        {"started after it: from its start", 10, 13, 40, 64, {10, 11, 12, 10, 11, 12, 10, 11, 12, 10}},
        {"a loop of one frame", 5, 6, 5, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"held within the sound's end", 45, 90, 47, 4, {47, 48, 49, 45, 46, 47, 48, 49, 45, 46}},
    };
    for (const LoopRow& row : rows) {
        ListeningStream stream;
        stream.setSound(50, 1, Ramp());
        stream.setLoop(row.from, row.to);
        stream.start(row.start);
        EXPECT_EQ(Read(stream, row.frames.size(), row.block), row.frames) << row.what;
        EXPECT_FALSE(stream.ended()) << row.what;
    }
    // Cleared while playing: on from where it is, to the end.
    ListeningStream stream;
    stream.setSound(20, 1, Ramp());
    stream.setLoop(4, 8);
    stream.start(6);
    EXPECT_EQ(Read(stream, 6, 4), (std::vector<int16_t>{6, 7, 4, 5, 6, 7}));
    stream.clearLoop();
    EXPECT_EQ(Read(stream, 100, 5), (std::vector<int16_t>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_TRUE(stream.ended());
}

TEST(ListeningStream, TheEndComesAfterTheSoundAndItsTail) {
    ListeningStream stream;
    stream.setSound(10, 2, [](size_t first, size_t count, int16_t* out) {
        for (size_t k = 0; k < 2 * count; ++k) out[k] = static_cast<int16_t>(100 + first + k / 2);
    });
    stream.setTail(3);
    stream.start(7);
    std::vector<int16_t> frames(2 * 8, -1);
    ASSERT_EQ(stream.read(frames.data(), 8), 6u);  // frames 7-9, then three of silence
    EXPECT_EQ(frames, (std::vector<int16_t>{107, 107, 108, 108, 109, 109, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1}));
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.read(frames.data(), 8), 0u);
    // Heard at most to the sound's end, whatever the tail.
    EXPECT_EQ(stream.heardFrame(0), 10u);
    EXPECT_EQ(stream.heardFrame(4), 9u);
    // Started again: from the start, nothing handed over.
    stream.start(0);
    EXPECT_FALSE(stream.ended());
    EXPECT_EQ(stream.handed(), 0u);
    EXPECT_EQ(stream.read(frames.data(), 1), 1u);
    EXPECT_EQ(frames[0], 100);
    // A sound without frames ends at once after its tail.
    ListeningStream empty;
    empty.start(0);
    EXPECT_EQ(empty.read(frames.data(), 8), 0u);
    EXPECT_TRUE(empty.ended());
}

// What the listener hears while frames still wait in the output's buffer: where the stream was
// that many frames ago, through loops and seeks.
TEST(ListeningStream, TheFrameHeardIsFoundThroughLoopsAndSeeks) {
    ListeningStream stream;
    stream.setSound(1000, 1, Ramp());
    stream.setLoop(10, 20);
    stream.start(15);
    Read(stream, 30, 8);  // 15-19, 10-19, 10-19, 10-14
    const struct {
        uint64_t buffered;
        size_t heard;
    } rows[] = {{0, 15}, {3, 12}, {5, 10}, {6, 19}, {12, 13}, {25, 10}, {27, 18}, {30, 15}, {500, 15}};
    for (const auto& row : rows) EXPECT_EQ(stream.heardFrame(row.buffered), row.heard) << row.buffered;
    // A seek (a click in the roll while playing) outside the loop goes to its start; without the
    // loop, to where it was asked.
    stream.clearLoop();
    stream.seek(500);
    Read(stream, 4, 4);
    EXPECT_EQ(stream.heardFrame(0), 504u);
    EXPECT_EQ(stream.heardFrame(4), 500u);
    EXPECT_EQ(stream.heardFrame(5), 14u);
    // A shorter sound while playing: held within it.
    stream.setSound(300, 1, Ramp());
    EXPECT_EQ(stream.position(), 300u);
}

}  // namespace
}  // namespace voxtrope::studio
