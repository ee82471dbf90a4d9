// A take recorded as it comes: it reads back as it was sung (16-bit), what was made durable reads
// back even from a file never completed (the program ended mid-take), a full disk keeps what was
// written and says so, and a new take never lands on an earlier one.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <vector>

#include "take_writer.h"
#include "test_support.h"

namespace voxtrope::analyser {
namespace {

constexpr int kRate = 48000;

std::vector<float> Sine(double seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * i / kRate));
    return samples;
}

// The file's samples as libsndfile reads them, and its rate.
std::vector<float> ReadBack(const std::string& path, int* rate = nullptr) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> samples;
    float block[4096];
    for (sf_count_t got; (got = sf_readf_float(file, block, 4096)) > 0;) samples.insert(samples.end(), block, block + got);
    sf_close(file);
    if (rate != nullptr) *rate = info.samplerate;
    return samples;
}

// Appends `samples` in blocks of a twentieth of a second, as an input device hands them.
FileError AppendInBlocks(TakeWriter& writer, const std::vector<float>& samples) {
    constexpr size_t kBlock = kRate / 20;
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        if (FileError e = writer.append(samples.data() + at, std::min(kBlock, samples.size() - at)); e != FileError::None) return e;
    }
    return FileError::None;
}

TEST(TakeWriter, ATakeReadsBackAsItWasSung) {
    test::TempFolder folder;
    const std::string path = folder.file("take.flac");
    const std::vector<float> sung = Sine(2.5);
    TakeWriter writer;
    ASSERT_EQ(writer.open(path, kRate), FileError::None);
    ASSERT_EQ(AppendInBlocks(writer, sung), FileError::None);
    EXPECT_EQ(writer.written(), static_cast<int64_t>(sung.size()));
    ASSERT_EQ(writer.close(), FileError::None);
    int rate = 0;
    const std::vector<float> read = ReadBack(path, &rate);
    EXPECT_EQ(rate, kRate);
    ASSERT_EQ(read.size(), sung.size());
    double worst = 0;
    for (size_t i = 0; i < read.size(); ++i) worst = std::max(worst, std::abs(double{read[i]} - sung[i]));
    EXPECT_LT(worst, 1.5 / 32768) << "16-bit";
}

TEST(TakeWriter, WhatWasMadeDurableReadsBackFromATakeNeverCompleted) {
    test::TempFolder folder;
    const std::string path = folder.file("take.flac");
    TakeWriter writer;
    ASSERT_EQ(writer.open(path, kRate), FileError::None);
    ASSERT_EQ(AppendInBlocks(writer, Sine(3.2)), FileError::None);
    // The program ends here: the file as it is on disk, never completed.
    const std::string copy = folder.file("as-left.flac");
    std::filesystem::copy_file(path, copy);
    const std::vector<float> read = ReadBack(copy);
    EXPECT_GE(read.size(), static_cast<size_t>(3 * kRate)) << "every second made durable reads back";
    EXPECT_LE(read.size(), static_cast<size_t>(3.2 * kRate));
}

TEST(TakeWriter, AFullDiskKeepsWhatWasWrittenAndSaysSo) {
    test::TempFolder folder;
    const std::string path = folder.file("take.flac");
    // The disk is full past 64 KiB: the system refuses the rest (EFBIG, its signal ignored).
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    TakeWriter writer;
    ASSERT_EQ(writer.open(path, kRate), FileError::None);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileError failed = AppendInBlocks(writer, Sine(20));
    const FileError closed = writer.close();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(failed, FileError::CannotWrite);
    EXPECT_EQ(closed, FileError::CannotWrite);
    EXPECT_FALSE(writer.isOpen());
    const std::vector<float> read = ReadBack(path);
    EXPECT_GT(read.size(), static_cast<size_t>(kRate / 2)) << "what was written before the disk filled";
    EXPECT_LE(read.size(), static_cast<size_t>(writer.written()));
    EXPECT_EQ(writer.append(Sine(0.1).data(), 10), FileError::CannotWrite) << "nothing more is taken";
}

TEST(TakeWriter, ANewTakeNeverLandsOnAnEarlierOne) {
    test::TempFolder folder;
    EXPECT_EQ(NewTakePath(folder.path().string(), "lead"), folder.file("lead.flac"));
    test::WriteText(folder.file("lead.flac"), "an earlier take");
    std::filesystem::create_symlink(folder.file("elsewhere"), folder.file("lead 2.flac"));  // even a dangling link
    EXPECT_EQ(NewTakePath(folder.path().string(), "lead"), folder.file("lead 3.flac"));
    TakeWriter writer;
    EXPECT_EQ(writer.open(folder.file("lead.flac"), kRate), FileError::CannotCreate);
    EXPECT_EQ(writer.open(folder.file("lead 2.flac"), kRate), FileError::CannotCreate);
    EXPECT_FALSE(std::filesystem::exists(folder.file("elsewhere")));
    EXPECT_EQ(test::ReadText(folder.file("lead.flac")), "an earlier take");
}

}  // namespace
}  // namespace voxtrope::analyser
