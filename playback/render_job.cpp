#include "render_job.h"

#include <new>

#include "file_save.h"
#include "messages.h"
#include "piano_roll_svg.h"
#include "platform_file.h"
#include "score_file.h"
#include "vgm_writer.h"
#include "wav_file.h"

namespace voxtrope::playback {
namespace {

std::string Load(const std::string& textPath, const std::string& framePath, int tempo, ScoreDocument& document) {
    document = ScoreDocument{};
    document.textPath = textPath;
    document.tempo = tempo;
    // The reader refuses a text past the hour at the tempo itself.
    const std::string message = ReadScoreFile(textPath, tempo, document.score);
    if (!message.empty()) return message;
    std::vector<uint8_t> frames;
    const bool haveFrames = !framePath.empty() && ReadFrameBytes(framePath, frames).empty();
    if (haveFrames) document.framePath = framePath;
    document.roll = BuildPianoRoll(document.score, tempo, haveFrames ? &frames : nullptr);
    return {};
}

// The text and the frame file it was converted from: no output may replace either (a link named
// song.vgm that leads to song.txt, say).
struct Inputs {
    std::string text, frames;
    bool reached(const std::string& output) const {
        return platform::SameFile(output, text) || platform::SameFile(output, frames);
    }
};

std::string SaveOutput(const std::string& path, const Inputs& inputs, const void* bytes, size_t count) {
    if (inputs.reached(path)) return messages::kOutputIsInput;
    return SaveFile(bytes, count, path);
}

std::string RenderFiles(const std::string& textPath, int tempo, const RenderRequest& request,
                        const PngEncoder& encodePng) {
    const Inputs inputs{textPath, BesideText(textPath, ".bin")};
    ScoreDocument document;
    std::string message =
        LoadScoreDocument(textPath, request.svg || request.png ? inputs.frames : std::string(), tempo, document);
    if (!message.empty()) return message;
    const std::string wavPath = BesideText(textPath, ".render.wav");
    if (inputs.reached(wavPath)) return messages::kOutputIsInput;
    message = SaveRenderedWav(document.score, tempo, request.rate, wavPath);
    if (!message.empty()) return message;
    if (request.svg || request.png) {
        const std::string svg = PianoRollSvg(document.roll);
        if (request.svg) message = SaveOutput(BesideText(textPath, ".svg"), inputs, svg.data(), svg.size());
        if (message.empty() && request.png) {
            std::vector<uint8_t> image;
            message = encodePng(svg, image);
            if (message.empty()) message = SaveOutput(BesideText(textPath, ".png"), inputs, image.data(), image.size());
        }
        if (!message.empty()) return message;
    }
    if (request.vgm) {
        std::string error;
        const std::vector<uint8_t> bytes = EncodeVgm(document.score, tempo, error);
        if (!error.empty()) return error;
        message = SaveOutput(BesideText(textPath, ".vgm"), inputs, bytes.data(), bytes.size());
    }
    return message;
}

}  // namespace

std::string LoadScoreDocument(const std::string& textPath, const std::string& framePath, int tempo,
                              ScoreDocument& document) {
    try {
        return Load(textPath, framePath, tempo, document);
    } catch (const std::bad_alloc&) {
        document = ScoreDocument{};
        return messages::kNoMemory;
    }
}

std::string RenderTextFiles(const std::string& textPath, int tempo, const RenderRequest& request,
                            const PngEncoder& encodePng) {
    try {
        return RenderFiles(textPath, tempo, request, encodePng);
    } catch (const std::bad_alloc&) {
        return messages::kNoMemory;
    }
}

}  // namespace voxtrope::playback
