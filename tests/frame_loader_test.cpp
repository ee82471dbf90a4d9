// The buffer pool and the whole-file loader, on real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "buffer_pool.h"
#include "frame_file.h"
#include "frame_loader.h"
#include "messages.h"
#include "test_support.h"

namespace voxtrope {
namespace {

using test::TempFolder;

TEST(PoolAlloc, HoldsUpTo256BlocksAndRefusesThe257th) {
    BufferPool pool{};
    // The block's address matters only for being non-null here; the pool itself keeps it in
    // `blocks` for the release.
    for (int i = 0; i < BufferPool::kSlots; ++i) ASSERT_NE(PoolAlloc(pool, 16), nullptr) << i;
    EXPECT_EQ(pool.count, 256);
    // A refused request leaves the count at 256, unlike a failed allocation, which still uses up a
    // slot.
    EXPECT_EQ(PoolAlloc(pool, 16), nullptr);
    EXPECT_EQ(pool.count, 256);

    // A size of 0 asks for the release: it returns null as a refusal does, so the count and the
    // cleared slots are what tell the two apart.
    EXPECT_EQ(PoolAlloc(pool, 0), nullptr);
    EXPECT_EQ(pool.count, 0);
    for (void* slot : pool.blocks) EXPECT_EQ(slot, nullptr);
    EXPECT_NE(PoolAlloc(pool, 16), nullptr);  // usable again after the release
    PoolAlloc(pool, 0);
}

TEST(PoolAlloc, AFailedAllocationTakesASlotUntilTheRelease) {
    BufferPool pool{};
    EXPECT_EQ(PoolAlloc(pool, 0x80000000u), nullptr);  // beyond a signed 32-bit count
    // The slot is counted although it holds null, so a release has to cope with null entries below
    // `count`.
    EXPECT_EQ(pool.count, 1);
    EXPECT_EQ(pool.blocks[0], nullptr);
    PoolAlloc(pool, 0);
    EXPECT_EQ(pool.count, 0);
}

TEST(PoolAlloc, ReleasingAnEmptyPoolChangesNothing) {
    BufferPool pool{};
    EXPECT_EQ(PoolAlloc(pool, 0), nullptr);
    EXPECT_EQ(pool.count, 0);
}

// Fixture whose loads all draw on one pool; `buffer` points at a block of that pool and is good
// only until the next release.
class ReadWholeFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        PoolAlloc(pool, 0);
        EXPECT_EQ(pool.count, 0);
    }

    // Loads `path` and returns the message for the outcome, "" on success. Both outputs are reset
    // first so that a result left by an earlier load cannot pass for this one's; -1 also differs
    // from the 0 of an empty file.
    std::string Load(const std::string& path) {
        buffer = nullptr;
        size = -1;
        return ConversionMessage(ReadWholeFile(pool, path, kLoaderExtraBytes, kLongestFrameFile, buffer, size));
    }

    // `from` is the loaded length, where the padding starts. `buffer` is read unchecked, so
    // callers assert that it is not null first.
    bool ZerosBehind(int32_t from) const {
        for (int32_t i = 0; i < kLoaderExtraBytes; ++i) {
            if (buffer[from + i] != 0) return false;
        }
        return true;
    }

    TempFolder folder;
    BufferPool pool{};
    uint8_t* buffer = nullptr;
    int32_t size = -1;
};

TEST_F(ReadWholeFileTest, LoadsTheBytesFollowedBy4096Zeros) {
    std::vector<uint8_t> bytes(37);
    // The values run 1, 8, 15 up to 36 * 7 + 1 = 253: none wraps or is zero, so data and padding
    // cannot be confused.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    test::WriteBytes(folder.file("a.bin"), bytes);

    EXPECT_EQ(Load(folder.file("a.bin")), "");
    EXPECT_EQ(size, 37);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::memcmp(buffer, bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(ZerosBehind(37));
    EXPECT_EQ(pool.count, 1);
}

TEST_F(ReadWholeFileTest, AnEmptyFileLoadsAsZerosOnly) {
    test::WriteBytes(folder.file("empty.bin"), {});
    EXPECT_EQ(Load(folder.file("empty.bin")), "");
    EXPECT_EQ(size, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(ZerosBehind(0));
}

TEST_F(ReadWholeFileTest, OpenFailuresNameTheirCause) {
    test::WriteBytes(folder.file("plain.bin"), {1, 2, 3});
    std::filesystem::create_directory(folder.path() / "folder.bin");
    ::mkfifo(folder.file("fifo.bin").c_str(), 0600);
    // A missing file and a missing folder both give ENOENT on open, yet different messages are
    // expected, so the error number alone cannot choose between them.
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {folder.file("missing.bin"), messages::kFileNotFound},
        {folder.file("no-such-folder/a.bin"), messages::kCannotOpen},
        {folder.file("plain.bin/a.bin"), messages::kCannotOpen},  // a path through a regular file
        {folder.file("folder.bin"), messages::kCannotOpen},
        {folder.file("fifo.bin"), messages::kCannotOpen},  // refused, without waiting for a writer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.path), c.message) << c.path;
        EXPECT_EQ(buffer, nullptr) << c.path;
        EXPECT_EQ(pool.count, 0) << c.path;  // nothing allocated
    }
}

TEST_F(ReadWholeFileTest, AFileOverTheLimitIsRefusedFromItsLengthBeforeAnyAllocation) {
    // Sparse files take no room on the disk; a 2 GiB one would not fit a 32-bit count either.
    struct Case {
        off_t length;
        const char* message;
    } cases[] = {
        {off_t{kLongestFrameFile}, ""},  // 18000 records and 15 bytes of a partial one
        {off_t{kLongestFrameFile} + 1, messages::kTooMuchData},
        {off_t{1} << 30, messages::kTooMuchData},
        {off_t{1} << 31, messages::kTooMuchData},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file("long.bin");
        test::WriteBytes(path, {});
        ASSERT_EQ(::truncate(path.c_str(), c.length), 0);
        EXPECT_EQ(Load(path), c.message) << c.length;
        EXPECT_EQ(pool.count, c.message[0] == 0 ? 1 : 0) << c.length;  // refused: nothing allocated
        // Releases the block of an accepted length, so that the next case counts from 0 again.
        PoolAlloc(pool, 0);
    }
}

// The word is unpacked in place over the record's first three bytes. Bits 0-3 plus 32 give the
// first, bits 4-9 the second and bits 10-14 the third: 0x0C07 has 7, 0 and 3 there, hence 39, 0,
// 3.
TEST(UnpackRegisterWord, SplitsTheThreeFields) {
    struct Case {
        uint16_t word;
        uint8_t reg0, reg2, reg3;
    } cases[] = {
        {0x0000, 32, 0, 0},
        {0xFFFF, 47, 63, 31},
        {0x7FFF, 47, 63, 31},  // bit 15 is ignored
        {0x0C07, 39, 0, 3},
        {0x03F0, 32, 63, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> record = test::Record({c.word, 0, 0});
        UnpackRegisterWord(record.data());
        EXPECT_EQ(record[0], c.reg0) << c.word;
        EXPECT_EQ(record[1], c.reg2) << c.word;
        EXPECT_EQ(record[2], c.reg3) << c.word;
    }
}

}  // namespace
}  // namespace voxtrope
