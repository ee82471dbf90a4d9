/*
 * Loads a preview in steps: the score is read, its length checked, and the roll built from it with
 * the frames if they could be read. An empty string means success.
 */
#include "preview_document.h"

#include <new>
#include <vector>

#include "messages.h"
#include "score_file.h"

namespace {

std::string Load(const std::string& textPath, const std::string& framePath, int tempo, PreviewDocument& document) {
    // Clears an earlier load. After an error the paths and tempo set so far may remain, but the
    // roll is still empty.
    document = PreviewDocument{};
    document.textPath = textPath;
    document.tempo = tempo;
    std::string message = voxtrope::playback::ReadScoreFile(textPath, tempo, document.score);
    if (message.empty()) message = voxtrope::playback::CheckScoreLength(document.score, tempo);
    if (!message.empty()) return message;
    std::vector<uint8_t> frames;
    const bool haveFrames = !framePath.empty() && voxtrope::playback::ReadFrameBytes(framePath, frames).empty();
    if (haveFrames) document.framePath = framePath;
    document.roll = voxtrope::playback::BuildPianoRoll(document.score, tempo, haveFrames ? &frames : nullptr);
    return {};
}

}  // namespace

std::string LoadPreview(const std::string& textPath, const std::string& framePath, int tempo, PreviewDocument& document) {
    try {
        return Load(textPath, framePath, tempo, document);
    } catch (const std::bad_alloc&) {
        // Lets go of whatever was loaded before memory ran out, so no half-filled document is
        // left.
        document = PreviewDocument{};
        return voxtrope::messages::kNoMemory;
    }
}
