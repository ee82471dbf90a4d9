// A take recorded as it comes: blocks of the singer's samples written to a FLAC file as they
// arrive and made durable every second, so that what was sung before the program ended, the
// device was lost or the disk filled stays in a file that reads back. Without Qt and without
// threads: the recorder calls it from the one thread that takes its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "file_error.h"

namespace voxtrope::analyser {

// A new take's file in `folder`: NAME.flac, or NAME 2.flac, NAME 3.flac … where that is taken, so
// that a take never replaces an earlier one.
std::string NewTakePath(const std::string& folder, const std::string& name);

class TakeWriter {
public:
    static constexpr double kSyncSeconds = 1;  // what is written is made durable this often

    TakeWriter();
    ~TakeWriter();  // closes the file as close() does
    TakeWriter(const TakeWriter&) = delete;
    TakeWriter& operator=(const TakeWriter&) = delete;

    // A new FLAC file at `path` (16-bit mono at `rate` Hz): CannotCreate where it cannot be made,
    // or where a file is there already (a take is never written over another).
    FileError open(const std::string& path, int rate);
    // The next `count` samples (full scale ±1, clipped there). CannotWrite where the system
    // refused them (a full disk): the file keeps what was written before, and takes nothing more.
    FileError append(const float* samples, size_t count);
    // The file completed. Its first failure, if any (append's or the completion's).
    FileError close();

    bool isOpen() const { return file_ != nullptr; }
    int64_t written() const { return written_; }  // samples taken so far

private:
    struct File;
    std::unique_ptr<File> file_;
    int rate_ = 0;
    int64_t written_ = 0;
    int64_t sinceSync_ = 0;
    FileError failure_ = FileError::None;
};

}  // namespace voxtrope::analyser
