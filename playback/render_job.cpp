/*
 * Turns a text, read from a file or handed over in memory, into a ScoreDocument and then writes
 * sound, MIDI, picture and VGM files from that one document. Load and RenderMadeFiles both settle
 * the playing tempo before they build the roll, so the notes drawn and the sound rendered share
 * one tempo. WriteFiles is the common end of both routes: it compares an output with the input
 * paths before writing it and stops at the first failure, and files already written stay on disk.
 * The entry points at the bottom turn a failed allocation into NoMemory.
 */
#include "render_job.h"

#include <new>

#include "file_save.h"
#include "mml_dialect.h"
#include "midi_writer.h"
#include "piano_roll_svg.h"
#include "platform_file.h"
#include "score_file.h"
#include "vgm_writer.h"
#include "wav_file.h"

namespace voxtrope::playback {
namespace {

// The document is reset first, so nothing of an earlier text survives in it. After an error it
// still holds textPath and no roll; callers must go by the returned value.
PlaybackError Load(const std::string& textPath, const std::string& framePath, int tempo, ScoreDocument& document) {
    document = ScoreDocument{};
    document.textPath = textPath;
    // The reader refuses a text past the hour at the tempo itself.
    if (PlaybackError error = ReadScoreFile(textPath, tempo, document.score)) return error;
    // The tempo passed in is the fallback for a text that states none. Both variables take the
    // result, because the roll below must be laid out at the tempo the document reports.
    tempo = document.tempo = PlayingTempo(document.score, tempo);
    std::vector<uint8_t> frames;
    // An empty path short-circuits before any file is touched. A read failure is dropped here on
    // purpose: the roll is then built from the notes alone.
    const bool haveFrames = !framePath.empty() && ReadFrameBytes(framePath, frames) == FileError::None;
    // Set after a successful read, so a non-empty framePath in the document means that the roll
    // was built with frames.
    if (haveFrames) document.framePath = framePath;
    document.roll = BuildPianoRoll(document.score, tempo, haveFrames ? &frames : nullptr);
    return {};
}

// The text and the frame file it was converted from: no output may replace either (a link named
// song.vgm that leads to song.txt, say).
struct Inputs {
    std::vector<std::string> paths;
    // Compares files rather than spellings, so it has to run before the output is opened for
    // writing.
    bool reached(const std::string& output) const {
        for (const std::string& path : paths) {
            if (platform::SameFile(output, path)) return true;
        }
        return false;
    }
};

// For outputs whose bytes are complete in memory. The WAV writers take a path themselves, so
// WriteFiles makes the same check by hand before calling them.
FileError SaveOutput(const std::string& path, const Inputs& inputs, const void* bytes, size_t count) {
    if (inputs.reached(path)) return FileError::OutputIsInput;
    return SaveFile(bytes, count, path);
}

// The song's name without ".vxproj": song.vxproj → song.
std::string SongName(const std::string& namePath) {
    std::string name = namePath;
    const std::string ending = ".vxproj";
    // The strict comparison keeps a name that is nothing but the ending, which would otherwise
    // become empty. For song.vxproj, 11 characters against 7, the comparison starts at 4 and the
    // name is cut to 4. The match is case-sensitive.
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        name.resize(name.size() - ending.size());
    }
    return name;
}

// The requested files of a document read, named after `namePath` by `beside`, none replacing
// `inputs`; with `parts`, a song's.
PlaybackError WriteFiles(const ScoreDocument& document, const std::string& namePath, const Inputs& inputs,
                         const RenderRequest& request, const PngEncoder& encodePng,
                         const std::vector<ScorePart>& parts = {}) {
    // Also the out parameter of the MIDI and VGM encoders, so it must be looked at before their
    // bytes are saved.
    PlaybackError error;
    const std::string wavPath = BesideText(namePath, ".render.wav");
    if (inputs.reached(wavPath)) return FileError::OutputIsInput;
    const int tempo = document.tempo;  // the text's own, when it says one
    // The WAV is written whatever the request says; the flags govern the other files.
    if (const FileError failure = SaveRenderedWav(document.score, tempo, request.rate, wavPath);
        failure != FileError::None) {
        return failure;
    }
    if (request.stems) {
        // Without parts the loop does nothing, so asking for stems of a plain text is no error.
        for (const ScorePart& part : parts) {
            const std::string path = StemPath(namePath, part);
            if (inputs.reached(path)) return FileError::OutputIsInput;
            if (const FileError failure = SaveStemWav(document.score, part.channels, tempo, request.rate, path);
                failure != FileError::None) {
                return failure;
            }
        }
    }
    if (request.midi) {
        const std::vector<uint8_t> bytes =
            parts.empty() ? EncodeMidi(document.score, tempo, error) : EncodeMidi(document.score, tempo, parts, error);
        if (!error) error = SaveOutput(BesideText(namePath, ".mid"), inputs, bytes.data(), bytes.size());
        if (error) return error;
    }
    if (request.svg || request.png) {
        // Drawn once for both pictures, so the PNG is encoded from the same SVG text that is
        // saved.
        const std::string svg = PianoRollSvg(document.roll);
        if (request.svg) error = SaveOutput(BesideText(namePath, ".svg"), inputs, svg.data(), svg.size());
        // A failed SVG save skips the PNG, and the first error is the one returned.
        if (!error && request.png) {
            std::vector<uint8_t> image;
            error = encodePng(svg, image);
            if (!error) error = SaveOutput(BesideText(namePath, ".png"), inputs, image.data(), image.size());
        }
        if (error) return error;
    }
    if (request.vgm) {
        const std::vector<uint8_t> bytes = EncodeVgm(document.score, tempo, error);
        if (error) return error;
        error = SaveOutput(BesideText(namePath, ".vgm"), inputs, bytes.data(), bytes.size());
    }
    return error;
}

PlaybackError RenderFiles(const std::string& textPath, int tempo, const RenderRequest& request,
                          const PngEncoder& encodePng) {
    // The frame file is guarded even when no picture is asked for. Its place as the second path
    // matters: the load below takes it by index.
    const Inputs inputs{{textPath, BesideText(textPath, ".bin")}};
    ScoreDocument document;
    PlaybackError error =
        LoadScoreDocument(textPath, request.svg || request.png ? inputs.paths[1] : std::string(), tempo, document);
    if (error) return error;
    return WriteFiles(document, textPath, inputs, request, encodePng);
}

PlaybackError RenderMadeFiles(const std::string& text, const std::string& namePath, const std::vector<std::string>& inputs,
                              const RenderRequest& request, const PngEncoder& encodePng,
                              const std::vector<ScorePart>& parts) {
    ScoreDocument document;
    document.textPath = namePath;
    // The tempo is known only once the text is read, so reading is bounded by the limit for the
    // highest tempo; CheckScoreLength then applies the limit for the tempo found.
    if (const MmlError error = ReadMml(text, document.score, LongestScoreTicks(mml::kHighestTempo))) {
        PlaybackError failure = PlaybackProblem::NotMml;
        failure.mml = error;
        return failure;
    }
    document.tempo = PlayingTempo(document.score, 120);
    if (PlaybackError error = CheckScoreLength(document.score, document.tempo)) return error;
    document.roll = BuildPianoRoll(document.score, document.tempo, nullptr);
    // Must follow BuildPianoRoll, whose result replaces the whole roll, and come before WriteFiles
    // draws it.
    document.roll.parts = parts;
    // Named after the song: song.vxproj → song.render.wav, song.vgm …
    return WriteFiles(document, SongName(namePath), Inputs{inputs}, request, encodePng, parts);
}

}  // namespace

PlaybackError LoadScoreDocument(const std::string& textPath, const std::string& framePath, int tempo,
                                ScoreDocument& document) {
    try {
        return Load(textPath, framePath, tempo, document);
    } catch (const std::bad_alloc&) {
        // Drops whatever was half built, so that a caller keeping the document does not show part
        // of a score.
        document = ScoreDocument{};
        return PlaybackProblem::NoMemory;
    }
}

PlaybackError RenderTextFiles(const std::string& textPath, int tempo, const RenderRequest& request,
                              const PngEncoder& encodePng) {
    try {
        return RenderFiles(textPath, tempo, request, encodePng);
    } catch (const std::bad_alloc&) {
        // LoadScoreDocument catches its own failure; this one covers encoding and writing. Outputs
        // finished before memory ran out remain.
        return PlaybackProblem::NoMemory;
    }
}

PlaybackError RenderMadeTextFiles(const std::string& text, const std::string& namePath,
                                  const std::vector<std::string>& inputs, const RenderRequest& request,
                                  const PngEncoder& encodePng, const std::vector<ScorePart>& parts) {
    try {
        return RenderMadeFiles(text, namePath, inputs, request, encodePng, parts);
    } catch (const std::bad_alloc&) {
        return PlaybackProblem::NoMemory;
    }
}

// With the stem lead, song.vxproj and song both give song.lead.wav, since a name without the
// ending passes through SongName unchanged. WriteFiles relies on this, as its name is already cut.
std::string StemPath(const std::string& namePath, const ScorePart& part) {
    return BesideText(SongName(namePath), ("." + part.stem + ".wav").c_str());
}

}  // namespace voxtrope::playback
