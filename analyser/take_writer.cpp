/*
 * Writes mono float samples to a 16-bit FLAC file through libsndfile, one file at a time. open()
 * sets file_ only once the file exists, append() clips and writes in blocks, and close() finishes
 * the file. The first failure stays in failure_, which append() and close() keep returning until
 * the next open() clears it.
 */
#include "take_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace voxtrope::analyser {

struct TakeWriter::File {
    SNDFILE* handle = nullptr;
    ~File() {
        if (handle != nullptr) sf_close(handle);
    }
};

std::string NewTakePath(const std::string& folder, const std::string& name) {
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    std::error_code ignored;
    std::filesystem::path path = base.string() + ".flac";
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    for (int n = 2; std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found; ++n) {
        path = base.string() + " " + std::to_string(n) + ".flac";
    }
    return path.string();
}

TakeWriter::TakeWriter() = default;

TakeWriter::~TakeWriter() { close(); }

FileError TakeWriter::open(const std::string& path, int rate) {
    close();
    failure_ = FileError::None;
    written_ = sinceSync_ = 0;
    std::error_code ignored;
    if (std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found) {
        return FileError::CannotCreate;  // never over another take, nor through a link
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    if (rate <= 0 || !sf_format_check(&info)) return FileError::CannotCreate;
    auto file = std::make_unique<File>();
    file->handle = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file->handle == nullptr) return FileError::CannotCreate;
    // Set last, so that after a failed open isOpen() is false and append() refuses samples.
    file_ = std::move(file);
    rate_ = rate;
    return FileError::None;
}

FileError TakeWriter::append(const float* samples, size_t count) {
    if (file_ == nullptr) return failure_ != FileError::None ? failure_ : FileError::CannotWrite;
    constexpr size_t kBlock = 4096;
    float block[kBlock];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(kBlock, count - done);
        for (size_t i = 0; i < n; ++i) {
            const float s = samples[done + i];
            // NaN would pass through clamp unchanged, so non-finite samples become silence first.
            block[i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        }
        const sf_count_t wrote = sf_writef_float(file_->handle, block, static_cast<sf_count_t>(n));
        if (wrote != static_cast<sf_count_t>(n) || sf_error(file_->handle) != SF_ERR_NO_ERROR) {
            // The disk refused: what was written stays, nothing more is taken.
            failure_ = FileError::CannotWrite;
            // Dropping the File closes the handle through its destructor; later appends return the
            // stored failure.
            file_.reset();
            return failure_;
        }
        written_ += wrote;
        sinceSync_ += wrote;
        done += n;
    }
    // Checked once per call, after all its blocks: at 44100 Hz with 512-sample calls, the 87th
    // call (44544 samples) syncs.
    if (static_cast<double>(sinceSync_) >= kSyncSeconds * rate_) {
        sf_write_sync(file_->handle);
        sinceSync_ = 0;
    }
    return FileError::None;
}

FileError TakeWriter::close() {
    if (file_ != nullptr) {
        sf_write_sync(file_->handle);
        const int closed = sf_close(file_->handle);
        // Closed by hand above to get the result; null keeps the destructor from closing it twice.
        file_->handle = nullptr;
        file_.reset();
        if (closed != 0 && failure_ == FileError::None) failure_ = FileError::CannotWrite;
    }
    return failure_;
}

}  // namespace voxtrope::analyser
