#include "frame_loader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform_file.h"

namespace voxtrope {

ConversionError ReadWholeFile(BufferPool& pool, const std::string& path, int32_t extraBytes, uint64_t longestAccepted,
                              uint8_t*& buffer, int32_t& size) {
    platform::OpenFailure failure = platform::OpenFailure::None;
    platform::InputFile file = platform::InputFile::Open(path, failure);
    if (failure == platform::OpenFailure::NotFound) return ConversionError(FileError::NotFound);
    if (failure != platform::OpenFailure::None) return ConversionError(FileError::CannotOpen);

    constexpr uint64_t kInt32Max = std::numeric_limits<int32_t>::max();
    const uint64_t length = file.length();
    size = static_cast<int32_t>(std::min(length, kInt32Max));
    if (length > longestAccepted) return ConversionProblem::TooMuchData;

    // A block that would not fit a signed 32-bit count is refused like any failed allocation;
    // an empty file with no extra bytes still gets a block (a request of 0 would release the pool).
    const uint64_t wanted = std::max<uint64_t>(length + static_cast<uint64_t>(std::max(extraBytes, 0)), 1);
    const auto request = static_cast<uint32_t>(std::min<uint64_t>(wanted, std::numeric_limits<uint32_t>::max()));
    buffer = static_cast<uint8_t*>(PoolAlloc(pool, request));
    if (buffer == nullptr) return ConversionProblem::NoMemory;

    // A read the system fails outright is reported like a short one.
    const int64_t got = file.read(buffer, static_cast<size_t>(size));
    ConversionError status = got == size ? ConversionError() : ConversionError(FileError::ReadError);
    if (!file.close() && !status) status = ConversionError(FileError::ReadError);

    std::memset(buffer + size, 0, static_cast<size_t>(std::max(extraBytes, 0)));
    return status;
}

}  // namespace voxtrope
