// The studio's project file (NAME.vxproj): what a document is made from and how, so that it can be
// made again — the recording or frame file by a path relative to the project, the settings, and
// the notes as the musician edited them. Plain lines that diff and git read, a version on the
// first; the text, WAV, VGM, MIDI and pictures are exports of it. Without Qt.
//
//   voxtrope-project 1
//   source voice.wav
//   mode notes                  notes | frames | speech
//   chip fm                     fm | psg | scc
//   tempo 120
//   volume 100
//   start-correction 0
//   detune no                   no | yes
//   bank 0                      0 | 32 | 64 | 128
//   speech-channels 1           1 | 2
//   section 0 end               from and to in seconds; "end": as far as the longest section reaches
//   pitch-range 55 1000         Hz
//   timbre fit                  fit | a register word 0-32767
//   note 6 20 54.82 31000 ...   first frame, frames, pitch (57 = A4), loudness, then what a text
//                               said of it: "sound fm 55 13 33 15 21" (chip, name, V, y0 y2 y3)
//                               and "fine 0:-3 12:5" (frame:@\ value) where it was detuned
//
// The note lines are the edits: a project without them finds its notes anew from the frames.
#pragma once

#include <cstdint>
#include <string>

#include "note_edits.h"
#include "studio_settings.h"

namespace voxtrope::studio {

inline constexpr int kProjectVersion = 1;
inline constexpr const char* kProjectEnding = ".vxproj";

struct Project {
    std::string source;  // the recording or frame file, as written: relative to the project's folder or absolute
    StudioSettings settings;
    Notes notes;         // the edited notes; empty: none were edited
};

// Why a project file could not be read.
enum class ProjectFault : uint8_t {
    None,
    NotAProject,    // its first line is not "voxtrope-project N"
    NewerVersion,   // made by a later Voxtrope (a version above kProjectVersion)
    UnknownLine,    // a line this version does not know
    BadValue,       // a known line whose value cannot be read or lies outside its range
    Repeated,       // a setting given twice
    NoSource,       // no "source" line
    NotesOverlap,   // notes out of order, overlapping or outside 0-kMaxFrames
};
inline constexpr ProjectFault kLastProjectFault = ProjectFault::NotesOverlap;  // keep last

struct ProjectReading {
    ProjectFault fault = ProjectFault::None;
    int line = 0;      // 1-based, where the fault is; 0 for the whole file
    std::string what;  // the line's key ("tempo", "note" …), for the message
};

// The project's text, every value written so that it reads back exactly.
std::string WriteProject(const Project& project);

// The settings as the project file writes them ("mode notes", "tempo 120" …), one a line; and such
// lines read over `settings` as far as each is good and in range. The window keeps its settings
// between runs so, with the project file's words.
std::string WriteSettings(const StudioSettings& settings);
StudioSettings ReadSettings(const std::string& lines, StudioSettings settings);

// Reads a project's text into `project` (left as it was unless it reads).
ProjectReading ReadProject(const std::string& text, Project& project);

// The source as the project writes it: relative to the project file's folder where it can be,
// else as given. Paths are the system's bytes.
std::string SourceForProject(const std::string& sourcePath, const std::string& projectPath);

// The source's path as the system reaches it: a relative one taken from the project file's folder.
std::string SourceOfProject(const std::string& source, const std::string& projectPath);

}  // namespace voxtrope::studio
