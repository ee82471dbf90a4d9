/*
 * Carries a studio document from one stage to the next and part of the way back. A path's ending
 * decides whether it is analysed as a recording or taken as frames or text. AnalyseSection turns a
 * recording into frame records, which ConvertFrames makes into text, and on request into speech
 * frames for ConvertSpeech. WriteEditedText writes edited notes again over the same records, under
 * the same EngineSettings as the first conversion. In the other direction, NotesOfScore and
 * FramesOfText derive notes and a matching run of frames from a parsed score. Nothing is kept here
 * between calls: the caller owns the timbre tables, the workspace and the records.
 */
#include "studio_stages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <string_view>

#include "note_conversion.h"
#include "note_writer.h"
#include "speech_analysis.h"
#include "speech_text.h"
#include "speech_waves.h"
#include "timeline.h"

namespace voxtrope::studio {
namespace {

// Whether a name ends so, its letters in either case (`ending` in lower case).
bool EndsWithNoCase(const std::string& name, std::string_view ending) {
    // Without this the unsigned subtraction below would wrap for a name shorter than the ending.
    if (name.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i) {
        const char c = name[name.size() - ending.size() + i];
        // Folds only A-Z, so the result does not depend on the locale.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != ending[i]) return false;
    }
    return true;
}

}  // namespace

SourceKind SourceKindOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (EndsWithNoCase(name, ".bin")) return SourceKind::Frames;
    if (EndsWithNoCase(name, ".txt")) return SourceKind::Text;
    return SourceKind::Recording;
}


analyser::AnalysisError AnalyseSection(const std::string& audio, const StudioSettings& settings,
                                       analyser::TimbreTableCache& tables, const analyser::Progress& progress,
                                       std::vector<FrameRecord>& records, std::vector<speech::SpeechFrame>* speech) {
    try {
        analyser::Recording recording;
        analyser::Section section{settings.sectionFrom, settings.sectionTo};
        analyser::AnalysisError error = analyser::ReadRecording(audio, section, recording);
        // Only an open end is shortened and read again; a section whose end the user gave returns
        // its error instead.
        if (error.problem == analyser::AnalysisProblem::SectionTooLong && settings.sectionTo < 0) {
            // To the end means as far as a frame file reaches.
            section.to = settings.sectionFrom + kMaxFrames / 60.0;
            error = analyser::ReadRecording(audio, section, recording);
        }
        if (error) return error;
        analyser::AnalysisOptions options;
        options.pitch = {settings.lowestHz, settings.highestHz};
        options.fitTimbre = settings.fitTimbre;
        options.fixedWord = static_cast<uint16_t>(settings.fixedWord & 0x7fff);
        analyser::FrameTrack track;
        // The table is fetched only when timbres are fitted; a fixed timbre passes null and relies
        // on fixedWord.
        const analyser::TimbreTable* table = settings.fitTimbre ? &tables.get() : nullptr;
        if (analyser::AnalysisError failure = analyser::AnalyseRecording(recording, options, table, track, progress)) {
            return failure;
        }
        // Going through the frame file's encoding gives the records the same form as frames read
        // from a file. The outputs are first assigned here, so an analysis error returned above
        // leaves the caller's as they were.
        records = DecodeFrames(analyser::EncodeFrameFile(track));
        if (speech != nullptr) *speech = analyser::AnalyseSpeech(recording, track);
        return {};
    } catch (const std::bad_alloc&) {
        return analyser::AnalysisProblem::NoMemory;
    }
}

ConversionSettings EngineSettings(const StudioSettings& settings) {
    ConversionSettings engine;
    engine.tempo = settings.tempo;
    engine.measuredTempo = settings.tempo * 1000;
    engine.volumePercent = settings.volumePercent;
    engine.startCorrection = settings.startCorrection;
    engine.soundSource = settings.chip;
    engine.detune = settings.detune;
    engine.frameUnit = kFileFrameUnit;
    return engine;
}

Converted ConvertFrames(const std::vector<FrameRecord>& records, const StudioSettings& settings, Workspace& workspace) {
    Converted out;
    const ConversionSettings engine = EngineSettings(settings);
    RememberedSettings remembered;
    // The check runs before either conversion and both receive `remembered` after it; on an error
    // the text and notes stay empty.
    if ((out.error = CheckOptions(engine, remembered))) return out;
    if (settings.mode == ConversionMode::Notes) {
        out.error = ConvertNotesToText(records, engine, remembered, out.notes, out.text);
    } else {
        out.error = ConvertFramesToText(records, engine, remembered, workspace, out.text);
    }
    return out;
}

Converted ConvertSpeech(const std::vector<speech::SpeechFrame>& frames, const StudioSettings& settings) {
    Converted out;
    try {
        // The second speech channel counts only with bank 0; any other bank is built with one
        // channel whatever the setting says.
        out.text = WriteSpeechText(BuildSpeech(frames, settings.bank, settings.bank == 0 ? settings.speechChannels : 1));
    } catch (const std::bad_alloc&) {
        // Clears whatever was built, so that an error never comes with partial text.
        out = {};
        out.error = ConversionProblem::NoMemory;
    }
    return out;
}

namespace {

// The median pitch of the voiced frames in [first, end), or `fallback` when none is voiced.
double SungPitch(const std::vector<NoteFrame>& frames, int32_t first, int32_t end, double fallback) {
    std::vector<double> pitches;
    for (int32_t f = std::max(first, 0); f < end && f < static_cast<int32_t>(frames.size()); ++f) {
        if (frames[f].voiced) pitches.push_back(frames[f].pitch);
    }
    if (pitches.empty()) return fallback;
    // With an even count this is the upper of the two middle values: 57, 58, 60, 61 gives 60.
    const auto middle = pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2);
    std::nth_element(pitches.begin(), middle, pitches.end());
    return *middle;
}

}  // namespace

std::string WriteEditedText(const Notes& notes, const std::vector<FrameRecord>& records,
                            const StudioSettings& settings) {
    const ConversionSettings engine = EngineSettings(settings);
    if (!settings.detune) return WriteNoteText(notes, records, engine);
    // Detuned, a note's fine pitch follows its frames: a moved note takes its frames along.
    const std::vector<NoteFrame> frames = NoteFramesOf(records);
    std::vector<FrameRecord> moved = records;
    for (const SungNote& note : notes) {
        const int32_t end = note.first + note.frames;
        // The shift is in whole semitones: a note set to 59 over frames with median 57.2 gives
        // 1.8, rounded to 2, so a word of 1000 becomes 1122. The median is taken from the
        // untouched records, and a note without voiced frames falls back to its own pitch, hence
        // shift 0.
        const long shift = std::lround(note.pitch - SungPitch(frames, note.first, end, note.pitch));
        if (shift == 0) continue;
        const double ratio = std::exp2(static_cast<double>(shift) / 12);
        for (int32_t f = note.first; f < end && f < static_cast<int32_t>(moved.size()); ++f) {
            // A zero word must stay zero; the clamp below would raise it to 1.
            if (moved[f].frequencyWord == 0) continue;
            moved[f].frequencyWord = static_cast<uint16_t>(std::clamp(std::lround(moved[f].frequencyWord * ratio), 1L, 65535L));
        }
    }
    return WriteNoteText(notes, moved, engine);
}

Notes NotesOfScore(const playback::MmlScore& score, int tempo) {
    Notes notes;
    if (score.channels.empty()) return notes;
    for (const playback::MmlEvent& event : score.channels.front().events) {
        // Both ends are converted from absolute ticks, so rounding does not add up and an event
        // ends on the very frame where the next one starts.
        const auto first = static_cast<int32_t>(playback::PlayerTickOf(event.start, tempo));
        const auto end = static_cast<int32_t>(playback::PlayerTickOf(event.start + event.ticks, tempo));
        if (event.rest || end <= first) continue;
        // A tied event lengthens the note before it only if they touch: a note at frame 10 lasting
        // 6, tied to an event over 16-20, becomes 10 frames long, and the piece added for it
        // starts at offset 6.
        if (event.tied && !notes.empty() && notes.back().first + notes.back().frames == first) {
            SungNote& held = notes.back();
            if (event.detuned && !held.sound.pieces.empty()) held.sound.pieces.push_back({first - held.first, event.detune});
            held.frames = end - held.first;
            continue;
        }
        SungNote note(first, end - first, static_cast<double>(event.note));
        // What the text says of it, so that it is written again as it was.
        NoteSound& sound = note.sound;
        sound.written = true;
        sound.source = score.channels.front().chip;
        sound.name = event.note;
        sound.volume = event.volume;
        if (event.detuned) sound.pieces.push_back({0, event.detune});
        std::copy(std::begin(event.registers), std::end(event.registers), sound.registers);
        notes.push_back(std::move(note));
    }
    return notes;
}

std::vector<FrameRecord> FramesOfText(const std::vector<FrameRecord>& records, const playback::MmlScore& score, int tempo) {
    if (score.channels.empty() || tempo <= 0) return records;
    const auto length = static_cast<size_t>(
        std::clamp<int64_t>(playback::PlayerTickOf(score.channels.front().totalTicks, tempo), 0, kMaxFrames));
    std::vector<FrameRecord> fitted(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(std::min(length, records.size())));
    // Text longer than the records is padded with default records: 200 records under a text of 240
    // frames gain 40.
    fitted.resize(length);
    return fitted;
}

}  // namespace voxtrope::studio
