#include "render_job.h"

#include <new>

#include "file_save.h"
#include "midi_writer.h"
#include "piano_roll_svg.h"
#include "platform_file.h"
#include "score_file.h"
#include "vgm_writer.h"
#include "wav_file.h"

namespace voxtrope::playback {
namespace {

PlaybackError Load(const std::string& textPath, const std::string& framePath, int tempo, ScoreDocument& document) {
    document = ScoreDocument{};
    document.textPath = textPath;
    // The reader refuses a text past the hour at the tempo itself.
    if (PlaybackError error = ReadScoreFile(textPath, tempo, document.score)) return error;
    tempo = document.tempo = PlayingTempo(document.score, tempo);
    std::vector<uint8_t> frames;
    const bool haveFrames = !framePath.empty() && ReadFrameBytes(framePath, frames) == FileError::None;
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

FileError SaveOutput(const std::string& path, const Inputs& inputs, const void* bytes, size_t count) {
    if (inputs.reached(path)) return FileError::OutputIsInput;
    return SaveFile(bytes, count, path);
}

PlaybackError RenderFiles(const std::string& textPath, int tempo, const RenderRequest& request,
                          const PngEncoder& encodePng) {
    const Inputs inputs{textPath, BesideText(textPath, ".bin")};
    ScoreDocument document;
    PlaybackError error =
        LoadScoreDocument(textPath, request.svg || request.png ? inputs.frames : std::string(), tempo, document);
    if (error) return error;
    const std::string wavPath = BesideText(textPath, ".render.wav");
    if (inputs.reached(wavPath)) return FileError::OutputIsInput;
    tempo = document.tempo;  // the text's own, when it says one
    if (const FileError failure = SaveRenderedWav(document.score, tempo, request.rate, wavPath);
        failure != FileError::None) {
        return failure;
    }
    if (request.midi) {
        const std::vector<uint8_t> bytes = EncodeMidi(document.score, tempo, error);
        if (!error) error = SaveOutput(BesideText(textPath, ".mid"), inputs, bytes.data(), bytes.size());
        if (error) return error;
    }
    if (request.svg || request.png) {
        const std::string svg = PianoRollSvg(document.roll);
        if (request.svg) error = SaveOutput(BesideText(textPath, ".svg"), inputs, svg.data(), svg.size());
        if (!error && request.png) {
            std::vector<uint8_t> image;
            error = encodePng(svg, image);
            if (!error) error = SaveOutput(BesideText(textPath, ".png"), inputs, image.data(), image.size());
        }
        if (error) return error;
    }
    if (request.vgm) {
        const std::vector<uint8_t> bytes = EncodeVgm(document.score, tempo, error);
        if (error) return error;
        error = SaveOutput(BesideText(textPath, ".vgm"), inputs, bytes.data(), bytes.size());
    }
    return error;
}

}  // namespace

PlaybackError LoadScoreDocument(const std::string& textPath, const std::string& framePath, int tempo,
                                ScoreDocument& document) {
    try {
        return Load(textPath, framePath, tempo, document);
    } catch (const std::bad_alloc&) {
        document = ScoreDocument{};
        return PlaybackProblem::NoMemory;
    }
}

PlaybackError RenderTextFiles(const std::string& textPath, int tempo, const RenderRequest& request,
                              const PngEncoder& encodePng) {
    try {
        return RenderFiles(textPath, tempo, request, encodePng);
    } catch (const std::bad_alloc&) {
        return PlaybackProblem::NoMemory;
    }
}

}  // namespace voxtrope::playback
