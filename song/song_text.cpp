/*
 * Turns a song's takes into one MML text at one tempo. Each sounding take first gets its own text,
 * read from a text file or converted from frames or a recording, and PlaceText then rewrites that
 * text for its place in the song: channel letters, tick lengths, octaves, volumes and wave
 * numbers. The results are gathered in four parts, headers, waves, bodies and totals, because the
 * joined text needs all the headers before the first body. The wave count runs on from take to
 * take so that no two takes share a wave number. Failures are returned as values, with the kind of
 * failure and its details.
 */
#include "song_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <string_view>
#include <utility>

#include "file_read.h"
#include "frame_file_job.h"
#include "frame_record.h"
#include "mml_dialect.h"
#include "mml_reader.h"
#include "score_file.h"
#include "speech_file.h"
#include "studio_stages.h"

namespace voxtrope::studio {
namespace {

// The longest text a take may be read from: far more than five minutes of the converter's text.
constexpr uint64_t kLongestTakeText = 64ull << 20;

// The digits at `at` in `line`, as a number; `at` moved past them.
int64_t Digits(std::string_view line, size_t& at) {
    // Without digits the result is 0 and `at` stays, or passes a lone minus sign.
    int64_t value = 0;
    bool negative = at < line.size() && line[at] == '-';
    if (negative) ++at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = value * 10 + (line[at] - '0');
        // Held at every digit, so the next multiplication by 10 cannot overflow however long the
        // number is.
        if (value > 1'000'000'000) value = 1'000'000'000;  // past any length the reader takes
        ++at;
    }
    return negative ? -value : value;
}

// How one take's text is rewritten. It holds views and a pointer, not copies, so the strings
// behind them must outlive it.
struct Placing {
    std::string_view letters;  // the take's text's letters, in order
    const std::string* to;     // the song's letters for them
    int64_t scale = 1;         // ticks of the song a tick of the take's text
    size_t firstWave = 0;
    int transpose = 0;
    int volumeScale = 100;

    // The letter at place n of `letters` becomes the letter at place n of `to`. A letter that is
    // not found, or has no partner there, stays as it is.
    char letterOf(char own) const {
        const size_t at = letters.find(own);
        return at == std::string_view::npos || at >= to->size() ? own : (*to)[at];
    }
};

// One body line's commands placed: lengths scaled, notes transposed, volumes scaled, waves
// renumbered, the tempo left to the song. False where a transposed note leaves the notes' range.
bool PlaceBody(std::string_view line, const Placing& p, int& octave, int& written, std::string& out) {
    // The line must not be empty. `octave` and `written` belong to the caller and carry on over
    // all the lines of one channel.
    out += p.letterOf(line[0]);
    out += ' ';
    // Only a length that is written out is scaled here: at scale 2, %24 becomes %48. A note
    // without one takes the default length, which PlaceText scales in the header.
    const auto length = [&](size_t& at) {
        if (at < line.size() && line[at] == '%') {
            ++at;
            out += "%" + std::to_string(Digits(line, at) * p.scale);
        }
    };
    for (size_t at = 1; at < line.size();) {
        const char c = line[at];
        if (c == ' ' || c == '\t') {
            ++at;
        } else if (c == 'T') {
            ++at;
            Digits(line, at);  // the song says its tempo once
        } else if (c == 'V') {
            ++at;
            const int64_t v = Digits(line, at);
            // Rounded to the nearest and held at 15: at 50, V7 gives (350 + 50) / 100 = 4, and at
            // 150, V15 gives 23 and so 15.
            const int64_t scaled = p.volumeScale == 100 ? v : std::min<int64_t>(15, (v * p.volumeScale + 50) / 100);
            out += "V" + std::to_string(scaled);
        } else if (c == 'O') {
            ++at;
            octave = static_cast<int>(Digits(line, at));
            // When transposing, the octave is only remembered, because the notes after it may land
            // in another one. The note branch writes the octaves that are needed.
            if (p.transpose == 0) out += "O" + std::to_string(octave);
        } else if (c == 'R') {
            ++at;
            out += 'R';
            length(at);
        } else if (c >= 'A' && c <= 'G') {
            int pitchClass = -1;
            size_t taken = 0;
            // Downwards, so that a sharp is tried before the natural just below it, whose name it
            // begins with. Upwards, the natural would match first and leave the sign behind.
            for (int k = 11; k >= 0; --k) {
                if (line.substr(at, mml::kNoteNames[k].size()) == mml::kNoteNames[k]) {
                    pitchClass = k;
                    taken = mml::kNoteNames[k].size();
                    break;
                }
            }
            at += taken == 0 ? 1 : taken;
            if (p.transpose != 0 && pitchClass >= 0) {
                // In octave 4, pitch class 11 moved up by 2 is 48 + 11 + 2 = 61, which is octave
                // 5, pitch class 1.
                const int note = 12 * octave + pitchClass + p.transpose;
                // Checked before the division and remainder below, which would give a wrong octave
                // and a negative index for a note below 0.
                if (note < 0 || note > mml::kHighestNote) return false;
                // An octave is written only where it differs from the last one written on this
                // channel, so a run of notes within one octave gets a single O.
                if (note / 12 != written) out += "O" + std::to_string(note / 12);
                written = note / 12;
                out += mml::kNoteNames[note % 12];
            } else {
                out += line.substr(at - taken, taken);
            }
            length(at);
        } else if (line.substr(at, mml::kWaveCommand.size()) == mml::kWaveCommand) {
            at += mml::kWaveCommand.size();
            // Moved by the same amount as the wave definitions in PlaceText, so that the command
            // still finds its own wave.
            out += std::string(mml::kWaveCommand) + std::to_string(static_cast<size_t>(Digits(line, at)) + p.firstWave);
        } else if (line.substr(at, 2) == "@\\") {
            at += 2;
            out += "@\\" + std::to_string(Digits(line, at));
        } else if (line.substr(at, mml::kNoiseCommand.size()) == mml::kNoiseCommand) {
            at += mml::kNoiseCommand.size();
            out += std::string(mml::kNoiseCommand) + std::to_string(Digits(line, at));
        } else if (c == 'y') {
            // y0,37: the register and its value as they are.
            const size_t start = at;
            // Passes "y0,", after which Digits passes the 37; its result is not needed, as the
            // command is copied whole.
            at += 3;
            Digits(line, at);
            out += line.substr(start, at - start);
        } else {
            out += c;  // "&"
            ++at;
        }
    }
    out += mml::kLineEnd;
    return true;
}

// Placed channels joined into one text: headers, waves, a blank line, the song's tempo once at the
// first channel's start, the bodies and the totals; no channel, no text.
std::string JoinedText(const PlacedText& all, int tempo) {
    // Without this, the first letter for the tempo line would be taken from an empty string.
    if (all.headers.empty()) return {};
    const std::string tempoLine = all.headers.substr(0, 1) + " T" + std::to_string(tempo) + std::string(mml::kLineEnd);
    return all.headers + all.waves + std::string(mml::kLineEnd) + tempoLine + all.bodies + all.totals;
}

}  // namespace

int SongTempo(const Song& song) {
    for (const Take& take : song.takes) {
        // Muted takes count here too, so muting or soloing does not change the tempo that the
        // other takes are placed at.
        if (take.project.settings.mode != ConversionMode::Speech) return take.project.settings.tempo;
    }
    return mml::kSpeechTempo;
}

bool TakeSounds(const Song& song, size_t take) {
    // A muted take's solo counts as well: if the only soloed take is also muted, no take sounds.
    const bool anySolo = std::any_of(song.takes.begin(), song.takes.end(), [](const Take& t) { return t.placement.solo; });
    const Placement& p = song.takes[take].placement;
    return !p.mute && (!anySolo || p.solo);
}

SongFailure TakeText(const Song& song, size_t index, const std::string& projectPath, analyser::TimbreTableCache& tables,
                     Workspace& workspace, std::string& text) {
    SongFailure failure;
    // The take, and the path below, are filled in before any work, so that every failure returned
    // from here names them.
    failure.take = index;
    const Take& take = song.takes[index];
    StudioSettings settings = take.project.settings;
    // Converted at the song's tempo, not the take's own, so that its ticks are already the song's.
    settings.tempo = SongTempo(song);
    const std::string path = SourceOfProject(take.project.source, projectPath);
    failure.path = path;
    const SourceKind kind = SourceKindOf(path);
    const bool speech = settings.mode == ConversionMode::Speech;
    try {
        if (kind == SourceKind::Text) {
            // A text is a take as it is.
            if (const FileError error = ReadFileBytes(path, kLongestTakeText, text); error != FileError::None) {
                failure.kind = SongFailure::Kind::Source;
                failure.file = error;
            }
            return failure;
        }
        std::vector<FrameRecord> frames;
        std::vector<speech::SpeechFrame> speechFrames;
        if (kind == SourceKind::Frames) {
            std::vector<uint8_t> bytes;
            if (const FileError error = playback::ReadFrameBytes(path, bytes); error != FileError::None) {
                failure.kind = SongFailure::Kind::Source;
                failure.file = error;
                return failure;
            }
            frames = DecodeFrames(bytes);
            // The speech frames must match the frame file, so its number of frames goes along to
            // the reader.
            if (speech) {
                // Beside the frame file, as voxtrope-analyse --speech put it.
                if (const SpeechError error = ReadSpeechFile(speech::SpeechFilePath(path), frames.size(), speechFrames)) {
                    failure.kind = SongFailure::Kind::Speech;
                    failure.speech = error;
                    return failure;
                }
            }
        } else {
            // The callback returns true each time, so the analysis is not stopped from here.
            if (const analyser::AnalysisError error = AnalyseSection(path, settings, tables, [](double) { return true; },
                                                                     frames, speech ? &speechFrames : nullptr)) {
                failure.kind = SongFailure::Kind::Analysis;
                failure.analysis = error;
                return failure;
            }
        }
        const Converted converted = speech ? ConvertSpeech(speechFrames, settings) : ConvertFrames(frames, settings, workspace);
        if (converted.error) {
            failure.kind = SongFailure::Kind::Conversion;
            failure.conversion = converted.error;
            return failure;
        }
        // The musician's edits over the take's conversion, as the studio writes them.
        const bool edited = settings.mode == ConversionMode::Notes && !take.project.notes.empty();
        // The conversion runs even when edited notes replace its text, so its errors are still
        // reported. Edits count only in note mode; without any notes, the converted text stands.
        text = edited ? WriteEditedText(take.project.notes, frames, settings) : converted.text;
    } catch (const std::bad_alloc&) {
        failure.kind = SongFailure::Kind::NoMemory;
    }
    return failure;
}

// Appends to `placed`, which can be left half filled on failure, so the caller should use it only
// on success. The take's placement must already have its channels: both callers fill them in when
// they are empty.
SongFailure PlaceText(const std::string& text, const Take& take, int songTempo, size_t firstWave, PlacedText& placed) {
    SongFailure failure;
    playback::MmlScore score;
    // Read first, and not only for the score: the line by line rewriting below does few checks of
    // its own and relies on the reader having accepted the text.
    if (const playback::MmlError error = playback::ReadMml(text, score, playback::LongestScoreTicks(mml::kLowestTempo))) {
        failure.kind = SongFailure::Kind::NotMml;
        failure.mml = error;
        return failure;
    }
    // Speech texts count one tick a frame at T75: at 150 a frame is two ticks of the song.
    int64_t scale = 1;
    if (!score.waves.empty() || take.project.settings.mode == ConversionMode::Speech) {
        // The scale must be a whole number: tempo 150 gives 2 and 225 gives 3, but 120 leaves a
        // remainder of 45 and is refused.
        if (songTempo % mml::kSpeechTempo != 0) {
            failure.kind = SongFailure::Kind::SpeechTempo;
            return failure;
        }
        scale = songTempo / mml::kSpeechTempo;
    }
    std::string own;
    for (const playback::MmlChannel& channel : score.channels) own += channel.letter;
    // A take's channels are placed by what each is, not by where it stands: a speech text without
    // consonants has no PSG channel, one without upper harmonics no second SCC one.
    const std::string roles = OwnChannels(take.project.settings);
    // If the roles are abc, placed on 156, a text with only a and c goes to 1 and 6; by order
    // alone, c would land on 5. A text with a letter outside the roles is placed by order instead.
    const bool byRole = std::all_of(own.begin(), own.end(), [&roles](char c) { return roles.find(c) != std::string::npos; });
    const Placing p{byRole ? std::string_view(roles) : std::string_view(own), &take.placement.channels, scale, firstWave,
                    take.placement.transpose, take.placement.volumeScale};
    // The offset in ticks of the song's tempo, to the nearest: a frame is tempo/75 ticks.
    const int64_t offset = (static_cast<int64_t>(take.placement.offset) * songTempo * 2 + mml::kSpeechTempo) /
                           (2 * mml::kSpeechTempo);

    // The lines are views into `text`, so splitting copies nothing.
    const std::string_view all(text);
    std::vector<std::string_view> lines;
    for (size_t from = 0; from < all.size();) {
        size_t end = all.find('\n', from);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(from, end - from);
        // Lines may end in CR LF. A CR left here would keep the blank line after the headers from
        // being seen as empty.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        from = end + 1;
    }
    // A UTF-8 byte order mark would otherwise be taken for the first line's channel letter.
    if (!lines.empty() && lines[0].substr(0, 3) == "\xEF\xBB\xBF") lines[0].remove_prefix(3);
    size_t at = 0;
    // The part before the first blank line holds the channel headers and the waves; the bodies
    // come after it.
    for (; at < lines.size() && !lines[at].empty(); ++at) {
        const std::string_view line = lines[at];
        if (line.substr(0, mml::kWaveCommand.size()) == mml::kWaveCommand) {
            size_t digits = mml::kWaveCommand.size();
            const int64_t n = Digits(line, digits);
            // Only the number changes; the wave's data after it is copied as it is.
            placed.waves += std::string(mml::kWaveCommand) + std::to_string(static_cast<size_t>(n) + firstWave) +
                            std::string(line.substr(digits)) + std::string(mml::kLineEnd);
            ++placed.waveCount;
            continue;
        }
        // "4 @00L%1": the letter placed, the default length scaled.
        const size_t percent = line.rfind('%');
        // In "4 @00L%1" the % is at 6, so the digits start at 7, and substr(1, 6) below takes "
        // @00L%" with its sign. At scale 2 the line ends in %2.
        size_t digits = percent + 1;
        const int64_t length = Digits(line, digits);
        // The letters are gathered in header order; they become the take's entry in takeLetters,
        // which matches parts to channels.
        placed.letters += p.letterOf(line[0]);
        placed.headers += p.letterOf(line[0]) + std::string(line.substr(1, percent)) + std::to_string(length * scale) +
                          std::string(mml::kLineEnd);
    }
    for (char letter : own) {
        // The delay is a rest on each channel, written ahead of the take's own bodies, so that its
        // channels stay together.
        if (offset > 0) placed.bodies += p.letterOf(letter) + std::string(" R%") + std::to_string(offset) + std::string(mml::kLineEnd);
    }
    // No octave is written yet: -1 differs from every real one, so the first transposed note on
    // each channel writes its O.
    std::vector<int> octave(own.size(), -1), written(own.size(), -1);
    // The first step skips the blank line itself.
    for (++at; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        // The old totals are not copied, as scaling and offset change them; they are made anew
        // below.
        if (line.substr(0, mml::kTotalLine.size()) == mml::kTotalLine) break;
        if (line.empty()) continue;
        // The place of the line's letter among the text's channels, so several lines of one
        // channel share its octave state.
        const size_t channel = own.find(line[0]);
        if (!PlaceBody(line, p, octave[channel], written[channel], placed.bodies)) {
            failure.kind = SongFailure::Kind::NoteRange;
            return failure;
        }
    }
    for (const playback::MmlChannel& channel : score.channels) {
        // A channel of 400 ticks at scale 2 with an offset of 5 ticks totals 805, which must match
        // the bodies' lengths with the rest in front.
        placed.totals += std::string(mml::kTotalLine) + "%" + std::to_string(channel.totalTicks * scale + offset) +
                         std::string(mml::kLineEnd);
    }
    return failure;
}

SongFailure PlacedTakeText(const std::string& text, const Take& take, int songTempo, std::string& placed) {
    try {
        // A copy, since the channels may have to be filled in and the caller's take must stay as
        // it is.
        Take own = take;
        if (own.placement.channels.empty()) own.placement.channels = OwnChannels(own.project.settings);
        PlacedText parts;
        // Waves start from 0, as the take stands alone in this text.
        if (SongFailure failure = PlaceText(text, own, songTempo, 0, parts)) return failure;
        // Set only here, so a take that cannot be placed leaves the caller's string unchanged.
        placed = JoinedText(parts, songTempo);
    } catch (const std::bad_alloc&) {
        SongFailure failure;
        failure.kind = SongFailure::Kind::NoMemory;
        return failure;
    }
    return {};
}

SongFailure SongText(const Song& song, const std::string& projectPath, analyser::TimbreTableCache& tables,
                     Workspace& workspace, std::string& text) {
    std::vector<std::string> letters;
    // For callers that do not need to know which letters each take was given.
    return SongText(song, projectPath, tables, workspace, text, letters);
}

SongFailure SongText(const Song& song, const std::string& projectPath, analyser::TimbreTableCache& tables,
                     Workspace& workspace, std::string& text, std::vector<std::string>& takeLetters) {
    std::vector<std::string> own(song.takes.size());
    try {
        for (size_t i = 0; i < song.takes.size(); ++i) {
            // A silent take is neither read nor converted, so a missing source file does not fail
            // the song while its take is muted.
            if (!TakeSounds(song, i)) continue;
            if (SongFailure failure = TakeText(song, i, projectPath, tables, workspace, own[i])) return failure;
        }
    } catch (const std::bad_alloc&) {
        SongFailure failure;
        failure.kind = SongFailure::Kind::NoMemory;
        return failure;
    }
    // The texts are placed apart from being made, so a caller that already holds them can start
    // from SongTextOf.
    return SongTextOf(song, own, projectPath, text, takeLetters);
}

SongFailure SongTextOf(const Song& song, const std::vector<std::string>& ownTexts, const std::string& projectPath,
                       std::string& text) {
    std::vector<std::string> letters;
    return SongTextOf(song, ownTexts, projectPath, text, letters);
}

SongFailure SongTextOf(const Song& song, const std::vector<std::string>& ownTexts, const std::string& projectPath,
                       std::string& text, std::vector<std::string>& takeLetters) {
    // Taken once from the whole song, so that all the takes are placed at the same tempo.
    const int tempo = SongTempo(song);
    PlacedText all;
    try {
        std::vector<std::string> letters(song.takes.size());
        for (size_t i = 0; i < song.takes.size() && i < ownTexts.size(); ++i) {
            // The entry in `letters` stays empty for a silent take, and SongParts skips a take by
            // that.
            if (!TakeSounds(song, i)) continue;
            Take take = song.takes[i];
            if (take.placement.channels.empty()) take.placement.channels = OwnChannels(take.project.settings);
            PlacedText placed;
            // After a take with 3 waves, the next take's wave 0 is written as 3.
            if (SongFailure failure = PlaceText(ownTexts[i], take, tempo, all.waveCount, placed)) {
                // PlaceText knows neither the take's index nor the project's path, so both are
                // added here.
                failure.take = i;
                failure.path = SourceOfProject(take.project.source, projectPath);
                return failure;
            }
            all.headers += placed.headers;
            all.waves += placed.waves;
            all.bodies += placed.bodies;
            all.totals += placed.totals;
            all.waveCount += placed.waveCount;
            letters[i] = placed.letters;
        }
        // Both outputs are set after the loop, so a take that fails leaves them as they were.
        takeLetters = std::move(letters);
        text = JoinedText(all, tempo);
    } catch (const std::bad_alloc&) {
        SongFailure failure;
        failure.kind = SongFailure::Kind::NoMemory;
        return failure;
    }
    return {};
}

}  // namespace voxtrope::studio
