#include "wav_file.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "platform_file.h"
#include "renderer.h"
#include "wav_writer.h"

namespace voxtrope::playback {
namespace {

// `samples` samples made by `render` (which hands its blocks to the sink it is given) into the file.
FileError SaveWav(int64_t samples, int rate, const std::string& path,
                  const std::function<void(const RenderSink&)>& render) {
    platform::FileReplacement file(path);
    if (!file.started()) return FileError::CannotCreate;
    const std::vector<uint8_t> header = Wav16Header(samples, rate);
    file.write(header.data(), header.size());
    std::vector<uint8_t> pcm;
    // A write that fails stops the rendering, and the commit says so.
    render([&](const float* block, size_t count) {
        pcm.clear();
        AppendPcm16(block, count, pcm);
        return file.write(pcm.data(), pcm.size());
    });
    return SaveError(file.commit());
}

}  // namespace

FileError SaveRenderedWav(const MmlScore& score, int tempo, int rate, const std::string& path) {
    return SaveWav(RenderedSamples(score, tempo, rate), rate, path,
                   [&](const RenderSink& sink) { RenderScoreInBlocks(score, tempo, rate, sink); });
}

FileError SaveStemWav(const MmlScore& score, const std::vector<size_t>& channels, int tempo, int rate,
                      const std::string& path) {
    const int64_t ticks = ScorePlayerTicks(score, tempo);
    return SaveWav(TickStartSample(ticks, rate), rate, path,
                   [&](const RenderSink& sink) { RenderChannelsInBlocks(score, channels, tempo, rate, ticks, sink); });
}

}  // namespace voxtrope::playback
