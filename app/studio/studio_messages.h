// The studio's words for the error values the stages and the conversion hand up, and for the
// roll's readout, in the window's language (through Qt's translations). The converter dialog,
// its preview and the command line keep theirs (texts/, core/messages.h, window_texts.h).
#pragma once

#include <QCoreApplication>
#include <QString>

#include "analysis_error.h"
#include "conversion_error.h"
#include "file_error.h"
#include "language.h"
#include "playback_error.h"
#include "roll_view.h"
#include "speech_conversion.h"
#include "song_text.h"
#include "studio_document.h"
#include "studio_project.h"

class StudioMessages {
    Q_DECLARE_TR_FUNCTIONS(StudioMessages)

public:
    // The language of the catalogue installed, as its own entry names it (English without one).
    static voxtrope::texts::Language language();

    static QString text(voxtrope::FileError error);
    static QString text(const voxtrope::analyser::AnalysisError& error);
    static QString text(const voxtrope::playback::PlaybackError& error);
    static QString text(voxtrope::speech::SpeechFileFault fault);
    static QString text(const voxtrope::SpeechError& error);
    static QString text(const voxtrope::ConversionError& error);
    // Why a run of the studio stopped, as the value its stage handed up.
    static QString text(const voxtrope::studio::RunFailure& failure);
    static QString noMemory();
    // Why the project file `name` was not opened, with the line at fault.
    static QString projectText(const voxtrope::studio::ProjectReading& reading, const QString& name);
    // Why a change of a song's takes was refused (a chip's limit), `reading.what` naming the take
    // or the channel; and why a take could not be made or placed, with its name.
    static QString songChangeText(const voxtrope::studio::ProjectReading& reading);
    static QString text(const voxtrope::studio::SongFailure& failure, const voxtrope::studio::Song& song);

    // The roll's readout under the mouse and why nothing can be played.
    static PianoRollView::ValuesWords valuesWords();
    static QString noAudioOutput();
    static QString audioFormatRefused();  // %1: the rate in Hz
};
