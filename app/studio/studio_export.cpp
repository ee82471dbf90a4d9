/*
 * Turns the score, text or roll held in an ExportSource into files on disk. Export writes one file
 * in the chosen format, while ExportStems writes a WAV for each part of the score. Both borrow the
 * source through pointers and report faults as a PlaybackError, with running out of memory caught
 * here and returned as one too.
 */
#include "studio_export.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "file_save.h"
#include "midi_writer.h"
#include "piano_roll_svg.h"
#include "png_picture.h"
#include "render_job.h"
#include "studio_files.h"
#include "vgm_writer.h"
#include "wav_file.h"

namespace voxtrope::studio {

const char* ExportEnding(ExportFormat format) {
    switch (format) {
        case ExportFormat::Text: return ".txt";
        case ExportFormat::Wav: return ".wav";
        case ExportFormat::Vgm: return ".vgm";
        case ExportFormat::Midi: return ".mid";
        case ExportFormat::Svg: return ".svg";
        case ExportFormat::Png: return ".png";
    }
    return "";
}

int ExportPictureWidth(int shownWidth, double pixelRatio) {
    // A negative width counts as 0 and a ratio below 1 as 1. Rounding up keeps a partly covered
    // pixel: 801 at 1.25 gives 1001.25, so 1002, unless the least width is larger.
    return std::max(kLeastPictureWidth, static_cast<int>(std::ceil(std::max(0, shownWidth) * std::max(1.0, pixelRatio))));
}

// The pointer the format reads must be set: text, score or roll. Only `parts` may be null.
playback::PlaybackError Export(ExportFormat format, const ExportSource& source, const std::string& path) {
    try {
        playback::PlaybackError error;
        std::vector<uint8_t> bytes;
        switch (format) {
            case ExportFormat::Text:
                return SaveFile(source.text->data(), source.text->size(), path);
            case ExportFormat::Wav:
                return playback::SaveRenderedWav(*source.score, source.tempo, kExportRate, path);
            case ExportFormat::Vgm: bytes = playback::EncodeVgm(*source.score, source.tempo, error); break;
            case ExportFormat::Midi:
                // Without parts, null or empty, the score alone is encoded.
                bytes = source.parts != nullptr && !source.parts->empty()
                            ? playback::EncodeMidi(*source.score, source.tempo, *source.parts, error)
                            : playback::EncodeMidi(*source.score, source.tempo, error);
                break;
            case ExportFormat::Svg: {
                const std::string svg = playback::PianoRollSvg(*source.roll);
                return SaveFile(svg.data(), svg.size(), path);
            }
            case ExportFormat::Png:
                error = picture::ScaledPngFromSvg(playback::PianoRollSvg(*source.roll), source.pictureWidth,
                                                  source.pixelRatio, bytes);
                break;
        }
        // VGM, MIDI and PNG are built whole in memory first, so an encoding fault returns before
        // the file at `path` is touched.
        if (error) return error;
        return SaveFile(bytes.data(), bytes.size(), path);
    } catch (const std::bad_alloc&) {
        return playback::PlaybackProblem::NoMemory;
    }
}

// Stops at the first fault; stems already written stay on disk. Null `parts` succeeds without
// touching `failedPath`.
playback::PlaybackError ExportStems(const ExportSource& source, const std::string& namePath,
                                    const std::vector<std::string>& inputs, std::string& failedPath) {
    if (source.parts == nullptr) return {};
    try {
        for (const playback::ScorePart& part : *source.parts) {
            const std::string path = playback::StemPath(namePath, part);
            // Set before the checks, so that either return below names the stem concerned.
            failedPath = path;
            // Checked for each stem, since its path is derived from `namePath` and may match an
            // input even where `namePath` does not.
            if (ReplacesAny(path, inputs)) return FileError::OutputIsInput;
            if (const FileError error = playback::SaveStemWav(*source.score, part.channels, source.tempo, kExportRate, path);
                error != FileError::None) {
                return error;
            }
        }
    } catch (const std::bad_alloc&) {
        return playback::PlaybackProblem::NoMemory;
    }
    failedPath.clear();
    return {};
}

}  // namespace voxtrope::studio
