#include "wav_file.h"

#include <cstdint>
#include <vector>

#include "platform_file.h"
#include "renderer.h"
#include "wav_writer.h"

namespace voxtrope::playback {

FileError SaveRenderedWav(const MmlScore& score, int tempo, int rate, const std::string& path) {
    platform::FileReplacement file(path);
    if (!file.started()) return FileError::CannotCreate;
    const std::vector<uint8_t> header = Wav16Header(RenderedSamples(score, tempo, rate), rate);
    file.write(header.data(), header.size());
    std::vector<uint8_t> pcm;
    // A write that fails stops the rendering, and the commit says so.
    RenderScoreInBlocks(score, tempo, rate, [&](const float* samples, size_t count) {
        pcm.clear();
        AppendPcm16(samples, count, pcm);
        return file.write(pcm.data(), pcm.size());
    });
    return SaveError(file.commit());
}

}  // namespace voxtrope::playback
