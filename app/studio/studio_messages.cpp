#include "studio_messages.h"

#include "error_texts.h"
#include "settings.h"

using voxtrope::FileError;
using voxtrope::analyser::AnalysisProblem;
using voxtrope::playback::PlaybackProblem;

voxtrope::texts::Language StudioMessages::language() {
    const bool japanese = tr("en", "the language of this catalogue, en or ja") == QLatin1String("ja");
    return japanese ? voxtrope::texts::Language::Japanese : voxtrope::texts::Language::English;
}

QString StudioMessages::noMemory() { return tr("Out of memory"); }

QString StudioMessages::text(FileError error) {
    switch (error) {
        case FileError::None: return {};
        case FileError::NotFound: return tr("File not found");
        case FileError::CannotOpen: return tr("The file cannot be opened");
        case FileError::TooLarge: return tr("The file is too large");
        case FileError::NoMemory: return noMemory();
        case FileError::ReadError: return tr("The file could not be read");
        case FileError::CannotCreate: return tr("The file could not be created");
        case FileError::CannotWrite: return tr("The file could not be written");
        case FileError::OutputIsInput: return tr("The output would replace the file it is made from");
    }
    return tr("The file cannot be opened");
}

QString StudioMessages::text(const voxtrope::analyser::AnalysisError& error) {
    switch (error.problem) {
        case AnalysisProblem::None: return {};
        case AnalysisProblem::File: return text(error.file);
        case AnalysisProblem::NotAudio: return tr("Not a recording in a format that can be read");
        case AnalysisProblem::EmptyRecording: return tr("The recording is empty");
        case AnalysisProblem::BadSamples: return tr("The recording holds samples that are not numbers (NaN or infinite)");
        case AnalysisProblem::RateOutOfRange: return tr("The sample rate must be 8000-192000 Hz");
        case AnalysisProblem::SectionOutside: return tr("The section lies outside the recording");
        case AnalysisProblem::SectionTooLong: return tr("The section is longer than 5 minutes (18000 frames): choose a shorter one on the strip");
        case AnalysisProblem::NoMemory: return noMemory();
        case AnalysisProblem::Cancelled: return tr("Cancelled");
    }
    return {};
}

QString StudioMessages::text(const voxtrope::playback::PlaybackError& error) {
    switch (error.problem) {
        case PlaybackProblem::None: return {};
        case PlaybackProblem::File: return text(error.file);
        case PlaybackProblem::NotMml: {
            // Where and what, in the language of the window's catalogue.
            return tr("Not a text in the converter's MML: %1")
                .arg(QString::fromStdString(voxtrope::texts::ErrorText(error.mml, language())));
        }
        case PlaybackProblem::ScoreTooLong: return tr("The song is too long (an hour at most)");
        case PlaybackProblem::NoMemory: return noMemory();
        case PlaybackProblem::VgmOneChannelPerChip:
            return tr("A VGM file holds one channel of each chip (%1 and %2 are both on one chip)")
                .arg(QChar::fromLatin1(error.letters[0]))
                .arg(QChar::fromLatin1(error.letters[1]));
        case PlaybackProblem::PictureTooLarge: return tr("The picture would be too large");
        case PlaybackProblem::PictureNotMade: return tr("The picture could not be made");
    }
    return {};
}

QString StudioMessages::text(voxtrope::speech::SpeechFileFault fault) {
    using voxtrope::speech::SpeechFileFault;
    switch (fault) {
        case SpeechFileFault::None: return {};
        case SpeechFileFault::NotSpeechFile: return tr("Not a speech file (.speech)");
        case SpeechFileFault::OtherVersion: return tr("A speech file (.speech) of a version this program does not read");
        case SpeechFileFault::OtherLayout: return tr("The speech file's (.speech) header is not right");
        case SpeechFileFault::FrameCount: return tr("A speech file (.speech) holds 1-18000 frames");
        case SpeechFileFault::LengthMismatch: return tr("The speech file's (.speech) length does not match its header");
        case SpeechFileFault::PitchOutside: return tr("The speech file (.speech) holds a pitch above 4000 Hz");
    }
    return tr("Not a speech file (.speech)");
}

QString StudioMessages::projectText(const voxtrope::studio::ProjectReading& reading, const QString& name) {
    using voxtrope::studio::ProjectFault;
    const QString key = QString::fromStdString(reading.what);
    QString why;
    switch (reading.fault) {
        case ProjectFault::None: return {};
        case ProjectFault::NotAProject: why = tr("it is not a Voxtrope project"); break;
        case ProjectFault::NewerVersion: why = tr("it was saved by a later Voxtrope, which this one cannot read"); break;
        case ProjectFault::UnknownLine: why = tr("line %1 says \"%2\", which this version does not know").arg(reading.line).arg(key); break;
        case ProjectFault::BadValue: why = tr("line %1 gives %2 a value it cannot take").arg(reading.line).arg(key); break;
        case ProjectFault::Repeated: why = tr("line %1 gives %2 a second time").arg(reading.line).arg(key); break;
        case ProjectFault::NoSource: why = tr("it names no recording or frame file (a \"source\" line)"); break;
        case ProjectFault::NotesOverlap:
            why = tr("the note on line %1 starts before the one above it ends, or past five minutes").arg(reading.line);
            break;
    }
    return tr("%1 was not opened: %2").arg(name, why);
}

QString StudioMessages::text(const voxtrope::SpeechError& error) {
    using voxtrope::SpeechProblem;
    switch (error.problem) {
        case SpeechProblem::None: return {};
        case SpeechProblem::FrameFile:
        case SpeechProblem::Save: return text(error.file);
        case SpeechProblem::SpeechFile:
            if (error.file == FileError::NotFound) {
                return tr("There is no speech file (.speech) beside the frame file: open the recording itself, or "
                          "make one with voxtrope-analyse --speech");
            }
            return tr("Speech file (.speech): %1").arg(text(error.file));
        case SpeechProblem::NotSpeechFile: return text(error.fault);
        case SpeechProblem::OtherFrames:
            return tr("The speech file (.speech) holds another number of frames than the frame file");
        case SpeechProblem::NoMemory: return noMemory();
    }
    return {};
}

QString StudioMessages::text(const voxtrope::ConversionError& error) {
    using voxtrope::ConversionProblem;
    switch (error.problem) {
        case ConversionProblem::None: return {};
        case ConversionProblem::TempoRange: return tr("The tempo must be 75-320");
        case ConversionProblem::MeasuredTempo: return tr("The measured tempo is not valid");
        case ConversionProblem::VolumeRange: return tr("The volume must be 20-200 %");
        case ConversionProblem::CorrectionRange: return tr("The start correction must be 0-191 (192 to a whole note)");
        case ConversionProblem::NotBinFile: return tr("Not a frame file (.bin)");
        case ConversionProblem::File: return text(error.file);
        case ConversionProblem::NoMemory: return noMemory();
        case ConversionProblem::NoData: return tr("There are no frames");
        case ConversionProblem::TooMuchData: return tr("There are too many frames");
        case ConversionProblem::WrongUnit: return tr("The frame unit differs (1/%1 s)").arg(voxtrope::kFileFrameUnit);
    }
    return {};
}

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

QString StudioMessages::audioFormatRefused() {
    return tr("Nothing can be played: the audio output does not take %1 Hz 16-bit sound");
}
