// The studio window's stages as plain calls, run on its worker: a section of a recording analysed
// into frames (and speech frames) held in memory, the frames converted in memory into text (frame by frame,
// note mode's notes and their text, or speech mode's waveforms), edited notes written back into
// text, and a note-mode text read back into the notes it was written from. Without Qt, so that
// each is tested and timed on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion.h"
#include "frame_file_job.h"
#include "frame_record.h"
#include "mml_reader.h"
#include "note_edits.h"
#include "speech_file.h"
#include "studio_settings.h"

namespace voxtrope::studio {

// What a file opened or a take's source is.
enum class SourceKind : uint8_t { None, Recording, Frames, Text };

// What a name says a file is: a frame file (.bin), a text (.txt), or else a recording.
SourceKind SourceKindOf(const std::string& path);

// The settings' section of the recording at `audio` analysed with their pitch range and timbre
// into `records`, and with `speech` its speech frames there too, as voxtrope-analyse --speech
// makes them. Returns no error, or why not (Cancelled when `progress` asked to stop).
analyser::AnalysisError AnalyseSection(const std::string& audio, const StudioSettings& settings,
                                       analyser::TimbreTableCache& tables, const analyser::Progress& progress,
                                       std::vector<FrameRecord>& records,
                                       std::vector<speech::SpeechFrame>* speech = nullptr);

// The converter's settings record for the studio's (one channel, frames of 1/60 s).
ConversionSettings EngineSettings(const StudioSettings& settings);

// What a conversion gives the window: the text, and in note mode the notes it was written from.
struct Converted {
    ConversionError error;  // none when converted, else what stopped it
    std::string text;
    Notes notes;            // note mode only
};

// The frames converted in memory with the settings, the text exactly as voxtrope-cli writes for
// their frame file (with --notes in note mode). `workspace` is the frame-by-frame converter's
// working memory.
Converted ConvertFrames(const std::vector<FrameRecord>& records, const StudioSettings& settings, Workspace& workspace);

// The SCC speech text of the speech frames with the settings' bank, exactly as voxtrope-cli
// --speech [--bank] writes it.
Converted ConvertSpeech(const std::vector<speech::SpeechFrame>& frames, const StudioSettings& settings);

// The note-mode text of edited notes. A note moved off the pitch sung under it is written as if
// sung there: with detune, its frames' glides and vibrato go along with it. A note read back from
// a text (NotesOfScore) is written as the text said it, whatever the settings' volume and detune.
std::string WriteEditedText(const Notes& notes, const std::vector<FrameRecord>& records,
                            const StudioSettings& settings);

// The notes a note-mode text of the first channel was written from, each at its written pitch:
// a note and the notes tied to it are one. Each carries what the text says of it (its volume, its
// timbre registers, its fine pitch), so that WriteEditedText writes it again as it was. `tempo` is
// the text's.
Notes NotesOfScore(const playback::MmlScore& score, int tempo);

// The frames beside a note-mode text made as long as the text (at its `tempo`): cut where they
// run past its end, silent frames added where they stop short, so that the text written again
// ends where it ended and no edit reaches past the frames.
std::vector<FrameRecord> FramesOfText(const std::vector<FrameRecord>& records, const playback::MmlScore& score, int tempo);

// Whether a text is note mode's: it says its tempo, and defines no waveforms as speech mode's does.
inline bool IsNoteText(const playback::MmlScore& score) { return score.tempo != 0 && score.waves.empty(); }

}  // namespace voxtrope::studio
