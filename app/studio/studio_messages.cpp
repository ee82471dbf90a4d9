/*
 * Words the studio's error values in the language of the window's catalogue. Most errors index a
 * table of English source strings through Entry, which checks the bounds, and the text overloads
 * translate the words and fill in their arguments. An error that wraps another, such as a file's
 * failure, is passed to the overload for the inner value. Each table must follow its enum's order:
 * the static_asserts compare lengths only and do not notice two entries swapped. Translation
 * happens at the call, so a catalogue must be installed before a text is asked for.
 */
#include "studio_messages.h"

#include <iterator>

#include "error_texts.h"
#include "settings.h"

using voxtrope::FileError;
using voxtrope::analyser::AnalysisProblem;
using voxtrope::playback::PlaybackProblem;

namespace {

// Each error value type's words, one entry an enumerator in its order: the English source of the
// catalogues' entry ("" for None). A value whose words are another value's (a file's failure,
// a refused speech file) has nullptr. A value's arguments are filled in where it is worded.

constexpr char kNoMemory[] = QT_TRANSLATE_NOOP("StudioMessages", "Out of memory");

// QT_TRANSLATE_NOOP only marks a string for the catalogues and leaves it in English, which is what
// lets the tables be constexpr; text() does the translating.
constexpr const char* kFileWords[] = {
    "",  // None
    QT_TRANSLATE_NOOP("StudioMessages", "File not found"),  // NotFound
    QT_TRANSLATE_NOOP("StudioMessages", "The file cannot be opened"),  // CannotOpen
    QT_TRANSLATE_NOOP("StudioMessages", "The file is too large"),  // TooLarge
    kNoMemory,  // NoMemory
    QT_TRANSLATE_NOOP("StudioMessages", "The file could not be read"),  // ReadError
    QT_TRANSLATE_NOOP("StudioMessages", "The file could not be created"),  // CannotCreate
    QT_TRANSLATE_NOOP("StudioMessages", "The file could not be written"),  // CannotWrite
    QT_TRANSLATE_NOOP("StudioMessages", "The output would replace the file it is made from"),  // OutputIsInput
};
// An enumerator added at the end, with kLastFileError moved to it, stops the build until it has
// words here: the nine entries fit a last value of 8.
static_assert(std::size(kFileWords) == static_cast<size_t>(voxtrope::kLastFileError) + 1);

// File is the one entry without words, as text() answers it from error.file before it looks here.
// The limit of 18000 frames in 5 minutes, or 300 seconds, is 60 frames a second.
constexpr const char* kAnalysisWords[] = {
    "",  // None
    nullptr,  // File
    QT_TRANSLATE_NOOP("StudioMessages", "Not a recording in a format that can be read"),  // NotAudio
    QT_TRANSLATE_NOOP("StudioMessages", "The recording is empty"),  // EmptyRecording
    // BadSamples
    QT_TRANSLATE_NOOP("StudioMessages", "The recording holds samples that are not numbers (NaN or infinite)"),
    QT_TRANSLATE_NOOP("StudioMessages", "The sample rate must be 8000-192000 Hz"),  // RateOutOfRange
    QT_TRANSLATE_NOOP("StudioMessages", "The section lies outside the recording"),  // SectionOutside
    // SectionTooLong
    QT_TRANSLATE_NOOP("StudioMessages", "The section is longer than 5 minutes (18000 frames): choose a shorter one on the strip"),
    kNoMemory,  // NoMemory
    QT_TRANSLATE_NOOP("StudioMessages", "Cancelled"),  // Cancelled
};
static_assert(std::size(kAnalysisWords) == static_cast<size_t>(voxtrope::analyser::kLastAnalysisProblem) + 1);

// The markers have to agree with what text(PlaybackError) fills in: one argument for NotMml, two
// letters for each of the VGM entries and none for the others. A translation has to keep the same
// markers.
constexpr const char* kPlaybackWords[] = {
    "",  // None
    nullptr,  // File
    QT_TRANSLATE_NOOP("StudioMessages", "Not a text in the converter's MML: %1"),  // NotMml: the reader's detail
    QT_TRANSLATE_NOOP("StudioMessages", "The song is too long (an hour at most)"),  // ScoreTooLong
    kNoMemory,  // NoMemory
    // VgmOneChannelPerChip
    QT_TRANSLATE_NOOP("StudioMessages", "A VGM file holds one channel of each chip (%1 and %2 are both on one chip)"),
    QT_TRANSLATE_NOOP("StudioMessages", "The picture would be too large"),  // PictureTooLarge
    QT_TRANSLATE_NOOP("StudioMessages", "The picture could not be made"),  // PictureNotMade
    // VgmUserInstrument
    QT_TRANSLATE_NOOP("StudioMessages", "A VGM file's YM2413 has one user instrument (%1 and %2 play other timbres)"),
};
static_assert(std::size(kPlaybackWords) == static_cast<size_t>(voxtrope::playback::kLastPlaybackProblem) + 1);

// None of these takes an argument. The NotSpeechFile entry also serves for a value past the
// table's end.
constexpr const char* kSpeechFileWords[] = {
    "",  // None
    QT_TRANSLATE_NOOP("StudioMessages", "Not a speech file (.speech)"),  // NotSpeechFile
    // OtherVersion
    QT_TRANSLATE_NOOP("StudioMessages", "A speech file (.speech) of a version this program does not read"),
    QT_TRANSLATE_NOOP("StudioMessages", "The speech file's (.speech) header is not right"),  // OtherLayout
    QT_TRANSLATE_NOOP("StudioMessages", "A speech file (.speech) holds 1-18000 frames"),  // FrameCount
    // LengthMismatch
    QT_TRANSLATE_NOOP("StudioMessages", "The speech file's (.speech) length does not match its header"),
    QT_TRANSLATE_NOOP("StudioMessages", "The speech file (.speech) holds a pitch above 4000 Hz"),  // PitchOutside
};
static_assert(std::size(kSpeechFileWords) == static_cast<size_t>(voxtrope::speech::kLastSpeechFileFault) + 1);

// The nullptr entries are the problems that text(SpeechError) hands on: FrameFile and Save to the
// file's words, NotSpeechFile to the fault's. SpeechFile has words of its own because it puts the
// file's failure after them.
constexpr const char* kSpeechWords[] = {
    "",  // None
    nullptr,  // FrameFile
    QT_TRANSLATE_NOOP("StudioMessages", "Speech file (.speech): %1"),  // SpeechFile: the file's failure
    nullptr,  // NotSpeechFile
    // OtherFrames
    QT_TRANSLATE_NOOP("StudioMessages", "The speech file (.speech) holds another number of frames than the frame file"),
    nullptr,  // Save
    kNoMemory,  // NoMemory
};
static_assert(std::size(kSpeechWords) == static_cast<size_t>(voxtrope::kLastSpeechProblem) + 1);
// A speech file that is not there, said with the way to make one.
constexpr char kNoSpeechFileBeside[] = QT_TRANSLATE_NOOP("StudioMessages", 
    "There is no speech file (.speech) beside the frame file: open the recording itself, or make one with "
    "voxtrope-analyse --speech");

// Only WrongUnit takes an argument. The percent sign in the volume's words is plain text, as no
// digit follows it and that entry is not passed through arg.
constexpr const char* kConversionWords[] = {
    "",  // None
    QT_TRANSLATE_NOOP("StudioMessages", "The tempo must be 75-320"),  // TempoRange
    QT_TRANSLATE_NOOP("StudioMessages", "The measured tempo is not valid"),  // MeasuredTempo
    QT_TRANSLATE_NOOP("StudioMessages", "The volume must be 20-200 %"),  // VolumeRange
    // CorrectionRange
    QT_TRANSLATE_NOOP("StudioMessages", "The start correction must be 0-191 (192 to a whole note)"),
    QT_TRANSLATE_NOOP("StudioMessages", "Not a frame file (.bin)"),  // NotBinFile
    nullptr,  // File
    kNoMemory,  // NoMemory
    QT_TRANSLATE_NOOP("StudioMessages", "There are no frames"),  // NoData
    QT_TRANSLATE_NOOP("StudioMessages", "There are too many frames"),  // TooMuchData
    QT_TRANSLATE_NOOP("StudioMessages", "The frame unit differs (1/%1 s)"),  // WrongUnit: the frame file's unit
};
static_assert(std::size(kConversionWords) == static_cast<size_t>(voxtrope::kLastConversionProblem) + 1);

// Why a project was not opened; %1 the line, %2 its key.
constexpr const char* kProjectWords[] = {
    "",  // None
    QT_TRANSLATE_NOOP("StudioMessages", "it is not a Voxtrope project"),  // NotAProject
    // NewerVersion
    QT_TRANSLATE_NOOP("StudioMessages", "it was saved by a later Voxtrope, which this one cannot read"),
    QT_TRANSLATE_NOOP("StudioMessages", "line %1 says \"%2\", which this version does not know"),  // UnknownLine
    QT_TRANSLATE_NOOP("StudioMessages", "line %1 gives %2 a value it cannot take"),  // BadValue
    QT_TRANSLATE_NOOP("StudioMessages", "line %1 gives %2 a second time"),  // Repeated
    QT_TRANSLATE_NOOP("StudioMessages", "it names no recording or frame file (a \"source\" line)"),  // NoSource
    // NotesOverlap
    QT_TRANSLATE_NOOP("StudioMessages", "the note on line %1 starts before the one above it ends, or past five minutes"),
    // SeveralTakes
    QT_TRANSLATE_NOOP("StudioMessages", "it is a song of several takes, where one take is read"),
    // OverChipLimit
    QT_TRANSLATE_NOOP("StudioMessages", "line %1 asks for channel %2, which its chip does not have"),
    // OtherChip
    QT_TRANSLATE_NOOP("StudioMessages", "the take %2 (line %1) is placed on a channel of another chip"),
    // SpeechChannels
    QT_TRANSLATE_NOOP("StudioMessages", "the speech take %2 (line %1) needs its SCC channels and then a PSG channel for its noise"),
    // ChannelTaken
    QT_TRANSLATE_NOOP("StudioMessages", "line %1 places a second take on channel %2"),
    // UserInstrument
    QT_TRANSLATE_NOOP("StudioMessages", "the FM take %2 (line %1) needs the YM2413's one user instrument, which an FM take above holds with another timbre"),
    // SharedWaveform
    QT_TRANSLATE_NOOP("StudioMessages", "the take %2 (line %1) plays on the SCC's channel 4 or 5, which share one waveform memory, beside a speech take"),
};
// kSongChangeWords further down is indexed by the same enum, so a new fault needs an entry in both
// tables.
static_assert(std::size(kProjectWords) == static_cast<size_t>(voxtrope::studio::kLastProjectFault) + 1);

// The entry of `value` in its table; nullptr past its end (a value from a damaged record).
template <typename Value, size_t N>
const char* Entry(const char* const (&table)[N], Value value) {
    // The cast to an unsigned type lets one comparison catch negative values as well, since they
    // become very large. N is taken from the table passed in, so each table is checked against its
    // own length.
    const auto index = static_cast<size_t>(value);
    return index < N ? table[index] : nullptr;
}

}  // namespace

// The catalogue itself says which language it is: the source string "en" is translated as "ja" in
// the Japanese one. With no catalogue installed tr() returns the source, so the answer is English.
// Asking the catalogue and not the system keeps texts worded elsewhere, and the manual, in the
// same language as the window.
voxtrope::texts::Language StudioMessages::language() {
    const bool japanese = tr("en", "the language of this catalogue, en or ja") == QLatin1String("ja");
    return japanese ? voxtrope::texts::Language::Japanese : voxtrope::texts::Language::English;
}

// The same source string as in the tables, so one catalogue entry covers them all.
QString StudioMessages::noMemory() { return tr(kNoMemory); }

QString StudioMessages::text(FileError error) {
    const char* words = Entry(kFileWords, error);
    // A value past the table is worded as CannotOpen, so that a file's failure is not reported
    // with nothing; the analysis, playback and conversion overloads return an empty string for
    // such a value.
    return tr(words != nullptr ? words : kFileWords[static_cast<size_t>(FileError::CannotOpen)]);
}

QString StudioMessages::text(const voxtrope::analyser::AnalysisError& error) {
    // Must come before the lookup: the table holds nullptr for File, and the file's reason would
    // be lost in an empty text.
    if (error.problem == AnalysisProblem::File) return text(error.file);
    const char* words = Entry(kAnalysisWords, error.problem);
    return words != nullptr ? tr(words) : QString();
}

QString StudioMessages::text(const voxtrope::playback::PlaybackError& error) {
    if (error.problem == PlaybackProblem::File) return text(error.file);
    const char* words = Entry(kPlaybackWords, error.problem);
    // Returns before the cases below, which hand `words` to tr() without another test.
    if (words == nullptr) return {};
    if (error.problem == PlaybackProblem::NotMml) {
        // Where and what, in the language of the window's catalogue.
        return tr(words).arg(QString::fromStdString(voxtrope::texts::ErrorText(error.mml, language())));
    }
    if (error.problem == PlaybackProblem::VgmOneChannelPerChip || error.problem == PlaybackProblem::VgmUserInstrument) {
        // Each arg() fills the lowest marker still open, so the calls must go in the letters'
        // order: with 'A' and 'D' the text reads "A and D".
        return tr(words).arg(QChar::fromLatin1(error.letters[0])).arg(QChar::fromLatin1(error.letters[1]));
    }
    return tr(words);
}

QString StudioMessages::text(voxtrope::speech::SpeechFileFault fault) {
    const char* words = Entry(kSpeechFileWords, fault);
    using voxtrope::speech::SpeechFileFault;
    // Falls back like the file's overload, here to the words for a file that is no speech file.
    return tr(words != nullptr ? words : kSpeechFileWords[static_cast<size_t>(SpeechFileFault::NotSpeechFile)]);
}

// Builds the message in two steps: the reason with its line and key filled in, then the sentence
// that names the project around it.
QString StudioMessages::projectText(const voxtrope::studio::ProjectReading& reading, const QString& name) {
    using voxtrope::studio::ProjectFault;
    const char* words = Entry(kProjectWords, reading.fault);
    // Empty when there is nothing to report or the value has no entry.
    if (reading.fault == ProjectFault::None || words == nullptr) return {};
    QString why = tr(words);
    // Each case fills just the markers its words have: line and key, line alone, or none by
    // default. A fault whose words gain a marker needs a case here, or the marker itself is shown.
    switch (reading.fault) {
        case ProjectFault::UnknownLine:
        case ProjectFault::BadValue:
        case ProjectFault::Repeated: why = why.arg(reading.line).arg(QString::fromStdString(reading.what)); break;
        case ProjectFault::NotesOverlap: why = why.arg(reading.line); break;
        case ProjectFault::OverChipLimit:
        case ProjectFault::OtherChip:
        case ProjectFault::SpeechChannels:
        case ProjectFault::ChannelTaken:
        case ProjectFault::UserInstrument:
        // Several of these words have %2 before %1, as in "the take %2 (line %1)", but arg() goes
        // by number and not by place, so line first and name second suits them all. The name goes
        // in last, so a marker within it is not filled by the line.
        case ProjectFault::SharedWaveform: why = why.arg(reading.line).arg(QString::fromStdString(reading.what)); break;
        default: break;
    }
    // The two-argument arg() fills both markers in one pass. With two chained calls a project
    // named "a%2" would have the reason put into its name.
    return tr("%1 was not opened: %2").arg(name, why);
}

// A change of the song's takes that would break a chip's limit, by the take it concerns.
constexpr const char* kSongChangeWords[] = {
    "",  // None
    "", "", "", "", "", "", "", "",  // faults of a file read, never of a change
    QT_TRANSLATE_NOOP("StudioMessages", "a channel past its chip's channels"),  // OverChipLimit
    QT_TRANSLATE_NOOP("StudioMessages", "the take %1 would play on a channel of another chip"),  // OtherChip
    // SpeechChannels
    QT_TRANSLATE_NOOP("StudioMessages", "the speech take %1 needs its SCC channels and then a PSG channel for its noise"),
    QT_TRANSLATE_NOOP("StudioMessages", "channel %1 plays another take already"),  // ChannelTaken
    // UserInstrument
    QT_TRANSLATE_NOOP("StudioMessages", "the FM take %1 needs the YM2413's one user instrument, which another FM take holds with another timbre (give both one fixed timbre)"),
    // SharedWaveform
    QT_TRANSLATE_NOOP("StudioMessages", "the take %1 would play on the SCC's channel 4 or 5, which share one waveform memory, beside a speech take"),
};
// One entry for None, eight for the faults only a file can have and six with words make fifteen,
// the length of kProjectWords; the eight keep OverChipLimit at index 9.
static_assert(std::size(kSongChangeWords) == static_cast<size_t>(voxtrope::studio::kLastProjectFault) + 1);

QString StudioMessages::songChangeText(const voxtrope::studio::ProjectReading& reading) {
    const char* words = Entry(kSongChangeWords, reading.fault);
    // An entry without characters counts as no message too, so the sentence below does not end at
    // its colon.
    if (reading.fault == voxtrope::studio::ProjectFault::None || words == nullptr || *words == 0) return {};
    // A change has no line number, so here the take or channel is %1, where kProjectWords has it
    // as %2.
    return tr("The song was left as it was: %1").arg(tr(words).arg(QString::fromStdString(reading.what)));
}

// Words the failure by its kind, with the overload for the error it wraps, then names the take.
// `song` has to be the one the failure came from, because the take is found in it by index.
QString StudioMessages::text(const voxtrope::studio::SongFailure& failure, const voxtrope::studio::Song& song) {
    using Kind = voxtrope::studio::SongFailure::Kind;
    QString why;
    switch (failure.kind) {
        case Kind::None: return {};
        case Kind::Source: why = text(failure.file); break;
        case Kind::Analysis: why = text(failure.analysis); break;
        case Kind::Speech: why = text(failure.speech); break;
        case Kind::Conversion: why = text(failure.conversion); break;
        case Kind::NotMml: {
            // Wrapped in a PlaybackError so that the reader's detail gets the same sentence as it
            // does when a single text is refused.
            voxtrope::playback::PlaybackError error(voxtrope::playback::PlaybackProblem::NotMml);
            error.mml = failure.mml;
            why = text(error);
            break;
        }
        case Kind::NoteRange: why = tr("transposed so, a note would leave O0C-O8B"); break;
        case Kind::SpeechTempo:
            why = tr("a speech take plays only at a song tempo that is a multiple of 75 (75, 150, 225 or 300): "
                     "give a sung take such a tempo");
            break;
        case Kind::NoMemory: why = noMemory(); break;
    }
    // An index past the song's takes is shown as a number counted from 1: in a song of two takes,
    // index 2 reads "3".
    const QString name = failure.take < song.takes.size() ? QString::fromStdString(song.takes[failure.take].name)
                                                          : QString::number(failure.take + 1);
    return tr("The take %1 is not heard: %2").arg(name, why);
}

QString StudioMessages::text(const voxtrope::SpeechError& error) {
    using voxtrope::SpeechProblem;
    // The problems that carry an inner error are answered here; None, OtherFrames, NoMemory and
    // values past the table go on to the plain lookup.
    switch (error.problem) {
        case SpeechProblem::FrameFile:
        case SpeechProblem::Save: return text(error.file);
        case SpeechProblem::NotSpeechFile: return text(error.fault);
        case SpeechProblem::SpeechFile:
            // A missing file is the one case told with advice. Other failures follow the table's
            // words, as in "Speech file (.speech): The file is too large".
            if (error.file == FileError::NotFound) return tr(kNoSpeechFileBeside);
            return tr(Entry(kSpeechWords, error.problem)).arg(text(error.file));
        default: break;
    }
    const char* words = Entry(kSpeechWords, error.problem);
    return words != nullptr ? tr(words) : QString();
}

QString StudioMessages::text(const voxtrope::ConversionError& error) {
    using voxtrope::ConversionProblem;
    if (error.problem == ConversionProblem::File) return text(error.file);
    const char* words = Entry(kConversionWords, error.problem);
    if (words == nullptr) return {};
    // The number shown is the constant kFileFrameUnit, not a value carried by the error.
    if (error.problem == ConversionProblem::WrongUnit) return tr(words).arg(voxtrope::kFileFrameUnit);
    return tr(words);
}

// The words are given by position, so their order must stay that of ValuesWords' fields. The
// markers are left open for the roll to fill, and the leading spaces keep the parts apart when
// they are joined.
PianoRollView::ValuesWords StudioMessages::valuesWords() {
    return {tr("%1 s  bar %2"),
            tr("  rest"),
            tr("  note "),
            tr("  voice %1 %2%3 cents (%4 Hz)"),
            tr("  no voice"),
            tr("  amplitude %1%"),
            tr("%1s", "a label of the time axis: seconds")};
}

QString StudioMessages::noAudioOutput() { return tr("Nothing can be played: no audio output was found"); }

// Returned with %1 still open: the caller must fill in the sample rate with arg() before showing
// it.
QString StudioMessages::audioFormatRefused() {
    return tr("Nothing can be played: the audio output does not take %1 Hz 16-bit sound");
}

// Routes a failed run by its kind, and reads only the member that belongs to that kind. Unlike a
// song's failure it names no take, so the inner text is returned as it is.
QString StudioMessages::text(const voxtrope::studio::RunFailure& failure) {
    using Kind = voxtrope::studio::RunFailure::Kind;
    switch (failure.kind) {
        case Kind::None: return {};
        case Kind::File: return text(failure.file);
        case Kind::Analysis: return text(failure.analysis);
        case Kind::Speech: return text(failure.speech);
        case Kind::Conversion: return text(failure.conversion);
        case Kind::NoMemory: return noMemory();
    }
    // Reached only by a kind outside the enumerators.
    return {};
}
